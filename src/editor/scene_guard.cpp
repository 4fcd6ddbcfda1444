// Reads a scene file's text and looks for a persistent member.
#include "editor/scene_guard.h"

#include <cstring>

#include "ecs/base_info.h"
#include "reflection/json_text.h"

namespace {

bool isPersistentTag(const rapidjson::Value& tag) {
    if (tag.IsString()) return std::strcmp(tag.GetString(), "PERSISTONSCENECHANGE") == 0;
    return tag.IsInt() && tag.GetInt() == PERSISTONSCENECHANGE;
}

bool memberIsPersistent(const rapidjson::Value& entity) {
    if (!entity.IsObject()) return false;
    auto info = entity.FindMember("Component: BaseInfo");
    if (info == entity.MemberEnd() || !info->value.IsObject()) return false;
    auto tag = info->value.FindMember("tag");
    return tag != info->value.MemberEnd() && isPersistentTag(tag->value);
}

}  // namespace

bool sceneFileHoldsPersistentEntity(const std::string& path) {
    std::string text;
    if (!readTextFile(path, text)) return false;
    rapidjson::Document document;
    if (!parseJson(document, text) || !document.IsObject()) return false;
    for (const auto& member : document.GetObject())
        if (memberIsPersistent(member.value)) return true;
    return false;
}

std::string persistentRefusal(const std::string& path) {
    return "Not saved: " + path + " holds a persistent entity that saving would drop";
}
