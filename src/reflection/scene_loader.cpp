// Scene loading, the component and script readers, and the reflection value
// readers, which note each part they cannot read as written.
#include "reflection/scene_loader.h"
#include "assets/json_read.h"

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "reflection/json_text.h"
#include "reflection/editor_record.h"
#include "reflection/metadata.h"
#include "reflection/reflection_state.h"
#include "platform/content_file.h"
#include "platform/content_path.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace {

std::string memberName(const rapidjson::Value& name) {
    return std::string(name.GetString(), name.GetStringLength());
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// One script of a "Scripts" element: attached by name, its values read.
void readScript(ECS& store, unsigned entity, const std::string& name, const rapidjson::Value& values,
                ReadSkips* skips) {
    const ReadSkips::Place place(skips, name);
    store.addScript(entity, name);
    auto getter = store.scriptGetters.find(name);
    if (getter == store.scriptGetters.end()) {
        noteSkip(skips, "no script is registered under this name");
        return;
    }
    if (expectObject(values, skips)) readObject(values, getter->second(entity), skips);
}

void readScripts(ECS& store, unsigned entity, const rapidjson::Value& component, ReadSkips* skips) {
    auto scripts = component.FindMember("Scripts");
    if (scripts == component.MemberEnd()) return;
    const ReadSkips::Place list(skips, "Scripts");
    if (!scripts->value.IsArray()) {
        noteSkip(skips, describeJson(scripts->value) + " is not an array");
        return;
    }
    size_t index = 0;
    for (const rapidjson::Value& element : scripts->value.GetArray()) {
        const ReadSkips::Place at(skips, "[" + std::to_string(index++) + "]");
        if (!expectObject(element, skips)) continue;
        for (const auto& script : element.GetObject())
            readScript(store, entity, memberName(script.name), script.value, skips);
    }
}

bool isScalarType(const rttr::type& type) {
    return type.is_arithmetic() || type.is_enumeration() || type == rttr::type::get<std::string>();
}

// ---- Scalars as the writer writes them -------------------------------------
// Each gives the JSON value as a value of the type when it holds one as the
// writer writes it; otherwise an empty value and, in `why`, why not (left
// empty for a value that is never read, which counts as no part).

rttr::variant readFlag(const rapidjson::Value& json, std::string& why) {
    if (json.IsBool()) return json.GetBool();
    if (json.IsNumber() && (json.GetDouble() == 0.0 || json.GetDouble() == 1.0)) return json.GetDouble() == 1.0;
    why = describeJson(json) + " is not a flag (true, false, 0 or 1)";
    return rttr::variant();
}

rttr::variant readNumber(const rttr::type& type, const rapidjson::Value& json, std::string& why) {
    const bool real = type == rttr::type::get<float>() || type == rttr::type::get<double>();
    const bool whole = json.IsNumber() && (!json.IsDouble() || std::trunc(json.GetDouble()) == json.GetDouble());
    if (!json.IsNumber() || (!real && !whole)) {
        why = describeJson(json) + (real ? " is not a number" : " is not a whole number");
        return rttr::variant();
    }
    rttr::variant value = extractBasicValue(json);
    const bool fits = value.convert(type) &&
                      (type != rttr::type::get<float>() || std::isfinite(value.get_value<float>()));
    if (fits) return value;
    why = describeJson(json) + " is out of range";
    return rttr::variant();
}

// By registered name, or by a number that is a registered value. An
// enumeration registered without names (run-time state shown for debugging,
// "DEBUG: fistState") has no name to read a value by: it is never read, and
// not counted either, since what the file holds is only the state the writer
// met (the empty `why`).
rttr::variant readEnumerator(const rttr::type& type, const rapidjson::Value& json, std::string& why) {
    const rttr::enumeration enumeration = type.get_enumeration();
    if (!enumeration.is_valid()) return rttr::variant();
    const std::string enumName = quoted(enumeration.get_name().to_string());
    if (json.IsString()) {
        rttr::variant named = enumeration.name_to_value(json.GetString());
        if (!named.is_valid()) why = describeJson(json) + " is not a name of " + enumName;
        return named;
    }
    rttr::variant value = extractBasicValue(json);
    const bool converted = json.IsNumber() && value.convert(type);
    const rttr::string_view name = converted ? enumeration.value_to_name(value) : rttr::string_view();
    if (!name.empty()) return enumeration.name_to_value(name);
    why = describeJson(json) + " is not a value of " + enumName;
    return rttr::variant();
}

rttr::variant readText(const rapidjson::Value& json, std::string& why) {
    if (json.IsString()) return extractBasicValue(json);
    why = describeJson(json) + " is not a string";
    return rttr::variant();
}

// By the type: a scalar by the rules above; a list or record type says what
// the value should have been.
rttr::variant scalarAs(const rttr::type& type, const rapidjson::Value& json, std::string& why) {
    if (type == rttr::type::get<bool>()) return readFlag(json, why);
    if (type.is_enumeration()) return readEnumerator(type, json, why);
    if (type == rttr::type::get<std::string>()) return readText(json, why);
    if (type.is_arithmetic()) return readNumber(type, json, why);
    why = describeJson(json) + (type.is_sequential_container() ? " is not an array" : " is not an object");
    return rttr::variant();
}

// Why a JSON value of another kind cannot be read as a value of the type
// ("an array is not a number"); empty when it is never read.
std::string whyNotReadAs(const rttr::type& type, const rapidjson::Value& json) {
    std::string why;
    scalarAs(type, json, why);
    return why;
}

// ---- Properties -------------------------------------------------------------

// Where the properties being read sit. A component's own texture indices
// (metadata "TextureID") are written as texture names, so there an index no
// texture has is written as "" and lost; elsewhere they are plain numbers.
enum class PropertyDepth { Component, Nested };

void readProperties(const rapidjson::Value& json, const rttr::instance& instance, ReadSkips* skips,
                    PropertyDepth depth);

bool isRegisteredTexture(const rttr::variant& index) {
    bool ok = false;
    const uint64_t number = index.to_uint64(&ok);
    for (const auto& entry : getRenderer().textureIDs)
        if (ok && static_cast<uint64_t>(entry.second) == number) return true;
    return false;
}

// A texture name as its index. The empty name, which the writer writes for an
// index no texture has, reads as no texture (unless a texture is registered
// under it); any other name no texture has reads as 0 and is noted.
void readTextureIndex(const rttr::property& property, const rttr::instance& object, const rapidjson::Value& json,
                      ReadSkips* skips) {
    const auto& textureIDs = getRenderer().textureIDs;
    const std::string name = memberName(json);
    auto found = textureIDs.find(name);
    const bool none = found == textureIDs.end() && name.empty();
    const unsigned index = found != textureIDs.end() ? static_cast<unsigned>(found->second)
                                                     : none ? NO_TEXTURE_INDEX : 0u;
    const bool set = property.set_value(object, index);
    if (found == textureIDs.end() && !none) noteSkip(skips, describeJson(json) + " is not a registered texture");
    else if (!set) noteSkip(skips, describeJson(json) + " could not be set");
}

void readScalar(const rttr::property& property, const rttr::instance& object, const rapidjson::Value& json,
                ReadSkips* skips, PropertyDepth depth) {
    const bool texture = property.get_metadata(kTextureIdKey).is_valid();
    if (texture && json.IsString()) {
        readTextureIndex(property, object, json, skips);
        return;
    }
    std::string why;
    const rttr::variant value = scalarAs(property.get_type(), json, why);
    if (!value.is_valid()) {
        if (!why.empty()) noteSkip(skips, why);
        return;
    }
    if (!property.set_value(object, value)) noteSkip(skips, describeJson(json) + " could not be set");
    else if (texture && depth == PropertyDepth::Component && !isRegisteredTexture(value))
        noteSkip(skips, describeJson(json) + " is not a registered texture");
}

// A list or a record: read into a copy of the current value, which is then
// set back.
void readCompound(const rttr::property& property, const rttr::instance& object, const rapidjson::Value& json,
                  ReadSkips* skips) {
    rttr::variant current = property.get_value(object);
    if (current.is_sequential_container()) {
        if (!json.IsArray()) {
            noteSkip(skips, describeJson(json) + " is not an array");
            return;
        }
        rttr::variant_sequential_view view = current.create_sequential_view();
        readArray(view, json, skips);
    } else if (current.is_associative_container()) {
        noteSkip(skips, describeJson(json) + " cannot be read into a map");
        return;
    } else {
        if (!expectObject(json, skips)) return;
        readObject(json, current, skips);
    }
    if (!property.set_value(object, current)) noteSkip(skips, describeJson(json) + " could not be set");
}

// One list element, by the element's JSON kind.
void readElement(rttr::variant_sequential_view& view, size_t index, const rapidjson::Value& element,
                 ReadSkips* skips) {
    const rttr::type elementType = view.get_value_type();
    std::string why;
    if (element.IsArray()) {
        rttr::variant item = view.get_value(index);
        if (item.is_sequential_container()) {
            rttr::variant_sequential_view inner = item.create_sequential_view();
            readArray(inner, element, skips);
        } else {
            why = whyNotReadAs(elementType, element);
        }
    } else if (element.IsObject()) {
        rttr::variant item = view.get_value(index).extract_wrapped_value();
        if (isScalarType(item.get_type()) || item.is_sequential_container()) {
            why = whyNotReadAs(item.get_type(), element);
        } else {
            readObject(element, item, skips);
            if (!view.set_value(index, item)) why = "an object could not be set";
        }
    } else {
        const rttr::variant item = scalarAs(elementType, element, why);
        if (item.is_valid() && !view.set_value(index, item)) why = describeJson(element) + " could not be set";
    }
    if (!why.empty()) noteSkip(skips, why);
}

// The object an instance refers to, looking through wrappers such as pointers.
rttr::instance unwrap(const rttr::instance& instance) {
    return instance.get_type().get_raw_type().is_wrapper() ? instance.get_wrapped_instance() : instance;
}

bool hasProperty(const rttr::type& type, const std::string& name) {
    for (const rttr::property& property : type.get_properties())
        if (property.get_name() == name) return true;
    return false;
}

// Notes each member of the object that names no property of the type (a
// misspelt or extra name) or repeats an earlier member's name: the reader
// passes it over, and a save would write the object without it.
void noteUnreadMembers(const rapidjson::Value& json, const rttr::type& type, ReadSkips* skips) {
    if (!skips) return;
    for (auto member = json.MemberBegin(); member != json.MemberEnd(); ++member) {
        if (!hasProperty(type, memberName(member->name)))
            skips->note(describeJson(member->name) + " names no property");
        else if (json.FindMember(member->name) != member)
            skips->note("a second " + describeJson(member->name) + "; only the first is read");
    }
}

void readProperties(const rapidjson::Value& json, const rttr::instance& instance, ReadSkips* skips,
                    PropertyDepth depth) {
    if (!json.IsObject() || !instance.is_valid()) return;
    const rttr::instance object = unwrap(instance);
    const rttr::type type = object.get_derived_type();
    for (const rttr::property& property : type.get_properties()) {
        const std::string name = property.get_name().to_string();
        auto member = json.FindMember(rapidjson::Value(rapidjson::StringRef(name.c_str(), name.size())));
        if (member == json.MemberEnd()) continue;
        const ReadSkips::Place place(skips, name);
        if (isScalarType(property.get_type())) readScalar(property, object, member->value, skips, depth);
        else readCompound(property, object, member->value, skips);
    }
    noteUnreadMembers(json, type, skips);
}

} // namespace

