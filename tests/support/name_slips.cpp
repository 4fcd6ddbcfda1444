// Misspelt names in scene-format files: a walk of each file that finds the
// first use of every name and the member to change, and the damaged copies.
#include "support/name_slips.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cctype>

#include "reflection/field_path.h"
#include "support/test_files.h"

namespace support {

namespace {

// A member of the document: the member or element index at each level from
// the root, the last one the member's own.
using Path = std::vector<rapidjson::SizeType>;

// Every index but the last steps down into an array element or an object member's value; the last
// picks a member, and its name is returned so a caller can rename the key.
rapidjson::Value& memberAt(rapidjson::Value& root, const Path& path) {
    rapidjson::Value* value = &root;
    for (size_t i = 0; i + 1 < path.size(); ++i)
        value = value->IsArray() ? &(*value)[path[i]] : &(value->MemberBegin() + path[i])->value;
    return (value->MemberBegin() + path.back())->name;
}

std::string pretty(const rapidjson::Document& document) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The text is copied with the document's allocator, so the value does not point into `text`.
void setString(rapidjson::Value& value, const std::string& text, rapidjson::Document& document) {
    value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), document.GetAllocator());
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The name with its last letter from `from` on changed to one that gives no
// name in use.
std::string letterChanged(const std::string& name, size_t from, const std::set<std::string>& known) {
    // Trailing non-letters are skipped: for "pos2" the letter changed is the 's', giving "poq2".
    size_t at = name.size();
    while (at > from && !std::isalpha(static_cast<unsigned char>(name[at - 1]))) --at;
    // With no letter after `from`, a "q" is appended instead.
    if (at == from) return name + "q";
    for (char letter : std::string("qjkvxz")) {
        std::string changed = name;
        changed[at - 1] = letter;
        // A candidate equal to the name (a last letter already 'q') or one used anywhere in the
        // files is passed over; if all six fail, "q" is appended.
        if (changed != name && !known.count(changed)) return changed;
    }
    return name + "q";
}

// Walks one file, holding references to the caller's arguments, so it must not outlive them;
// addMisspeltNames uses it as a temporary.
class Walk {
public:
    Walk(const std::string& file, const std::string& text, const std::string& memberKind,
         const std::set<std::string>& known, std::set<std::string>& seen, std::vector<NameSlip>& slips)
        : file(file), text(text), memberKind(memberKind), known(known), seen(seen), slips(slips) {}

    void run() {
        rapidjson::Document document;
        document.Parse(text.c_str());
        // Text that does not parse to an object yields no slips.
        if (!document.IsObject()) return;
        rapidjson::SizeType index = 0;
        for (const auto& entity : document.GetObject()) {
            // Labels the root member as the loader names it, e.g. entity "Player" for memberKind
            // "entity".
            member = memberKind + " " + quoted(entity.name.GetString());
            // The root member's path starts with its index among the document's members.
            if (entity.value.IsObject()) components(entity.value, {index});
            ++index;
        }
    }

private:
    enum class Kind { Component, Property, Script };

    void components(const rapidjson::Value& entity, const Path& path) {
        rapidjson::SizeType index = 0;
        for (const auto& component : entity.GetObject()) {
            const std::string name = component.name.GetString();
            const Path at = with(path, index++);
            misspell(at, name, Kind::Component, {});
            // The component type is the text after the first space ("Component: Transform" gives
            // "Transform"); with no space, npos + 1 is 0 and the whole name is kept.
            const std::string type = name.substr(name.find(' ') + 1);
            if (!component.value.IsObject()) continue;
            // Script components hold lists of scripts rather than properties, so they get their
            // own walk.
            if (type == "NativeScriptComponent") scripts(component.value, at, type);
            else properties(component.value, at, {type});
        }
    }

