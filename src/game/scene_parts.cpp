// Looking for a screen's part in a parsed scene file, member by member as the
// loader reads it.
#include "game/scene_parts.h"

#include <rapidjson/document.h>

#include <string>

#include "ecs/base_info.h"
#include "ecs/native_script_component.h"
#include "reflection/scene_loader.h"

namespace {

std::string textOf(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

// The component the loader reads for `type`: the first member of that type
// that is an object. Null when there is none.
const rapidjson::Value* componentOf(const rapidjson::Value& entity, const std::string& type) {
    for (const auto& member : entity.GetObject())
        if (member.value.IsObject() && componentTypeName(textOf(member.name)) == type) return &member.value;
    return nullptr;
}

// Whether the entity's script list attaches the part's script with values it
// accepts.
bool runsScript(const rapidjson::Value& entity, const ScenePart& part) {
    const rapidjson::Value* scripts = componentOf(entity, kScriptListComponent);
    if (!scripts) return false;
    const auto list = scripts->FindMember("Scripts");
    if (list == scripts->MemberEnd() || !list->value.IsArray()) return false;
    for (const rapidjson::Value& element : list->value.GetArray()) {
        if (!element.IsObject()) continue;
        for (const auto& script : element.GetObject())
            if (textOf(script.name) == part.script && (!part.accepts || part.accepts(script.value)))
                return true;
    }
    return false;
}

// Whether the entity is one on which the part's script runs: an active one,
// or for a persistent part a persistent one.
bool runsOn(const rapidjson::Value& entity, const ScenePart& part) {
    const rapidjson::Value* json = componentOf(entity, "BaseInfo");
    if (!json) return false;
    BaseInfo info;
    readObject(*json, info);
    return part.persistent ? info.tag == PERSISTONSCENECHANGE : info.active;
}

}  // namespace

bool sceneHolds(const rapidjson::Value& scene, const ScenePart& part) {
    if (!scene.IsObject()) return false;
    for (const auto& member : scene.GetObject()) {
        if (!member.value.IsObject() || isPrefabName(textOf(member.name))) continue;
        if (runsOn(member.value, part) && runsScript(member.value, part)) return true;
    }
    return false;
}

std::string sceneLacks(const rapidjson::Value& scene, const ScenePart& part) {
    if (part.lacks) return part.lacks(scene);
    return sceneHolds(scene, part) ? "" : "holds no " + part.name();
}
