// Scene loading and the value readers shared with the prefab loader. Loading
// only adds entities: one per member of the file's root object, its components
// made through the store's per-name adders and filled through reflection, its
// scripts attached by name with their values set before they start.
//
// Reading never trusts the file: values of the wrong JSON kind where the
// format wants an object or an array are skipped as if absent (with one
// diagnostic line), unknown component, script and property names are passed
// over, and values that do not convert to a property's type leave it alone.
#pragma once

#include <rapidjson/document.h>
#include <rttr/type>

#include <functional>
#include <string>
#include <vector>

class EditorRecord;

// Adds the entities of the scene file `path` (the content folder is put in
// front unless the path starts with it). The editor record's sceneFile is set
// to `path` as given, before anything else; a null editor records nothing.
// False when the file cannot be opened or does not hold a JSON object (nothing
// added).
bool loadScene(std::string path, EditorRecord* editor);
// The path of a scene file name: the content folder put in front unless the
// name starts with it.
std::string scenePath(const std::string& name);
// The entities of a parsed scene document (parseSceneFile) added to the
// store: what loadScene does once the file is read. A caller that must not
// touch the store for a file that does not load (the editor's Load) parses
// first, then adds.
void addSceneEntities(const rapidjson::Document& document);

// Sets every registered property of the instance's object that the JSON
// object names; properties it does not name keep their values.
void readObject(const rapidjson::Value& json, rttr::instance instance);
// Makes the container hold exactly the array's elements.
void readArray(rttr::variant_sequential_view& view, const rapidjson::Value& array);
// A JSON scalar as a value of its own kind; empty for null, objects, arrays.
rttr::variant extractBasicValue(const rapidjson::Value& value);

// --- Shared with the prefab loader ---

// Opens and parses a scene-format file, printing the loader's diagnostics
// with the file's path ("Failed to open file" with the reason, on standard
// error; "Invalid file format: Expected a JSON object"). Only a regular file
// of at most kJsonFileLimit bytes is read. When it fails, `why` (if given)
// says why in a few words: the read error, the parse error with its byte
// offset, or that the text holds no JSON object.
bool parseSceneFile(const std::string& path, rapidjson::Document& document, std::string* why = nullptr);

struct PersistentName {
    std::string name;
    unsigned id = 0;
};
// (name, id) of every existing PERSISTONSCENECHANGE entity, in store order.
std::vector<PersistentName> collectPersistentNames();
bool hasPersistentName(const std::vector<PersistentName>& names, const std::string& name);

// Reads one entity member's components onto `entity`. `afterBaseInfo`, when
// given, runs right after the BaseInfo component was read; returning false
// stops reading the member's further components.
void readEntityComponents(unsigned entity, const rapidjson::Value& json,
                          const std::function<bool(unsigned)>& afterBaseInfo = {});
// True when the member's value is an object; otherwise prints one line naming
// the skipped member.
bool expectObject(const rapidjson::Value& value, const std::string& what);
