// Scene loading and the value readers shared with the prefab loader. Loading
// only adds entities: one per member of the file's root object, its components
// made through the store's per-name adders and filled through reflection, its
// scripts attached by name with their values set before they start.
//
// Reading never trusts the file. A part it cannot read as written (see
// read_skips.h: an entity or component that is no object, a value of the wrong
// kind or range, a component, property or script name nothing is registered
// under, an entity a save would leave out or rename) is passed over as if
// absent, leaving the defaults, and noted with one line on standard error;
// the reader counts them, so the editor can say so and keep a save from
// dropping them. Every file the writer writes reads with none.
#pragma once

#include <rapidjson/document.h>
#include <rttr/type>

#include "reflection/read_skips.h"

#include <functional>
#include <string>
#include <vector>

class ECS;
class EditorRecord;

// Adds the entities of the scene file `path` (the content folder is put in
// front unless the path starts with it). The editor record's sceneFile is set
// to `path` as given, before anything else, and its unreadParts to what this
// load could not read (none when the file does not load); a null editor
// records nothing. False when the file cannot be opened or does not hold a
// JSON object (nothing added).
bool loadScene(std::string path, EditorRecord* editor);
// The path of a scene file name: the content folder put in front unless the
// name starts with it.
std::string scenePath(const std::string& name);
// The entities of a parsed scene document (parseSceneFile) added to the
// store: what loadScene does once the file is read. A caller that must not
// touch the store for a file that does not load (the editor's Load) parses
// first, then adds. `file` names the file in the lines of the parts not read;
// the result holds them. An entity that gets no BaseInfo (none in the file, or
// one that is no object) is one of them and is not made. The persistent
// entities it makes are noted as outliving scene changes (outlivesScenes).
ReadSkips addSceneEntities(const rapidjson::Document& document, const std::string& file);

// Sets every registered property of the instance's object that the JSON
// object names; properties it does not name keep their values, and so do
// those whose value cannot be read as written (noted in `skips` when given,
// with each member naming no property and each repeated member).
void readObject(const rapidjson::Value& json, rttr::instance instance, ReadSkips* skips = nullptr);
// Makes the container hold exactly the array's elements; an element that
// cannot be read stays as the resize left it.
void readArray(rttr::variant_sequential_view& view, const rapidjson::Value& array, ReadSkips* skips = nullptr);
// A JSON scalar as a value of its own kind; empty for null, objects, arrays.
rttr::variant extractBasicValue(const rapidjson::Value& value);
// The component type an entity's member names: "Component: Texture" (the
// writer's form) gives "Texture"; a name without a blank is taken whole.
std::string componentTypeName(const std::string& memberName);

// --- Shared with the prefab loader ---

// Why a scene-format file did not load; `kind` None when it did.
struct SceneFileProblem {
    enum Kind { None, Unreadable, TooDeep, NotJson, NoObject };
    Kind kind = None;
    // In a few words: the read error ("No such file or directory"), the
    // nesting limit, the parse error with its byte offset ("Invalid value at
    // offset 5"), or "the file holds no JSON object".
    std::string why;

    explicit operator bool() const { return kind != None; }
};

// Reads and parses a scene-format file without printing anything. Only a
// regular file of at most kJsonFileLimit bytes is read.
SceneFileProblem readSceneFile(const std::string& path, rapidjson::Document& document);
// What the problem says of the file, to follow its name: "cannot be read
// (Permission denied)", "is nested deeper than 256 levels", "is not valid
// JSON (Invalid value at offset 5)", "holds no JSON object".
std::string describeSceneFileProblem(const SceneFileProblem& problem);

// Opens and parses a scene-format file as readSceneFile does, printing the
// loader's diagnostic line with the file's path: "Failed to open file" with
// the reason on standard error; on standard output "Invalid file format:"
// and that the file is nested too deep, is not valid JSON (with the parse
// error), or holds no JSON object ("Expected a JSON object in"). When it
// fails, `why` (if given) gets the problem's few words.
bool parseSceneFile(const std::string& path, rapidjson::Document& document, std::string* why = nullptr);

struct PersistentName {
    std::string name;
    unsigned id = 0;
};
// (name, id) of every existing PERSISTONSCENECHANGE entity, in store order.
// An entity without a BaseInfo is told on standard output, unless `quiet`.
std::vector<PersistentName> collectPersistentNames(bool quiet = false);
bool hasPersistentName(const std::vector<PersistentName>& names, const std::string& name);
// The entity member's "Component: BaseInfo" has the tag PERSISTONSCENECHANGE,
// by name or number.
bool isPersistentMember(const rapidjson::Value& entity);

// Reads one entity member's components onto `entity` of `store` (the global
// store, or a scratch store registered like it), noting what it cannot read
// in `skips` (when given), a member naming no component among them.
// `afterBaseInfo`, when given, runs right after the BaseInfo component was
// read; returning false stops reading the member's further components.
void readEntityComponents(ECS& store, unsigned entity, const rapidjson::Value& json, ReadSkips* skips,
                          const std::function<bool(unsigned)>& afterBaseInfo = {});

// What the scene loader made of one member of a scene file: the entity's id
// (0 when it made none) and how many parts of the member it noted as not read.
struct MemberMade {
    unsigned id = 0;
    size_t notes = 0;
};
// The members of the parsed scene `scene` made into entities of `store` by
// the loader's rules (addSceneEntities), one entry per member in file order;
// `persistent` names the persistent entities the load meets, whose
// namesakes it does not make. The parts not read go to `skips` (a quiet one
// prints nothing, not even the line of a persistent namesake).
std::vector<MemberMade> readSceneMembers(ECS& store, const rapidjson::Value& scene,
                                         const std::vector<PersistentName>& persistent, ReadSkips& skips);

// ---- The entities that outlive scene changes ---------------------------------
// Which entities are no scene's: what the last unload kept (the persistent
// entities, and any without a BaseInfo; prefab templates aside), and what
// each scene load since made persistent. The mark is the entity's, not its
// Type's: a scene entity whose Type is made PERSISTONSCENECHANGE stays the
// scene's until an unload keeps it, and the splash scene's round manager
// stays no scene's whatever its Type becomes.
//
// Called by the unload with the entities it keeps.
void noteUnloadKept(const std::vector<unsigned>& kept);
// The entity was kept by the last unload, or made persistent by a load since.
bool outlivesScenes(unsigned entity);
// True when the value is an object; otherwise notes it as not read.
bool expectObject(const rapidjson::Value& value, ReadSkips* skips);
// A JSON value as a message shows it: a scalar as its JSON text (cut after 40
// characters), "an array" or "an object".
std::string describeJson(const rapidjson::Value& value);
