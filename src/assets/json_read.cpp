// Typed member reads that check the kind before every get; see json_read.h.
#include "assets/json_read.h"

#include <rapidjson/error/en.h>

#include <utility>
#include <vector>

#include "assets/content_report.h"

namespace {
// The member when it has the kind `is` accepts; notes a wrong kind.
template <typename Test>
const rapidjson::Value* typedMember(const rapidjson::Value& object, const char* key, Test is,
                                    const char* kindName) {
    const rapidjson::Value* member = jsonMember(object, key);
    // jsonMember gives null both for an absent key and for a non-object, so neither case is noted.
    if (!member) return nullptr;
    if (is(*member)) return member;
    // For example, "r" holding "red" read by jsonFloat notes "\"r\" is not a float written with a
    // decimal point".
    ContentReport::note(std::string("\"") + key + "\" is not " + kindName);
    return nullptr;
}
}  // namespace

bool jsonDeeperThan(const rapidjson::Value& value, int limit) {
    auto nests = [](const rapidjson::Value& v) { return v.IsArray() || v.IsObject(); };
    // A scalar nests to depth 0, so it is deeper only than a negative limit.
    if (!nests(value)) return limit < 0;
    // An explicit stack of (value, depth) pairs replaces recursion. Only arrays and objects are
    // pushed, and the order of visiting does not matter because the first value past the limit
    // ends the walk.
    std::vector<std::pair<const rapidjson::Value*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        // For example, [[1]] with limit 1: the outer array at depth 1 passes, the inner one is
        // pushed at depth 2, and 2 > 1 gives true.
        if (depth > limit) return true;
        if (v->IsArray()) {
            for (const rapidjson::Value& e : v->GetArray())
                if (nests(e)) pending.emplace_back(&e, depth + 1);
        } else {
            for (const auto& m : v->GetObject())
                if (nests(m.value)) pending.emplace_back(&m.value, depth + 1);
        }
    }
    return false;
}

std::string jsonParseFailure(const rapidjson::Document& document) {
    std::string message = rapidjson::GetParseError_En(document.GetParseError());
    // The full stop is dropped so the offset can follow in the same sentence.
    if (!message.empty() && message.back() == '.') message.pop_back();
    return message + " at offset " + std::to_string(document.GetErrorOffset());
}

const rapidjson::Value* jsonMember(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string jsonString(const rapidjson::Value& object, const char* key, const std::string& fallback) {
    const auto* v = typedMember(object, key, [](const rapidjson::Value& m) { return m.IsString(); }, "a string");
    // The length comes from the value, so bytes after an embedded NUL are kept.
    return v ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

bool jsonBool(const rapidjson::Value& object, const char* key, bool fallback) {
    const auto* v = typedMember(object, key, [](const rapidjson::Value& m) { return m.IsBool(); }, "true or false");
    return v ? v->GetBool() : fallback;
}

int32_t jsonInt(const rapidjson::Value& object, const char* key, int32_t fallback) {
    // IsInt fails for 3.0 and for integers outside the 32-bit signed range, so such values are
    // noted and give the fallback.
    const auto* v = typedMember(object, key, [](const rapidjson::Value& m) { return m.IsInt(); },
                                "a 32-bit integer");
    return v ? v->GetInt() : fallback;
}

uint32_t jsonUint(const rapidjson::Value& object, const char* key, uint32_t fallback) {
    const auto* v = typedMember(object, key, [](const rapidjson::Value& m) { return m.IsUint(); },
                                "a 32-bit unsigned integer");
    return v ? v->GetUint() : fallback;
}

float jsonFloat(const rapidjson::Value& object, const char* key, float fallback) {
    // An integer such as 30 fails IsFloat, as does a number outside the float range; it is noted
    // as the wrong kind and the fallback is returned.
    const auto* v = typedMember(object, key, [](const rapidjson::Value& m) { return m.IsFloat(); },
                                "a float written with a decimal point");
    return v ? v->GetFloat() : fallback;
}

const rapidjson::Value* jsonObject(const rapidjson::Value& object, const char* key) {
    // The pointer refers into `object`'s document and lives only as long as that document.
    return typedMember(object, key, [](const rapidjson::Value& m) { return m.IsObject(); }, "an object");
}

const rapidjson::Value* jsonArray(const rapidjson::Value& object, const char* key) {
    return typedMember(object, key, [](const rapidjson::Value& m) { return m.IsArray(); }, "an array");
}