    void scripts(const rapidjson::Value& component, const Path& path, const std::string& type) {
        rapidjson::SizeType index = 0;
        for (const auto& list : component.GetObject()) {
            const Path at = with(path, index++);
            misspell(at, list.name.GetString(), Kind::Property, {type});
            if (!list.value.IsArray()) continue;
            for (rapidjson::SizeType i = 0; i < list.value.Size(); ++i) {
                const rapidjson::Value& element = list.value[i];
                if (!element.IsObject()) continue;
                rapidjson::SizeType scriptIndex = 0;
                for (const auto& script : element.GetObject()) {
                    // The places name the component type, the list and the element index, and lead
                    // to the script's fields.
                    const std::vector<std::string> places = {type, list.name.GetString(),
                                                             "[" + std::to_string(i) + "]"};
                    // A script's path goes through the list member, the array element, then the
                    // script's member index within that element.
                    const Path scriptAt = with(with(at, i), scriptIndex++);
                    misspell(scriptAt, script.name.GetString(), Kind::Script, places);
                    if (script.value.IsObject())
                        properties(script.value, scriptAt, with(places, script.name.GetString()));
                }
            }
        }
    }

    void properties(const rapidjson::Value& object, const Path& path, const std::vector<std::string>& places) {
        rapidjson::SizeType index = 0;
        for (const auto& property : object.GetObject()) {
            const std::string name = property.name.GetString();
            const Path at = with(path, index++);
            misspell(at, name, Kind::Property, places);
            // Nested objects and objects inside arrays are walked too, with their name and index
            // added to the places.
            if (property.value.IsObject()) properties(property.value, at, with(places, name));
            if (!property.value.IsArray()) continue;
            for (rapidjson::SizeType i = 0; i < property.value.Size(); ++i)
                if (property.value[i].IsObject())
                    properties(property.value[i], with(at, i), with(with(places, name), "[" + std::to_string(i) + "]"));
        }
    }

    // Two rows for a name not seen before: a letter changed, a trailing blank.
    void misspell(const Path& path, const std::string& name, Kind kind, const std::vector<std::string>& places) {
        // Scripts are keyed apart, so a script and a property of the same name each get their own
        // slips.
        const std::string key = (kind == Kind::Script ? "script " : "") + name;
        // Only the first use of a name, across every file sharing `seen`, is misspelt.
        if (!seen.insert(key).second) return;
        // In a component name only the part after the first space is changed, leaving the
        // "Component:" prefix intact.
        const size_t from = kind == Kind::Component ? name.find(' ') + 1 : 0;
        for (const std::string& slip : {letterChanged(name, from, known), name + " "}) {
            rapidjson::Document document;
            // Each slip is made in a fresh parse, so each row differs from the file by that one
            // name alone.
            document.Parse(text.c_str());
            setString(memberAt(document, path), slip, document);
            NameSlip row;
            row.what = quoted(name) + " as " + quoted(slip);
            row.file = file;
            row.text = pretty(document);
            row.line = lineFor(slip, kind, places);
            slips.push_back(std::move(row));
        }
    }

    std::string lineFor(const std::string& slip, Kind kind, std::vector<std::string> places) const {
        // A script's own slipped name ends the field path the loader reports.
        if (kind == Kind::Script) places.push_back(slip);
        const std::string where = places.empty() ? member : member + ", " + fieldPath(places);
        if (kind == Kind::Component) return where + ": " + quoted(slip) + " names no component";
        if (kind == Kind::Script) return where + ": no script is registered under this name";
        return where + ": " + quoted(slip) + " names no property";
    }

    static std::vector<std::string> with(std::vector<std::string> list, std::string last) {
        list.push_back(std::move(last));
        return list;
    }
    static Path with(Path list, rapidjson::SizeType last) {
        list.push_back(last);
        return list;
    }

    // These members are references; the Walk depends on its caller's values living on.
    const std::string& file;
    const std::string& text;
    const std::string& memberKind;
    const std::set<std::string>& known;
    std::set<std::string>& seen;
    std::vector<NameSlip>& slips;
    std::string member;  // the root member being walked, as the loader names it
};

// Collects member names at every depth, but never string values.
void collectNames(const rapidjson::Value& value, std::set<std::string>& names) {
    if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            names.insert(member.name.GetString());
            collectNames(member.value, names);
        }
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray()) collectNames(element, names);
    }
}