rttr::variant extractBasicValue(const rapidjson::Value& value) {
    switch (value.GetType()) {
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return value.GetBool();
    case rapidjson::kStringType:
        return std::string(value.GetString());
    case rapidjson::kNumberType:
        if (value.IsInt()) return value.GetInt();
        if (value.IsDouble()) return value.GetDouble();
        if (value.IsUint()) return value.GetUint();
        if (value.IsInt64()) return static_cast<int64_t>(value.GetInt64());
        return static_cast<uint64_t>(value.GetUint64());
    default:
        return rttr::variant();
    }
}

void readObject(const rapidjson::Value& json, rttr::instance instance, ReadSkips* skips) {
    readProperties(json, instance, skips, PropertyDepth::Nested);
}

void readArray(rttr::variant_sequential_view& view, const rapidjson::Value& array, ReadSkips* skips) {
    if (!array.IsArray()) {
        noteSkip(skips, describeJson(array) + " is not an array");
        return;
    }
    if (!view.set_size(array.Size())) {
        noteSkip(skips, "the list cannot hold " + std::to_string(array.Size()) + " elements");
        return;
    }
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const ReadSkips::Place place(skips, "[" + std::to_string(i) + "]");
        readElement(view, i, array[i], skips);
    }
}

bool expectObject(const rapidjson::Value& value, ReadSkips* skips) {
    if (value.IsObject()) return true;
    noteSkip(skips, describeJson(value) + " is not an object");
    return false;
}

