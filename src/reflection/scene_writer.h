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

#include "reflection/save_read_back.h"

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
    // Entities of the scene that the load which put them in the store counted
    // as not read (an entity whose name marks a template): a whole-scene save
    // may leave them out, as it may write them once mended.
    std::vector<unsigned> mayLeaveOut;
};

// What a save wrote, or why it wrote nothing.
struct SaveOutcome {
    std::string text;     // the rendered entities, as saveEntities returns them
    std::string problem;  // empty when the file was written; else why not
    bool written() const { return problem.empty(); }
};

// saveEntities with every choice and the reason of a failure, which names the
// file and, for a number the file cannot hold, the entity and the field. The
// entities are rendered once, and that text is read back by the loader's
// rules (save_read_back.h): the scene loader's for the whole scene, which must
// keep the scene's entities (neither prefab templates nor entities that
// outlive scene changes; a spawned one only with `includeSpawned`), the prefab
// loader's for a group, which must keep every member (none that outlives
// scene changes, whatever its Type became). Where Load of the text
// would make other entities, the save is refused naming the first entity that
// differs. A file the readers would refuse for its size (over
// kJsonFileLimit, the scene or the merged prefab file) is not written: "Not
// saved: <path>: the file would be 17,333,885 bytes (17.3 MB), over the
// 16,777,216 bytes (16.8 MB) the game reads"; a scene's text is measured
// before it is read back. Every refusal is also printed on standard error; a
// file that could not be written is reported as "Could not write <path>: "
// and the system's reason ("File too large", "No space left on device"). A
// save of an entity or a merge that would put no entity into the file, or a
// merge that meets a file it cannot read (anything but a missing file) or
// that holds no JSON object, writes nothing. The old file then stays exactly
// as it was.
SaveOutcome saveEntitiesTo(const std::string& path, int entity, const SaveOptions& options);

// The entities a save of `entity` (-1: the whole scene) writes, in order.
std::vector<unsigned> entitiesToWrite(int entity, const SaveOptions& options);

// Why a whole-scene save with these options (no merge) is refused, none when
// it is written: the same check saveEntitiesTo makes (a number a file cannot
// hold, a text longer than the scene reader reads, what the read-back finds),
// with `why` as it says it. Renders the scene once without touching a file.
SceneRefusal sceneSaveRefusal(const SaveOptions& options);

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
