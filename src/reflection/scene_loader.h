// Scene loading and the value readers shared with the prefab loader. Loading
// only adds entities: one per member of the file's root object, its components
// made through the store's per-name adders and filled through reflection, its
// scripts attached by name with their values set before they start.
//
// Reading never trusts the file: values of the wrong JSON kind where the
// format wants an object or an array are skipped as if absent (with one
// diagnostic line naming the file), unknown component, script and property
// names are passed over, and values that do not convert to a property's type
// leave it alone.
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
// touch the store for a file that does not load (the editor's Load, a scene
// switch) parses first, then adds. `source` (the file's path) names the file
// in the diagnostics of skipped members.
void addSceneEntities(const rapidjson::Document& document, const std::string& source);

// Sets every registered property of the instance's object that the JSON
// object names; properties it does not name keep their values.
void readObject(const rapidjson::Value& json, rttr::instance instance);
// Makes the container hold exactly the array's elements.
void readArray(rttr::variant_sequential_view& view, const rapidjson::Value& array);
// A JSON scalar as a value of its own kind; empty for null, objects, arrays.
rttr::variant extractBasicValue(const rapidjson::Value& value);

// --- Shared with the prefab loader ---

// Why a scene-format file did not load; `kind` None when it did.
struct SceneFileProblem {
    enum Kind { None, Unreadable, TooDeep, NotJson, NoObject };
    Kind kind = None;
    // In a few words: the read error ("No such file or directory"), the
    // nesting limit, the parse error with its byte offset ("Invalid value at
    // offset 5"), or "the file holds no JSON object".
    std::string why;

    explicit operator bool() const { return kind != None; }
};

// Reads and parses a scene-format file without printing anything. Only a
// regular file of at most kJsonFileLimit bytes is read.
SceneFileProblem readSceneFile(const std::string& path, rapidjson::Document& document);
// What the problem says of the file, to follow its name: "cannot be read
// (Permission denied)", "is nested deeper than 256 levels", "is not valid
// JSON (Invalid value at offset 5)", "holds no JSON object".
std::string describeSceneFileProblem(const SceneFileProblem& problem);

// Opens and parses a scene-format file as readSceneFile does, printing the
// loader's diagnostic line with the file's path: "Failed to open file" with
// the reason on standard error; on standard output "Invalid file format:"
// and that the file is nested too deep, is not valid JSON (with the parse
// error), or holds no JSON object ("Expected a JSON object in"). When it
// fails, `why` (if given) gets the problem's few words.
bool parseSceneFile(const std::string& path, rapidjson::Document& document, std::string* why = nullptr);

struct PersistentName {
    std::string name;
    unsigned id = 0;
};
// (name, id) of every existing PERSISTONSCENECHANGE entity, in store order.
std::vector<PersistentName> collectPersistentNames();
bool hasPersistentName(const std::vector<PersistentName>& names, const std::string& name);

// Reads one entity member's components onto `entity`; `source` names the
// file in the diagnostics. `afterBaseInfo`, when given, runs right after the
// BaseInfo component was read; returning false stops reading the member's
// further components.
void readEntityComponents(unsigned entity, const rapidjson::Value& json, const std::string& source,
                          const std::function<bool(unsigned)>& afterBaseInfo = {});
// True when the member's value is an object; otherwise prints one line naming
// the file (`source`) and the skipped member (`what`).
bool expectObject(const rapidjson::Value& value, const std::string& what, const std::string& source);