std::string describeJson(const rapidjson::Value& value) {
    if (value.IsArray()) return "an array";
    if (value.IsObject()) return "an object";
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    std::string text(buffer.GetString(), buffer.GetSize());
    constexpr size_t kShown = 40;
    if (text.size() > kShown) text = text.substr(0, kShown - 3) + "...";
    return text;
}

std::string componentTypeName(const std::string& memberName) {
    const size_t blank = memberName.find(' ');
    return blank == std::string::npos ? memberName : memberName.substr(blank + 1);
}

std::string scenePath(const std::string& name) {
    return name.rfind(kContentFolder, 0) == 0 ? name : contentPath(name);
}

namespace {

// The loader's line for a file that does not load.
void printProblem(const std::string& path, const SceneFileProblem& problem) {
    const std::string quoted = "\"" + path + "\"";
    if (problem.kind == SceneFileProblem::Unreadable)
        std::fprintf(stderr, "Failed to open file %s: %s\n", quoted.c_str(), problem.why.c_str());
    else if (problem.kind == SceneFileProblem::NoObject)
        std::cout << "Invalid file format: Expected a JSON object in " << quoted << std::endl;
    else if (problem)
        std::cout << "Invalid file format: " << quoted << " " << describeSceneFileProblem(problem) << std::endl;
}

}  // namespace

