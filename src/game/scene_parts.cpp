// Looking for a screen's part in a parsed scene file, member by member as the
// loader reads it.
#include "game/scene_parts.h"

#include <rapidjson/document.h>

#include <string>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "ecs/native_script_component.h"
#include "reflection/scene_loader.h"

namespace {

std::string textOf(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

// Whether the entity's script list attaches the part's script.
bool runsScript(const rapidjson::Value& entity, const ScenePart& part) {
    bool runs = false;
    forEachLoadedScript(entity, part.script, [&runs](const rapidjson::Value&) { runs = true; });
    return runs;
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

int sceneRunners(const rapidjson::Value& scene, const ScenePart& part) {
    int runners = 0;
    anyLoadedEntity(scene, [&](const rapidjson::Value& entity, const BaseInfo& info) {
        runners += runsOn(info, part) && runsScript(entity, part) ? 1 : 0;
        return false;
    });
    return runners;
}

int storeRunners(const ScenePart& part) {
    int runners = 0;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(id);
        runners += info && scripts && runsOn(*info, part) && scripts->getScript(part.script) ? 1 : 0;
    }
    return runners;
}

namespace {

// What the runners' count keeps from holding the part; empty for one.
std::string lacksRunner(const ScenePart& part, int runners) {
    if (runners == 0) return "holds no " + part.name();
    if (runners > 1) return "holds " + std::to_string(runners) + " " + part.name();
    return "";
}

}  // namespace

std::string sceneLacks(const rapidjson::Value& scene, const ScenePart& part) {
    if (part.look) return part.look->inFile(scene);
    const std::string runner = lacksRunner(part, sceneRunners(scene, part));
    if (!runner.empty() || !part.entities) return runner;
    for (const NamedEntity& row : *part.entities) {
        const std::string lacking = lacksEntity(scene, row);
        if (!lacking.empty()) return lacking;
    }
    return "";
}

std::string storeLacks(const ScenePart& part) {
    if (part.look) return part.look->inStore();
    const std::string runner = lacksRunner(part, storeRunners(part));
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
