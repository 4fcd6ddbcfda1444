// Telling which parts of a cloned prefab's row an entity, or a file's entity
// member, lacks.
#include "reflection/cloned_prefab.h"

#include <rapidjson/document.h>

#include <set>

#include "ecs/ecs.h"
#include "platform/listed_text.h"
#include "reflection/scene_loader.h"

namespace {

using PartNames = std::set<std::string>;

// The part with its article: "a Texture", "an Audio".
std::string withArticle(const std::string& part) {
    const bool vowel = !part.empty() && std::string("AEIOU").find(part[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + part;
}

// "a A", "a A and a B", "a A, a B and a C".
std::string withArticles(const std::vector<std::string>& parts) {
    std::vector<std::string> told;
    for (const std::string& part : parts) told.push_back(withArticle(part));
    return listedText(told);
}

// The row's parts missing from `has`, components first, as `withArticles` tells them.
std::string lackedOf(const ClonedPrefab& row, const PartNames& has) {
    std::vector<std::string> lacked;
    for (const std::vector<std::string>* parts : {&row.components, &row.scripts})
        for (const std::string& part : *parts)
            if (!has.count(part)) lacked.push_back(part);
    return withArticles(lacked);
}

std::string text(const rapidjson::Value& value) { return std::string(value.GetString(), value.GetStringLength()); }

// The script names of a script list member's "Scripts" array.
void addScriptNames(const rapidjson::Value& list, PartNames& has) {
    const auto scripts = list.FindMember("Scripts");
    if (scripts == list.MemberEnd() || !scripts->value.IsArray()) return;
    for (const rapidjson::Value& element : scripts->value.GetArray()) {
        if (!element.IsObject()) continue;
        for (const auto& script : element.GetObject()) has.insert(text(script.name));
    }
}

}  // namespace

std::string partsOf(const ClonedPrefab& row) { return lackedOf(row, PartNames{}); }

std::string lackedParts(unsigned entity, const ClonedPrefab& row) {
    PartNames has;
    for (const std::string& component : row.components) {
        const auto getter = ecs.componentGetters.find(component);
        if (getter != ecs.componentGetters.end() && getter->second(entity).is_valid()) has.insert(component);
    }
    if (const NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(entity))
        for (const ScriptInstance& script : scripts->Scripts) has.insert(script.name);
    return lackedOf(row, has);
}

std::string lackedParts(const rapidjson::Value& member, const ClonedPrefab& row) {
    PartNames has;
    if (!member.IsObject()) return lackedOf(row, has);
    bool scriptsRead = false;
    for (const auto& part : member.GetObject()) {
        if (!part.value.IsObject()) continue;
        const std::string type = componentTypeName(text(part.name));
        has.insert(type);
        if (type != kScriptListComponent || scriptsRead) continue;
        scriptsRead = true;
        addScriptNames(part.value, has);
    }
    return lackedOf(row, has);
}