SceneFileProblem readSceneFile(const std::string& path, rapidjson::Document& document) {
    std::string text;
    const FileProblem read = readContentFile(path, kJsonFileLimit, text);
    if (read) return {SceneFileProblem::Unreadable, read.text()};
    if (!parseJson(document, text)) {
        if (!document.HasParseError()) return {SceneFileProblem::TooDeep, jsonDepthProblem()};
        return {SceneFileProblem::NotJson, jsonParseFailure(document)};
    }
    if (!document.IsObject()) return {SceneFileProblem::NoObject, "the file holds no JSON object"};
    return {};
}

std::string describeSceneFileProblem(const SceneFileProblem& problem) {
    switch (problem.kind) {
    case SceneFileProblem::None: return "loads";
    case SceneFileProblem::Unreadable: return "cannot be read (" + problem.why + ")";
    case SceneFileProblem::TooDeep: return "is " + problem.why;
    case SceneFileProblem::NotJson: return "is not valid JSON (" + problem.why + ")";
    case SceneFileProblem::NoObject: return "holds no JSON object";
    }
    return problem.why;
}

bool parseSceneFile(const std::string& path, rapidjson::Document& document, std::string* why) {
    const SceneFileProblem problem = readSceneFile(path, document);
    printProblem(path, problem);
    if (problem && why) *why = problem.why;
    return !problem;
}