// The first entity of the scene with a member `component` that holds
// `property`, or null.
rapidjson::Value::MemberIterator firstEntityWith(rapidjson::Document& scene, const char* component,
                                                 const char* property) {
    // Returns MemberEnd, not a null, when no entity qualifies.
    for (auto entity = scene.MemberBegin(); entity != scene.MemberEnd(); ++entity) {
        if (!entity->value.IsObject() || !entity->value.HasMember(component)) continue;
        const rapidjson::Value& object = entity->value[component];
        if (object.IsObject() && object.HasMember(property)) return entity;
    }
    return scene.MemberEnd();
}

bool holdsPersistentMember(const rapidjson::Document& scene) {
    for (const auto& entity : scene.GetObject()) {
        if (!entity.value.IsObject() || !entity.value.HasMember("Component: BaseInfo")) continue;
        const rapidjson::Value& info = entity.value["Component: BaseInfo"];
        // An entity is treated as persistent when its BaseInfo tag is "PERSISTONSCENECHANGE".
        if (info.HasMember("tag") && info["tag"] == "PERSISTONSCENECHANGE") return true;
    }
    return false;
}

std::string entityNamed(const rapidjson::Value& name) { return "entity " + quoted(name.GetString()); }

const char* const kPrefabMark = "\"PREFAB\" in its name marks a prefab template, which only the prefab file holds";

// The slips without a misspelling: each damages the first entity of the scene
// that has what it needs and returns the loader's line, or "" when none has.
using Damage = std::string (*)(rapidjson::Document&);

std::string extraMemberInAVector(rapidjson::Document& scene) {
    auto entity = firstEntityWith(scene, "Component: Transform", "position");
    if (entity == scene.MemberEnd()) return "";
    // The new "z" member is one that the vector does not have, which is what the loader's line
    // reports.
    entity->value["Component: Transform"]["position"].AddMember("z", 0.0, scene.GetAllocator());
    return entityNamed(entity->name) + ", Transform.position: \"z\" names no property";
}

std::string textureNumberOfNoTexture(rapidjson::Document& scene) {
    auto entity = firstEntityWith(scene, "Component: Texture", "textureID");
    if (entity == scene.MemberEnd()) return "";
    // 999 is used as a texture number the loader reports as not registered.
    entity->value["Component: Texture"]["textureID"].SetUint(999);
    return entityNamed(entity->name) + ", Texture.textureID: 999 is not a registered texture";
}

std::string emptyName(rapidjson::Document& scene) {
    auto entity = firstEntityWith(scene, "Component: BaseInfo", "name");
    if (entity == scene.MemberEnd()) return "";
    entity->value["Component: BaseInfo"]["name"].SetString("");
    return entityNamed(entity->name) + ": an empty \"name\" in its BaseInfo";
}

// A copy of the first entity named "RoundManager", in a scene holding no
// persistent entity.
std::string persistentNamesake(rapidjson::Document& scene) {
    auto entity = firstEntityWith(scene, "Component: BaseInfo", "name");
    // Skipped when the scene already has a "RoundManager" member or any persistent entity, so the
    // namesake's clash stays the only one.
    if (entity == scene.MemberEnd() || scene.HasMember("RoundManager") || holdsPersistentMember(scene)) return "";
    // A deep copy made with the scene's allocator, so the new member owns its values.
    rapidjson::Value copy(entity->value, scene.GetAllocator());
    copy["Component: BaseInfo"]["name"].SetString("RoundManager");
    scene.AddMember("RoundManager", copy, scene.GetAllocator());
    return "entity \"RoundManager\": a persistent entity of this name exists, so this one is not made";
}

