// The scene and prefab file writer. A file is one JSON object: one member per
// entity (named by its BaseInfo name; names may repeat), whose value holds one
// member "Component: <type name>" per component in ascending type id, whose
// value holds the registered properties in registration order. The writer
// knows no component type: it walks the store's per-name tables and writes
// whatever the reflection registration lists. NativeScriptComponent holds only
// "Scripts": one single-member object per script, named by the script's
// registered name and holding that script's registered properties.
//
// Values: bools, integers, floats widened to double (a non-finite float is
// written as null by the encoders, and refuses the whole save), strings, enumerations by registered name, nested records
// as objects, lists as arrays, and texture indices (metadata "TextureID") as
// the texture's registered name.
#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rttr/type>

#include <string>

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes the whole scene (entity -1) or the group of `entity` to `path`;
// `merge` appends the entities to the object already in the file;
// `includeSpawned` keeps entities whose BaseInfo "spawned" is set. Returns
// the rendered text of the written entities (not the merged file), or "" when
// nothing was written (the old file then stays exactly as it was). A written
// field holding a non-finite number refuses the save with a message on
// standard error naming the file, the entity and the field.
std::string saveEntities(std::string path, int entity, bool merge, bool includeSpawned);

// One entity object.
void writeEntity(unsigned entity, JsonWriter& writer);
// The property's type is arithmetic, a string or an enumeration.
bool isAtomicType(const rttr::property& property);
// Writes an atomic value and returns true; false, writing nothing, otherwise.
bool writeAtomic(const rttr::property& property, JsonWriter& writer, const rttr::instance& instance);
// Writes a compound value: a list through writeArray (entity -1) or
// writeScripts (entity given), a record as an object, anything else as null
// (then false).
bool writeVariant(const rttr::property& property, JsonWriter& writer, const rttr::instance& instance,
                  int entity);
void writeArray(const rttr::variant_sequential_view& view, JsonWriter& writer);
void writeScripts(const rttr::variant_sequential_view& view, JsonWriter& writer, unsigned entity);
