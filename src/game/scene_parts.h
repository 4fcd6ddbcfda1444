// What a screen's file must hold to serve its screen: the script that runs
// it, on an entity that runs it, and every entity the script finds by name
// with the components it reads there (named_entities.h). A file that parses
// but lacks one (emptied, the script's name misspelt, its entity removed or
// switched off, a card renamed) would show a screen no key leaves, or a
// level no player enters; the scene manager refuses it as it refuses a file
// that does not parse. A scene the editor's Load put in the store is asked
// the same before it starts, in the store.
//
// The file is looked at as the loader will read it: an entity member that is
// no object or has a prefab's name is not made; of each component only the
// first that is an object is read; a script list element that is no object
// is passed over. Scripts run only on an entity with an active BaseInfo; the
// round's script lives on a persistent entity, which the scene manager
// switches on in a match, so for it the entity's kind counts instead.
#pragma once

#include <rapidjson/fwd.h>

#include <functional>
#include <string>
#include <vector>

#include "game/named_entities.h"

struct BaseInfo;

// A look at a whole scene standing for a part no one script makes (a
// level's player spawners, one per slot): what keeps the scene from serving,
// as told after the file's name ("has no player spawner for player 2");
// empty when nothing does. Made twice, alike: at a parsed file as the loader
// will make it, and at the store the loader made of it.
struct WholeSceneLook {
    std::string (*inFile)(const rapidjson::Value& scene);
    std::string (*inStore)();
};

// One thing a screen's file must hold: an entity running `script`.
struct ScenePart {
    // The script's registered name.
    const char* script;
    // On a persistent entity (kept by every switch, active or not) instead of
    // an active one.
    bool persistent = false;
    // Looked at in place of the script; the fields above then only name the
    // part. Null: the script is looked for.
    const WholeSceneLook* look = nullptr;
    // The entities the script finds by name, which the file must hold too;
    // null: none.
    const NamedEntities* entities = nullptr;
};

// The part of a screen run by `script`, which finds `entities` by name.
ScenePart screenScript(const char* script, const NamedEntities& entities);

// The same check made on a parsed scene file and on the store a Load made of
// it, which agree for every file: the switch and the start-up ask the file,
// the editor's Ctrl+Shift+J the store before a Loaded scene starts. Every
// notice of a missing or doubled runner comes from here.
//
// How many of `part`'s script run on the entities the loader makes of the
// parsed scene file `scene`, and on the store's: each script of the part on
// an entity the part asks for (one that is active, or for a persistent part
// persistent) counts, two on one entity as two.
int sceneRunners(const rapidjson::Value& scene, const ScenePart& part);
int storeRunners(const ScenePart& part);
// What keeps the parsed scene file `scene`, or the store, from holding
// `part`, as told after the file's name; empty when it holds it. The script
// that runs a screen runs once: two would each answer every key and fight
// over the screen (a menu whose confirm no button answers). The entities are
// named as the entity list shows them: "holds no entity with the script
// CreditsScript", "holds no active entity with the script CreditsScript:
// \"Credits\" is not active", "holds no persistent entity with the script
// RoundManager: \"RoundManager\" has Type MAP", "holds 2 MenuButtonManager
// scripts, on \"MenuManager\" and \"MenuManager\"" (or "on \"MenuManager\"
// twice" for one entity holding both). The entities its script finds by
// name: "holds no lsBoxOutline", "holds no MountainCard with a Transform and
// a TextComponent".
std::string sceneLacks(const rapidjson::Value& scene, const ScenePart& part);
std::string storeLacks(const ScenePart& part);
// What keeps the scene from holding the first of `parts` it does not hold;
// empty when it holds every one.
std::string sceneLacks(const rapidjson::Value& scene, const std::vector<ScenePart>& parts);
std::string storeLacks(const std::vector<ScenePart>& parts);

// The reading of a parsed scene file as the loader will make it, for the
// looks above and any other look into a level or screen file.
//
// The component the loader reads for `type` (its registered name) on the
// entity member: the first member naming that type that is an object; null
// when there is none.
const rapidjson::Value* loadedComponent(const rapidjson::Value& entity, const std::string& type);
// Calls `visit` on each member of `scene` the loader makes an entity of (an
// object without a prefab's name, with a BaseInfo), with the BaseInfo it
// gives the entity; true as soon as `visit` returns true.
using LoadedEntityVisit = std::function<bool(const rapidjson::Value& entity, const BaseInfo& info)>;
bool anyLoadedEntity(const rapidjson::Value& scene, const LoadedEntityVisit& visit);
// Calls `visit` on the values of each `script` the entity's script list
// attaches, in file order (list elements that are no object passed over).
void forEachLoadedScript(const rapidjson::Value& entity, const std::string& script,
                         const std::function<void(const rapidjson::Value& values)>& visit);