std::string prefabMarkInTheMemberName(rapidjson::Document& scene) {
    auto entity = firstEntityWith(scene, "Component: BaseInfo", "name");
    if (entity == scene.MemberEnd()) return "";
    const std::string name = std::string(entity->name.GetString()) + "PREFAB";
    // Renames the root member itself, so the loader's line names the marked name.
    setString(entity->name, name, scene);
    return "entity " + quoted(name) + ": " + kPrefabMark;
}

std::string prefabMarkInTheBaseInfoName(rapidjson::Document& scene) {
    auto entity = firstEntityWith(scene, "Component: BaseInfo", "name");
    if (entity == scene.MemberEnd()) return "";
    rapidjson::Value& name = entity->value["Component: BaseInfo"]["name"];
    const std::string marked = std::string(name.GetString()) + "PREFAB";
    setString(name, marked, scene);
    return entityNamed(entity->name) + ": " + kPrefabMark + " (its BaseInfo name " + quoted(marked) + ")";
}

// Each damage made to the first of the files it applies to.
std::vector<NameSlip> slipsWithoutAMisspelling(const std::filesystem::path& folder,
                                               const std::vector<std::string>& files) {
    // Only the RoundManager damage records a namesake; the others leave it empty.
    const struct {
        const char* what;
        Damage damage;
        const char* namesake;
    } damages[] = {
        {"an extra member \"z\" in a vector", extraMemberInAVector, ""},
        {"a texture number naming no texture", textureNumberOfNoTexture, ""},
        {"an empty name", emptyName, ""},
        {"a namesake of the persistent RoundManager", persistentNamesake, "RoundManager"},
        {"\"PREFAB\" in a member's name", prefabMarkInTheMemberName, ""},
        {"\"PREFAB\" in a BaseInfo name", prefabMarkInTheBaseInfoName, ""},
    };
    std::vector<NameSlip> slips;
    for (const auto& damage : damages) {
        // Files are tried in order, and only the first one a damage applies to is used, so each
        // damage makes at most one row.
        for (const std::string& file : files) {
            rapidjson::Document scene;
            // Each try parses afresh, so damages never build on one another.
            scene.Parse(support::readFile(folder / file).c_str());
            const std::string line = scene.IsObject() ? damage.damage(scene) : "";
            if (line.empty()) continue;
            slips.push_back({damage.what, file, pretty(scene), line, damage.namesake});
            break;
        }
    }
    return slips;
}

}  // namespace

void addMisspeltNames(const std::string& file, const std::string& text, const std::string& memberKind,
                      const std::set<std::string>& known, std::set<std::string>& seen,
                      std::vector<NameSlip>& slips) {
    Walk(file, text, memberKind, known, seen, slips).run();
}

// Files that do not parse add no names.
std::set<std::string> namesUsed(const std::filesystem::path& folder, const std::vector<std::string>& files) {
    std::set<std::string> names;
    for (const std::string& file : files) {
        rapidjson::Document document;
        document.Parse(support::readFile(folder / file).c_str());
        collectNames(document, names);
    }
    return names;
}

std::vector<std::string> sceneFilesOf(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The prefab file is left out; only other .json files count as scenes.
        if (entry.path().extension() == ".json" && name != "prefab.json") files.push_back(name);
    }
    // Sorted because directory order is unspecified, so the first use of each name, and with it
    // the rows, comes out the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<NameSlip> shippedSceneNameSlips(const std::filesystem::path& folder) {
    const std::vector<std::string> files = sceneFilesOf(folder);
    // The known names come from all the files before any slip is made, so no letter change
    // produces a name used in any of them.
    const std::set<std::string> known = namesUsed(folder, files);
    // One `seen` set is shared across files, so each name is misspelt once, in the first file, in
    // sorted order, that uses it.
    std::set<std::string> seen;
    std::vector<NameSlip> slips;
    for (const std::string& file : files)
        addMisspeltNames(file, support::readFile(folder / file), "entity", known, seen, slips);
    for (NameSlip& slip : slipsWithoutAMisspelling(folder, files)) slips.push_back(std::move(slip));
    return slips;
}

}  // namespace support
