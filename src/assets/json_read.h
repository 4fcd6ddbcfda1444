// Typed reads of one member of a JSON object, for content files.
//
// A member is read only when it is present and has the asked kind; otherwise
// the caller's fallback is returned. An absent member is silent; a member of
// the wrong kind is noted as a content problem (see content_report.h). A value
// that is not an object has no members. The kinds are RapidJSON's: a float
// must be written with a fraction or an exponent (30.0, 3e1) and fit a float,
// so 30 counts as absent for a float member.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

// Deepest nesting of arrays and objects that content may use.
constexpr int jsonMaxDepth = 64;

// Whether arrays and objects in `value` nest deeper than `limit` levels (the
// value itself, when an array or object, is level 1). Uses no recursion.
bool jsonDeeperThan(const rapidjson::Value& value, int limit);

// A parse failure in a few words: RapidJSON's message (without its closing
// full stop) and the byte offset where the parser stopped, as in "Invalid
// value at offset 5".
std::string jsonParseFailure(const rapidjson::Document& document);

// The member, or null when `object` is not an object or has no such member.
const rapidjson::Value* jsonMember(const rapidjson::Value& object, const char* key);

std::string jsonString(const rapidjson::Value& object, const char* key, const std::string& fallback);
bool jsonBool(const rapidjson::Value& object, const char* key, bool fallback);
int32_t jsonInt(const rapidjson::Value& object, const char* key, int32_t fallback);
uint32_t jsonUint(const rapidjson::Value& object, const char* key, uint32_t fallback);
float jsonFloat(const rapidjson::Value& object, const char* key, float fallback);
// The member when it is an object, else null.
const rapidjson::Value* jsonObject(const rapidjson::Value& object, const char* key);
// The member when it is an array, else null.
const rapidjson::Value* jsonArray(const rapidjson::Value& object, const char* key);
