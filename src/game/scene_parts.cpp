// Looking for a screen's part in a parsed scene file, member by member as the
// loader reads it.
#include "game/scene_parts.h"

#include <rapidjson/document.h>

#include <rttr/type>

#include <string>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "platform/listed_text.h"
#include "reflection/scene_loader.h"

namespace {

std::string textOf(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

// How many of the part's script the entity's script list attaches.
int scriptsOf(const rapidjson::Value& entity, const ScenePart& part) {
    int count = 0;
    forEachLoadedScript(entity, part.script, [&count](const rapidjson::Value&) { ++count; });
    return count;
}

// How many of the part's script the store's entity carries.
int scriptsOf(const NativeScriptComponent& scripts, const ScenePart& part) {
    int count = 0;
    for (const ScriptInstance& entry : scripts.Scripts) count += entry.name == part.script && entry.instance ? 1 : 0;
    return count;
}

// The BaseInfo the loader gives the entity; false when it gives none (and
// so makes no entity).
bool baseInfoOf(const rapidjson::Value& entity, BaseInfo& info) {
    const rapidjson::Value* json = loadedComponent(entity, "BaseInfo");
    if (!json) return false;
    readObject(*json, info);
    return true;
}

// Whether an entity of this BaseInfo is one on which the part's script runs:
// an active one, or for a persistent part a persistent one.
bool runsOn(const BaseInfo& info, const ScenePart& part) {
    return part.persistent ? info.tag == PERSISTONSCENECHANGE : info.active;
}

}  // namespace

const rapidjson::Value* loadedComponent(const rapidjson::Value& entity, const std::string& type) {
    for (const auto& member : entity.GetObject())
        if (member.value.IsObject() && componentTypeName(textOf(member.name)) == type) return &member.value;
    return nullptr;
}

bool anyLoadedEntity(const rapidjson::Value& scene, const LoadedEntityVisit& visit) {
    if (!scene.IsObject()) return false;
    for (const auto& member : scene.GetObject()) {
        BaseInfo info;
        if (!member.value.IsObject() || isPrefabName(textOf(member.name))) continue;
        if (baseInfoOf(member.value, info) && visit(member.value, info)) return true;
    }
    return false;
}

void forEachLoadedScript(const rapidjson::Value& entity, const std::string& script,
                         const std::function<void(const rapidjson::Value& values)>& visit) {
    const rapidjson::Value* scripts = loadedComponent(entity, kScriptListComponent);
    if (!scripts) return;
    const auto list = scripts->FindMember("Scripts");
    if (list == scripts->MemberEnd() || !list->value.IsArray()) return;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        if (!element.IsObject()) continue;
        for (const auto& member : element.GetObject())
            if (textOf(member.name) == script) visit(member.value);
    }
}

namespace {

// What the scene lacks of a named entity, as told after the file's name;
// empty when an active entity of that name carries its components.
std::string lacksEntity(const rapidjson::Value& scene, const NamedEntity& row) {
    bool nameBorne = false;
    const bool served = anyLoadedEntity(scene, [&](const rapidjson::Value& entity, const BaseInfo& info) {
        if (!info.active || info.name != row.name) return false;
        nameBorne = true;
        for (const std::string& component : row.components)
            if (!loadedComponent(entity, component)) return false;
        return true;
    });
    return served ? "" : lackedEntity(row, nameBorne);
}

}  // namespace

ScenePart screenScript(const char* script, const NamedEntities& entities) {
    ScenePart part{script};
    part.entities = &entities;
    return part;
}

namespace {

// An entity carrying the part's script, as the loader makes it of a file or
// as the store holds it: its BaseInfo (the name the entity list shows), how
// many of the script its list holds (each one runs), and whether the script
// runs on it (runsOn).
struct ScriptBearer {
    BaseInfo info;
    int scripts;
    bool runs;
};

std::vector<ScriptBearer> sceneBearers(const rapidjson::Value& scene, const ScenePart& part) {
    std::vector<ScriptBearer> bearers;
    anyLoadedEntity(scene, [&](const rapidjson::Value& entity, const BaseInfo& info) {
        const int scripts = scriptsOf(entity, part);
        if (scripts > 0) bearers.push_back({info, scripts, runsOn(info, part)});
        return false;
    });
    return bearers;
}

std::vector<ScriptBearer> storeBearers(const ScenePart& part) {
    std::vector<ScriptBearer> bearers;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        const NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        const int count = info && scripts ? scriptsOf(*scripts, part) : 0;
        if (count > 0) bearers.push_back({*info, count, runsOn(*info, part)});
    }
    return bearers;
}

