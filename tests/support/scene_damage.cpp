// The scene file hand edits, made on the parsed file and written back as JSON.
#include "support/scene_damage.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>

namespace support {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The entity's component of that type, null when it has none. `Value` is
// rapidjson::Value, const or not: the pointers below keep its constness.
template <class Value>
Value* componentOf(Value& entity, const char* type) {
    // Members are matched by the end of their name, so "BaseInfo" finds the member "Component:
    // BaseInfo"; the first object member whose name ends so wins, and a non-object one of that
    // name is passed over.
    for (auto& member : entity.GetObject())
        if (endsWith(member.name.GetString(), type) && member.value.IsObject()) return &member.value;
    return nullptr;
}

// The entity's script list, null when it has none.
template <class Value>
Value* scriptsOf(Value& entity) {
    Value* component = componentOf(entity, "NativeScriptComponent");
    // Each missing step (no script component, no Scripts member, or Scripts not an array) gives
    // null, so callers can probe any entity.
    if (!component || !component->HasMember("Scripts") || !(*component)["Scripts"].IsArray()) return nullptr;
    return &(*component)["Scripts"];
}

// The values of the script on the entity, null when it does not run it.
template <class Value>
Value* scriptOn(Value& entity, const std::string& script) {
    Value* scripts = scriptsOf(entity);
    if (!scripts) return nullptr;
    // Each list element's member names are script names and its values are that script's values;
    // the first element naming the script wins.
    for (auto& element : scripts->GetArray()) {
        auto found = element.FindMember(script.c_str());
        if (found != element.MemberEnd()) return &found->value;
    }
    return nullptr;
}

// One entity running the script, damaged in place.
void damageEntity(rapidjson::Value& entity, rapidjson::Value& values, const std::string& script, SceneDamage damage,
                  rapidjson::Document::AllocatorType& allocator) {
    // Each of these steps does nothing when the damage is another; damageScene handles Emptied and
    // EntityRemoved before calling this, so only Misspelt gets past the return below.
    if (damage == SceneDamage::EntitySwitchedOff) (*componentOf(entity, "BaseInfo"))["active"] = false;
    if (damage == SceneDamage::NotPersistent) (*componentOf(entity, "BaseInfo"))["tag"] = "DEFAULT";
    if (damage == SceneDamage::SpawnsNoPlayer) values["spawnPlayer"] = false;
    if (damage != SceneDamage::Misspelt) return;
    // Every member named exactly the script is renamed, so a list naming it twice has both
    // misspelt; SetString with the allocator copies the temporary that slipped returns.
    for (auto& element : scriptsOf(entity)->GetArray())
        for (auto& member : element.GetObject())
            if (script == member.name.GetString()) member.name.SetString(slipped(script).c_str(), allocator);
}

}  // namespace

const char* describe(SceneDamage damage) {
    switch (damage) {
        case SceneDamage::Emptied: return "emptied";
        case SceneDamage::Misspelt: return "script name misspelt";
        case SceneDamage::EntityRemoved: return "script's entity removed";
        case SceneDamage::EntitySwitchedOff: return "script's entity switched off";
        case SceneDamage::NotPersistent: return "script's entity not persistent";
        case SceneDamage::SpawnsNoPlayer: return "spawners made crate spawners";
    }
    // Reached only for a value outside the named ones.
    return "";
}

std::string slipped(std::string name) {
    // Starts at the second letter so the first stays, and skips equal pairs because swapping them
    // changes nothing: "Boot" passes the "oo" pair and becomes "Boto".
    for (size_t i = 1; i + 1 < name.size(); ++i) {
        if (name[i] == name[i + 1]) continue;
        std::swap(name[i], name[i + 1]);
        return name;
    }
    // With no differing pair from the second letter on, as in "Boo" or any name of two letters or
    // fewer, a letter is appended so the name still changes.
    return name + "x";
}

const char* describe(EntityDamage damage) {
    switch (damage) {
        case EntityDamage::Removed: return "removed";
        case EntityDamage::NameMisspelt: return "name misspelt";
        case EntityDamage::Doubled: return "doubled";
    }
    return "";
}

void PrintTo(EntityDamage damage, std::ostream* out) { *out << describe(damage); }

rapidjson::Document parsedObject(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    // A parse failure is only recorded, not fatal: the document comes back as it is, not an
    // object, and each caller here checks IsObject before use.
    EXPECT_TRUE(document.IsObject()) << "the file text is no JSON object";
    return document;
}

std::string jsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    value.Accept(writer);
    return text.GetString();
}

std::vector<std::string> entityNames(const std::string& scene) {
    const rapidjson::Document document = parsedObject(scene);
    std::vector<std::string> names;
    if (document.IsObject())
        for (const auto& member : document.GetObject()) names.push_back(member.name.GetString());
    return names;
}

