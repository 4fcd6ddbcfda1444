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
//
// A merge puts the new members into the file's text and keeps every other
// member byte for byte; it only ever adds to a file it could read as a JSON
// object, or creates the file when there is none.
#pragma once

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rttr/type>

#include <string>
#include <vector>

using JsonWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Writes the whole scene (entity -1) or the group of `entity` to `path`;
// `merge` appends the entities to the object already in the file;
// `includeSpawned` keeps entities whose BaseInfo "spawned" is set. Returns
// the rendered text of the written entities (not the merged file), or "" when
// nothing was written (the old file then stays exactly as it was). A written
// field holding a non-finite number refuses the save with a message on
// standard error naming the file, the entity and the field.
std::string saveEntities(std::string path, int entity, bool merge, bool includeSpawned);

// How saveEntitiesTo selects the entities and where they go in the file.
struct SaveOptions {
    bool merge = false;           // put them into the object already in the file
    bool includeSpawned = false;  // keep entities whose BaseInfo "spawned" is set
    bool spawnedOnly = false;     // keep those alone (includeSpawned is then not looked at)
    bool writeUnspawned = false;  // write every "spawned" as false, changing no entity
    // Merge: each new member takes the place of the file's first member of its
    // own name (appended when there is none), so a group saved over its names
    // leaves each name as often in the file as it was.
    bool replaceNamesakes = false;
};

// What a save wrote, or why it wrote nothing.
struct SaveOutcome {
    std::string text;     // the rendered entities, as saveEntities returns them
    std::string problem;  // empty when the file was written; else why not
    bool written() const { return problem.empty(); }
};

// saveEntities with every choice and the reason of a failure, which names the
// file and, for a number the file cannot hold, the entity and the field. Every
// refusal is also printed on standard error; a file that could not be written
// is reported as "Could not write <path>: " and the system's reason ("File
// too large", "No space left on device"). A file the readers would refuse
// for its size (over kJsonFileLimit, the scene or the merged prefab file) is
// not written: "Not saved: <path>: the file would be 17,333,885 bytes
// (17.3 MB), over the 16,777,216 bytes (16.8 MB) the game reads". A merge
// that would put no entity into the file, or that meets a file it cannot
// read (anything but a missing file) or that holds no JSON object, writes
// nothing. The old file then stays exactly as it was.
SaveOutcome saveEntitiesTo(const std::string& path, int entity, const SaveOptions& options);

// The entities a save of `entity` (-1: the whole scene) writes, in order.
std::vector<unsigned> entitiesToWrite(int entity, const SaveOptions& options);

// Why no file keeps what a whole-scene save would write, and what lifts it.
struct SceneRefusal {
    std::string why;    // as a refusal says it after "Not saved: <path>: "; "" for none
    std::string until;  // what lifts it: "entity \"Floor\" is renamed"
    bool refused() const { return !why.empty(); }
};

// Why a whole-scene save with these options (no merge) is refused, none when
// it is written: an entity named like a persistent entity, a number a file
// cannot hold, or a text longer than the scene reader reads; `why` as
// saveEntitiesTo says it. Renders the scene without touching a file.
SceneRefusal sceneSaveRefusal(const SaveOptions& options);

// The entities a whole-scene save with these options selects but leaves out
// for a name holding "PREFAB": the prefab templates, and any entity named
// like one. In store order.
std::vector<unsigned> templateNamed(const SaveOptions& options);

// The text a save of `entity` (-1: the whole scene) with these options would
// write, rendered without touching a file (`merge` is not looked at). A
// number a file cannot hold is rendered as null.
std::string renderedSave(int entity, const SaveOptions& options);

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