int runningScripts(const std::vector<ScriptBearer>& bearers) {
    int count = 0;
    for (const ScriptBearer& bearer : bearers) count += bearer.runs ? bearer.scripts : 0;
    return count;
}

std::string quotedName(const BaseInfo& info) { return "\"" + info.name + "\""; }

// Why each bearer does not run the part's script: "\"Menu\" is not active",
// "\"Rounds\" has Type MAP".
std::string whyIdle(const std::vector<ScriptBearer>& bearers, const ScenePart& part) {
    std::vector<std::string> idle;
    for (const ScriptBearer& bearer : bearers) {
        if (!part.persistent) {
            idle.push_back(quotedName(bearer.info));
            continue;
        }
        const rttr::string_view type = rttr::type::get<ENTITYTYPE>().get_enumeration().value_to_name(bearer.info.tag);
        idle.push_back(quotedName(bearer.info) + " has Type " + type.to_string());
    }
    if (part.persistent) return listedText(idle);
    return listedText(idle) + (idle.size() == 1 ? " is not active" : " are not active");
}

// The runners, each once, by the names the entity list shows them by, with
// how often each runs the script when more than once.
std::string runnersNamed(const std::vector<ScriptBearer>& bearers) {
    std::vector<std::string> names;
    for (const ScriptBearer& bearer : bearers) {
        if (!bearer.runs) continue;
        const std::string times = bearer.scripts == 2 ? " twice" : " " + std::to_string(bearer.scripts) + " times";
        names.push_back(quotedName(bearer.info) + (bearer.scripts > 1 ? times : ""));
    }
    return listedText(names);
}

// What keeps the bearers from holding the part, as told after the file's
// name; empty when exactly one script runs. The designer is told what the
// entity list and "Properties" show: the entities by name, and why the
// script on each does not run.
std::string lacksRunner(const ScenePart& part, const std::vector<ScriptBearer>& bearers) {
    const std::string script = std::string(" with the script ") + part.script;
    const int runners = runningScripts(bearers);
    if (runners == 1) return "";
    if (runners > 1)
        return "holds " + std::to_string(runners) + " " + part.script + " scripts, on " + runnersNamed(bearers);
    if (bearers.empty()) return "holds no entity" + script;
    return std::string("holds no ") + (part.persistent ? "persistent" : "active") + " entity" + script + ": " +
           whyIdle(bearers, part);
}

}  // namespace

int sceneRunners(const rapidjson::Value& scene, const ScenePart& part) {
    return runningScripts(sceneBearers(scene, part));
}

int storeRunners(const ScenePart& part) { return runningScripts(storeBearers(part)); }

std::string sceneLacks(const rapidjson::Value& scene, const ScenePart& part) {
    if (part.look) return part.look->inFile(scene);
    const std::string runner = lacksRunner(part, sceneBearers(scene, part));
    if (!runner.empty() || !part.entities) return runner;
    for (const NamedEntity& row : *part.entities) {
        const std::string lacking = lacksEntity(scene, row);
        if (!lacking.empty()) return lacking;
    }
    return "";
}

std::string storeLacks(const ScenePart& part) {
    if (part.look) return part.look->inStore();
    const std::string runner = lacksRunner(part, storeBearers(part));
    if (!runner.empty() || !part.entities) return runner;
    return lackedEntities(*part.entities, findNamedEntities(*part.entities));
}

std::string sceneLacks(const rapidjson::Value& scene, const std::vector<ScenePart>& parts) {
    for (const ScenePart& part : parts) {
        const std::string lacking = sceneLacks(scene, part);
        if (!lacking.empty()) return lacking;
    }
    return "";
}

std::string storeLacks(const std::vector<ScenePart>& parts) {
    for (const ScenePart& part : parts) {
        const std::string lacking = storeLacks(part);
        if (!lacking.empty()) return lacking;
    }
    return "";
}
