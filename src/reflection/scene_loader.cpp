// Scene loading, the component and script readers, and the reflection value
// readers.
#include "reflection/scene_loader.h"

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "reflection/atomic_file.h"
#include "reflection/editor_record.h"
#include "reflection/metadata.h"
#include "platform/content_file.h"
#include "platform/content_path.h"
#include "render/opengl_renderer.h"

#include <rapidjson/error/en.h>

#include <cstdint>
#include <cstdio>
#include <iostream>

namespace {

std::string memberName(const rapidjson::Value& name) {
    return std::string(name.GetString(), name.GetStringLength());
}

// "Component: Texture" -> "Texture"; a name without a blank is taken whole.
std::string componentTypeName(const std::string& memberName) {
    const size_t blank = memberName.find(' ');
    return blank == std::string::npos ? memberName : memberName.substr(blank + 1);
}

void readScripts(unsigned entity, const rapidjson::Value& component, const std::string& source) {
    auto scripts = component.FindMember("Scripts");
    if (scripts == component.MemberEnd()) return;
    if (!scripts->value.IsArray()) {
        std::cerr << source << ": \"Scripts\" is not an array; no scripts read" << std::endl;
        return;
    }
    for (const rapidjson::Value& element : scripts->value.GetArray()) {
        if (!element.IsObject()) {
            std::cerr << source << ": a \"Scripts\" element is not an object; skipped" << std::endl;
            continue;
        }
        for (const auto& script : element.GetObject()) {
            const std::string name = memberName(script.name);
            ecs.addScript(entity, name);
            auto getter = ecs.scriptGetters.find(name);
            if (getter == ecs.scriptGetters.end()) continue;
            if (expectObject(script.value, "script " + name, source)) readObject(script.value, getter->second(entity));
        }
    }
}

void readTextureIndex(const rttr::property& property, const rttr::instance& object, const rapidjson::Value& json) {
    const auto& textureIDs = getRenderer().textureIDs;
    auto found = textureIDs.find(memberName(json));
    const unsigned index = found == textureIDs.end() ? 0u : static_cast<unsigned>(found->second);
    if (!property.set_value(object, index)) std::cout << "Failed to set texture value\n";
}

void readScalar(const rttr::property& property, const rttr::instance& object, const rapidjson::Value& json) {
    if (property.get_metadata(kTextureIdKey).is_valid() && json.IsString()) {
        readTextureIndex(property, object, json);
        return;
    }
    const rttr::type type = property.get_type();
    rttr::variant value = extractBasicValue(json);
    if (!value.convert(type)) return;
    if (!type.is_enumeration()) {
        property.set_value(object, value);
        return;
    }
    rttr::enumeration enumeration = type.get_enumeration();
    rttr::variant named;
    if (enumeration.is_valid()) {
        rttr::string_view name = enumeration.value_to_name(value);
        if (!name.empty()) named = enumeration.name_to_value(name);
    }
    if (!named.is_valid() || !property.set_value(object, named)) std::cout << "Failed to set enum value\n";
}

// The object an instance refers to, looking through wrappers such as pointers.
rttr::instance unwrap(const rttr::instance& instance) {
    return instance.get_type().get_raw_type().is_wrapper() ? instance.get_wrapped_instance() : instance;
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

void readObject(const rapidjson::Value& json, rttr::instance instance) {
    if (!json.IsObject() || !instance.is_valid()) return;
    const rttr::instance object = unwrap(instance);
    for (const rttr::property& property : object.get_derived_type().get_properties()) {
        const std::string name = property.get_name().to_string();
        auto member = json.FindMember(rapidjson::Value(rapidjson::StringRef(name.c_str(), name.size())));
        if (member == json.MemberEnd()) continue;
        const rapidjson::Value& value = member->value;
        if (value.IsObject()) {
            rttr::variant current = property.get_value(object);
            readObject(value, current);
            property.set_value(object, current);
        } else if (value.IsArray()) {
            rttr::variant current = property.get_value(object);
            if (!current.is_sequential_container()) continue;
            rttr::variant_sequential_view view = current.create_sequential_view();
            readArray(view, value);
            property.set_value(object, current);
        } else {
            readScalar(property, object, value);
        }
    }
}

void readArray(rttr::variant_sequential_view& view, const rapidjson::Value& array) {
    if (!array.IsArray() || !view.set_size(array.Size())) return;
    const rttr::type elementType = view.get_value_type();
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        const rapidjson::Value& element = array[i];
        if (element.IsArray()) {
            rttr::variant item = view.get_value(i);
            if (!item.is_sequential_container()) continue;
            rttr::variant_sequential_view inner = item.create_sequential_view();
            readArray(inner, element);
        } else if (element.IsObject()) {
            rttr::variant item = view.get_value(i).extract_wrapped_value();
            readObject(element, item);
            view.set_value(i, item);
        } else {
            rttr::variant item = extractBasicValue(element);
            if (item.convert(elementType)) view.set_value(i, item);
        }
    }
}

bool expectObject(const rapidjson::Value& value, const std::string& what, const std::string& source) {
    if (value.IsObject()) return true;
    std::cerr << source << ": " << what << " is not a JSON object; skipped" << std::endl;
    return false;
}

std::string scenePath(const std::string& name) {
    return name.rfind(kContentFolder, 0) == 0 ? name : contentPath(name);
}

namespace {

// A parse failure in a few words: RapidJSON's message (without its closing
// full stop) and the byte offset where the parser stopped.
std::string parseFailure(const rapidjson::Document& document) {
    std::string message = rapidjson::GetParseError_En(document.GetParseError());
    if (!message.empty() && message.back() == '.') message.pop_back();
    return message + " at offset " + std::to_string(document.GetErrorOffset());
}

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
        return {SceneFileProblem::NotJson, parseFailure(document)};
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

std::vector<PersistentName> collectPersistentNames() {
    std::vector<PersistentName> names;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info) {
            std::printf("Entity %d from ecs.getAllEntities() doesn't have BaseInfo\n", static_cast<int>(id));
            continue;
        }
        if (info->tag == PERSISTONSCENECHANGE) names.push_back({info->name, id});
    }
    std::fflush(stdout);
    return names;
}