std::vector<PersistentName> collectPersistentNames(bool quiet) {
    std::vector<PersistentName> names;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info) {
            if (!quiet)
                std::printf("Entity %d from ecs.getAllEntities() doesn't have BaseInfo\n", static_cast<int>(id));
            continue;
        }
        if (info->tag == PERSISTONSCENECHANGE) names.push_back({info->name, id});
    }
    std::fflush(stdout);
    return names;
}

void noteUnloadKept(const std::vector<unsigned>& kept) { reflection_state::outliving = kept; }

bool outlivesScenes(unsigned entity) {
    const std::vector<unsigned>& outliving = reflection_state::outliving;
    return std::find(outliving.begin(), outliving.end(), entity) != outliving.end();
}

bool hasPersistentName(const std::vector<PersistentName>& names, const std::string& name) {
    for (const PersistentName& entry : names)
        if (entry.name == name) return true;
    return false;
}

void readEntityComponents(ECS& store, unsigned entity, const rapidjson::Value& json, ReadSkips* skips,
                          const std::function<bool(unsigned)>& afterBaseInfo) {
    for (const auto& member : json.GetObject()) {
        const std::string typeName = componentTypeName(memberName(member.name));
        auto adder = store.componentAdders.find(typeName);
        if (adder == store.componentAdders.end()) {
            noteSkip(skips, describeJson(member.name) + " names no component");
            continue;
        }
        const ReadSkips::Place place(skips, typeName);
        if (!expectObject(member.value, skips)) continue;
        rttr::instance component = adder->second(entity);
        if (!component.is_valid()) {
            noteSkip(skips, "a second " + typeName + " of the entity; only the first is read");
            continue;
        }
        if (typeName == kScriptListComponent) {
            readScripts(store, entity, member.value, skips);
            noteUnreadMembers(member.value, component.get_derived_type(), skips);
        } else {
            readProperties(member.value, component, skips, PropertyDepth::Component);
        }
        if (typeName == "BaseInfo" && afterBaseInfo && !afterBaseInfo(entity)) return;
    }
}

namespace {

// What marks a prefab template, which only the prefab file holds: a save of
// the scene leaves it out.
const std::string kTemplateNamed =
    "\"" + std::string(kPrefabMark) + "\" in its name marks a prefab template, which only the prefab file holds";

// The entity's BaseInfo member as read (the first that is an object), and
// whether a part noted already may be the BaseInfo that was meant: a BaseInfo
// that is no object, or a component name naming none (BaseInfo misspelt).
struct BaseInfoMember {
    const rapidjson::Value* read = nullptr;
    bool noted = false;
};

BaseInfoMember findBaseInfoMember(const ECS& store, const rapidjson::Value& entity) {
    BaseInfoMember found;
    for (const auto& member : entity.GetObject()) {
        const std::string type = componentTypeName(memberName(member.name));
        if (!store.componentAdders.count(type)) found.noted = true;
        if (type != "BaseInfo") continue;
        if (!member.value.IsObject()) found.noted = true;
        else if (!found.read) found.read = &member.value;
    }
    return found;
}

// A member of the BaseInfo object names no property: "name" may be misspelt.
bool namesNoBaseInfoProperty(const rapidjson::Value& info) {
    for (const auto& member : info.GetObject())
        if (!hasProperty(rttr::type::get<BaseInfo>(), memberName(member.name))) return true;
    return false;
}

// An entity a save would leave out (no BaseInfo, or a name holding "PREFAB")
// or write under another member name than `key` (no "name", or an empty one
// where the key is not empty: the writer writes a nameless entity as the
// member ""). What a part noted already may explain is not noted again.
void noteUnsavedName(ECS& store, unsigned entity, const std::string& key, const rapidjson::Value& json,
                     ReadSkips& skips) {
    const BaseInfoMember member = findBaseInfoMember(store, json);
    const BaseInfo* info = store.GetComponent<BaseInfo>(entity);
    if (!info) {
        if (!member.noted) skips.note("no BaseInfo");
        return;
    }
    if (!member.read) return;
    const auto name = member.read->FindMember("name");
    if (name == member.read->MemberEnd()) {
        if (!namesNoBaseInfoProperty(*member.read)) skips.note("no \"name\" in its BaseInfo");
    } else if (name->value.IsString() && name->value.GetStringLength() == 0 && !key.empty()) {
        skips.note("an empty \"name\" in its BaseInfo");
    } else if (isPrefabName(info->name)) {
        skips.note(kTemplateNamed + " (its BaseInfo name " + quoted(info->name) + ")");
    }
}

// One member of a scene file as the loader takes it into `store`: the id of
// the entity made, or 0 when none is (its name marks a template, a
// persistent entity of that name exists, it is no object, or it gets no
// BaseInfo). A member passed over for a part it cannot read is noted.
unsigned readSceneMember(ECS& store, const std::string& name, const rapidjson::Value& value,
                         const std::vector<PersistentName>& persistent, ReadSkips& skips) {
    if (isPrefabName(name)) {
        skips.note(kTemplateNamed);
        return 0;
    }
    if (hasPersistentName(persistent, name)) {
        if (skips.printing()) {
            std::printf("Skipped making another %s (Persistent)\n", name.c_str());
            std::fflush(stdout);
        }
        // A persistent member is kept from saves (the editor saves over
        // no file holding one); any other would be dropped by the next.
        if (!isPersistentMember(value)) skips.note("a persistent entity of this name exists, so this one is not made");
        return 0;
    }
    if (!expectObject(value, &skips)) return 0;
    const unsigned id = store.nextEntityId++;
    readEntityComponents(store, id, value, &skips);
    noteUnsavedName(store, id, name, value, skips);
    const BaseInfo* info = store.GetComponent<BaseInfo>(id);
    // Noted as not read, it is not made either: no list would show it,
    // no save write it and no unload take it, so it outlived its scene.
    if (!info) {
        store.destroyNow(id);
        return 0;
    }
    if (info->group != -1) store.groups[info->group].push_back(id);
    return id;
}

}  // namespace