std::vector<std::string> scriptsOfEntity(const std::string& scene, const std::string& entity) {
    rapidjson::Document document = parsedObject(scene);
    std::vector<std::string> scripts;
    if (!document.IsObject() || !document.HasMember(entity.c_str()) || !document[entity.c_str()].IsObject())
        return scripts;
    // Looking up by name finds the first member of that name, so for a doubled entity this reads
    // the first copy.
    rapidjson::Value* list = scriptsOf(document[entity.c_str()]);
    if (!list) return scripts;
    for (auto& element : list->GetArray())
        for (auto& member : element.GetObject()) scripts.push_back(member.name.GetString());
    return scripts;
}

int playerSpawnerSlot(const std::string& scene, const std::string& entity) {
    const rapidjson::Document document = parsedObject(scene);
    if (!document.IsObject() || !document.HasMember(entity.c_str())) return -1;
    return playerSpawnerSlot(document[entity.c_str()]);
}

int playerSpawnerSlot(const rapidjson::Value& entity) {
    if (!entity.IsObject()) return -1;
    const rapidjson::Value* values = scriptOn(entity, "SpawnerScript");
    if (!values || !values->IsObject()) return -1;
    const auto spawns = values->FindMember("spawnPlayer");
    const auto slot = values->FindMember("playerIndex");
    // Only a spawnPlayer that is the bool true makes a player spawner: {"spawnPlayer": true} with
    // no playerIndex gives slot 0, {"spawnPlayer": false, "playerIndex": 2} gives -1.
    if (spawns == values->MemberEnd() || !spawns->value.IsBool() || !spawns->value.GetBool()) return -1;
    return slot != values->MemberEnd() && slot->value.IsInt() ? slot->value.GetInt() : 0;
}

std::string damageEntity(const std::string& scene, const std::string& entity, EntityDamage damage) {
    rapidjson::Document document = parsedObject(scene);
    auto member = document.IsObject() ? document.FindMember(entity.c_str()) : document.MemberEnd();
    EXPECT_TRUE(document.IsObject() && member != document.MemberEnd()) << "no entity " << entity;
    // Without the entity the text comes back unchanged, the test failure already recorded.
    if (!document.IsObject() || member == document.MemberEnd()) return scene;
    if (damage == EntityDamage::Removed) {
        document.EraseMember(member);
        return jsonText(document);
    }
    if (damage == EntityDamage::Doubled) {
        // Key and body are deep-copied into the document's allocator, and AddMember appends, so
        // the copy lands after the file's last entity under the same name.
        rapidjson::Value key(member->name, document.GetAllocator());
        rapidjson::Value copy(member->value, document.GetAllocator());
        document.AddMember(key, copy, document.GetAllocator());
        return jsonText(document);
    }
    rapidjson::Value* info = componentOf(member->value, "BaseInfo");
    const auto named = info ? info->FindMember("name") : member->value.MemberEnd();
    const bool hasName = info && named != info->MemberEnd() && named->value.IsString();
    // The new name comes from BaseInfo's name when it is a string, else from the member name, and
    // both get it: "Gun" named "Gun" becomes "Gnu" in both places.
    const std::string name = slipped(hasName ? named->value.GetString() : entity);
    if (hasName) named->value.SetString(name.c_str(), document.GetAllocator());
    member->name.SetString(name.c_str(), document.GetAllocator());
    return jsonText(document);
}

std::string withoutComponent(const std::string& scene, const std::string& entity, const std::string& type) {
    rapidjson::Document document = parsedObject(scene);
    const bool found = document.IsObject() && document.HasMember(entity.c_str()) && document[entity.c_str()].IsObject();
    const std::string key = "Component: " + type;
    // The key must match exactly, so type "Audio" erases the member "Component: Audio";
    // EraseMember reports whether it found one.
    const bool removed = found && document[entity.c_str()].EraseMember(key.c_str());
    EXPECT_TRUE(removed) << "no " << type << " on " << entity;
    return removed ? jsonText(document) : scene;
}

std::string damageScene(const std::string& scene, const std::string& script, SceneDamage damage) {
    // Emptied is returned before parsing, so it checks neither that the scene is an object nor
    // that any entity runs the script.
    if (damage == SceneDamage::Emptied) return "{}";
    rapidjson::Document document;
    document.Parse(scene.c_str());
    EXPECT_TRUE(document.IsObject());
    if (!document.IsObject()) return scene;
    int hit = 0;
    // No increment in the header: EraseMember returns the member after the erased one and keeps
    // the rest in order, so the walk goes on from there without skipping one.
    for (auto entity = document.MemberBegin(); entity != document.MemberEnd();) {
        rapidjson::Value* values = entity->value.IsObject() ? scriptOn(entity->value, script) : nullptr;
        if (!values) {
            ++entity;
            continue;
        }
        // Counted before the damage, so EntityRemoved counts the entities it erases.
        ++hit;
        if (damage == SceneDamage::EntityRemoved) {
            entity = document.EraseMember(entity);
            continue;
        }
        damageEntity(entity->value, *values, script, damage, document.GetAllocator());
        ++entity;
    }
    EXPECT_GT(hit, 0) << "no entity runs " << script;
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return text.GetString();
}

}  // namespace support