bool hasPersistentName(const std::vector<PersistentName>& names, const std::string& name) {
    for (const PersistentName& entry : names)
        if (entry.name == name) return true;
    return false;
}

void readEntityComponents(unsigned entity, const rapidjson::Value& json, const std::string& source,
                          const std::function<bool(unsigned)>& afterBaseInfo) {
    for (const auto& member : json.GetObject()) {
        const std::string typeName = componentTypeName(memberName(member.name));
        auto adder = ecs.componentAdders.find(typeName);
        if (adder == ecs.componentAdders.end()) continue;
        if (!expectObject(member.value, "component " + typeName, source)) continue;
        rttr::instance component = adder->second(entity);
        if (!component.is_valid()) continue;
        if (typeName == kScriptListComponent) readScripts(entity, member.value, source);
        else readObject(member.value, component);
        if (typeName == "BaseInfo" && afterBaseInfo && !afterBaseInfo(entity)) return;
    }
}

void addSceneEntities(const rapidjson::Document& document, const std::string& source) {
    const std::vector<PersistentName> persistent = collectPersistentNames();
    for (const auto& member : document.GetObject()) {
        const std::string name = memberName(member.name);
        if (isPrefabName(name)) continue;
        if (hasPersistentName(persistent, name)) {
            std::printf("Skipped making another %s (Persistent)\n", name.c_str());
            std::fflush(stdout);
            continue;
        }
        if (!expectObject(member.value, "entity " + name, source)) continue;
        const unsigned id = ecs.nextEntityId++;
        readEntityComponents(id, member.value, source);
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && info->group != -1) ecs.groups[info->group].push_back(id);
    }
}

bool loadScene(std::string path, EditorRecord* editor) {
    if (editor) editor->sceneFile = path;
    rapidjson::Document document;
    const std::string file = scenePath(path);
    if (!parseSceneFile(file, document)) return false;
    addSceneEntities(document, file);
    return true;
}