bool isPersistentMember(const rapidjson::Value& entity) {
    if (!entity.IsObject()) return false;
    auto info = entity.FindMember("Component: BaseInfo");
    if (info == entity.MemberEnd() || !info->value.IsObject()) return false;
    auto tag = info->value.FindMember("tag");
    if (tag == info->value.MemberEnd()) return false;
    if (tag->value.IsString()) return memberName(tag->value) == "PERSISTONSCENECHANGE";
    return tag->value.IsInt() && tag->value.GetInt() == PERSISTONSCENECHANGE;
}

std::vector<MemberMade> readSceneMembers(ECS& store, const rapidjson::Value& scene,
                                         const std::vector<PersistentName>& persistent, ReadSkips& skips) {
    std::vector<MemberMade> made;
    for (const auto& member : scene.GetObject()) {
        const size_t notedBefore = skips.count();
        made.push_back({0, 0});
        MemberMade& entry = made.back();
        const std::string name = memberName(member.name);
        const ReadSkips::Place place(&skips, "entity " + quoted(name));
        entry.id = readSceneMember(store, name, member.value, persistent, skips);
        entry.notes = skips.count() - notedBefore;
    }
    return made;
}

ReadSkips addSceneEntities(const rapidjson::Document& document, const std::string& file) {
    ReadSkips skips(file);
    for (const MemberMade& made : readSceneMembers(ecs, document, collectPersistentNames(), skips)) {
        const BaseInfo* info = made.id ? ecs.GetComponent<BaseInfo>(made.id) : nullptr;
        if (info && info->tag == PERSISTONSCENECHANGE) reflection_state::outliving.push_back(made.id);
    }
    return skips;
}

bool loadScene(std::string path, EditorRecord* editor) {
    if (editor) {
        editor->sceneFile = path;
        editor->unreadParts = UnreadParts();
    }
    const std::string file = scenePath(path);
    rapidjson::Document document;
    if (!parseSceneFile(file, document)) return false;
    const ReadSkips skipped = addSceneEntities(document, file);
    if (editor) editor->unreadParts = UnreadParts{file, skipped.count()};
    return true;
}
