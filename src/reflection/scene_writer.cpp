// The scene and prefab file writer: entity selection, the entity, component
// and value encoders, the merge by text, and the checked, atomic file write.
// A save whose entities hold a number JSON cannot carry (NaN, infinity) writes
// nothing.
#include "reflection/scene_writer.h"

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "platform/content_file.h"
#include "reflection/atomic_file.h"
#include "reflection/json_text.h"
#include "reflection/json_members.h"
#include "reflection/metadata.h"
#include "reflection/reflection_state.h"
#include "reflection/save_read_back.h"
#include "reflection/scene_loader.h"
#include "render/opengl_renderer.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kComponentPrefix = "Component: ";

using reflection_state::FieldTrail;
using reflection_state::trail;

// Names one level of the field being written for as long as it lives.
class FieldName {
public:
    explicit FieldName(std::string name) { trail.names.push_back(std::move(name)); }
    ~FieldName() { trail.names.pop_back(); }
    FieldName(const FieldName&) = delete;
    FieldName& operator=(const FieldName&) = delete;
};

void writeNumber(double value, JsonWriter& writer) {
    if (std::isfinite(value)) {
        writer.Double(value);
        return;
    }
    if (trail.badField.empty()) {
        trail.badEntity = trail.entity;
        trail.badField = trail.joined();
        trail.badValue = value;
    }
    writer.Null();
}

void writeEnumeration(const rttr::variant& value, JsonWriter& writer) {
    rttr::enumeration enumeration = value.get_type().get_enumeration();
    if (enumeration.is_valid()) {
        rttr::string_view name = enumeration.value_to_name(value);
        if (!name.empty()) {
            writer.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
            return;
        }
    }
    bool ok = false;
    uint64_t number = value.to_uint64(&ok);
    if (ok) writer.Uint64(number);
    else writer.Null();
}

// Writes a value of an atomic type; false for any other type.
bool writeScalar(const rttr::variant& value, JsonWriter& writer) {
    const rttr::type type = value.get_type();
    if (type.is_enumeration()) {
        writeEnumeration(value, writer);
    } else if (type == rttr::type::get<std::string>()) {
        const std::string& text = value.get_value<std::string>();
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    } else if (type == rttr::type::get<bool>()) {
        writer.Bool(value.get_value<bool>());
    } else if (type == rttr::type::get<char>()) {
        const std::string text = value.to_string();
        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    } else if (type == rttr::type::get<float>() || type == rttr::type::get<double>()) {
        writeNumber(value.to_double(), writer);
    } else if (type == rttr::type::get<int8_t>() || type == rttr::type::get<int16_t>() ||
               type == rttr::type::get<int32_t>()) {
        writer.Int(value.to_int32());
    } else if (type == rttr::type::get<int64_t>() || type == rttr::type::get<long long>()) {
        writer.Int64(value.to_int64());
    } else if (type == rttr::type::get<uint8_t>() || type == rttr::type::get<uint16_t>() ||
               type == rttr::type::get<uint32_t>()) {
        writer.Uint(value.to_uint32());
    } else if (type == rttr::type::get<uint64_t>() || type == rttr::type::get<unsigned long long>()) {
        writer.Uint64(value.to_uint64());
    } else {
        return false;
    }
    return true;
}

void writeKey(rttr::string_view key, JsonWriter& writer) {
    writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

void writeKey(const std::string& key, JsonWriter& writer) {
    writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
}

// One object holding every registered property of the object's class.
void writeObject(const rttr::instance& object, JsonWriter& writer) {
    writer.StartObject();
    for (const rttr::property& property : object.get_derived_type().get_properties()) {
        const FieldName field(property.get_name().to_string());
        writeKey(property.get_name(), writer);
        if (isAtomicType(property)) writeAtomic(property, writer, object);
        else writeVariant(property, writer, object, -1);
    }
    writer.EndObject();
}

bool writeCompound(const rttr::variant& value, JsonWriter& writer, int entity) {
    if (value.is_sequential_container()) {
        if (entity < 0) writeArray(value.create_sequential_view(), writer);
        else writeScripts(value.create_sequential_view(), writer, static_cast<unsigned>(entity));
        return true;
    }
    if (value.is_valid() && !value.is_associative_container() && value.get_type().is_class()) {
        writeObject(rttr::instance(value), writer);
        return true;
    }
    writer.Null();
    return false;
}

// A texture index written as its registered texture name ("" for none).
void writeTextureName(const rttr::property& property, JsonWriter& writer, const rttr::instance& object) {
    // Read as an unsigned 64-bit number: a conversion through int32 fails above
    // 2^31 - 1 and would answer 0, the first texture.
    bool ok = false;
    const uint64_t index = property.get_value(object).to_uint64(&ok);
    for (const auto& [name, id] : getRenderer().textureIDs) {
        if (ok && static_cast<uint64_t>(id) == index) {
            writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            return;
        }
    }
    writer.String("");
}

bool hasMetadata(const rttr::property& property, const rttr::variant& key) {
    return property.get_metadata(key).is_valid();
}

void writeComponent(const std::string& name, const rttr::instance& component, unsigned entity,
                    JsonWriter& writer) {
    const rttr::type type = component.get_derived_type();
    const FieldName componentName(name);
    writer.StartObject();
    if (name == kScriptListComponent) {
        auto properties = type.get_properties();
        if (!properties.empty()) {
            const rttr::property scripts = *properties.begin();
            writeKey(scripts.get_name(), writer);
            writeVariant(scripts, writer, component, static_cast<int>(entity));
        }
    } else {
        const rttr::variant textureKey(kTextureIdKey);  // made once, not per property
        for (const rttr::property& property : type.get_properties()) {
            const FieldName field(property.get_name().to_string());
            writeKey(property.get_name(), writer);
            if (hasMetadata(property, textureKey)) writeTextureName(property, writer, component);
            else if (!writeAtomic(property, writer, component)) writeVariant(property, writer, component, -1);
        }
    }
    writer.EndObject();
}

// The candidates of a save: the whole store, or the entity's group in list
// order (the entity alone when it has none), spawned entities dropped unless
// asked for, or kept alone.
std::vector<unsigned> selectEntities(int entity, const SaveOptions& options) {
    std::vector<unsigned> ids;
    if (entity == -1) {
        ids = ecs.getAllEntities();
    } else {
        const unsigned id = static_cast<unsigned>(entity);
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        auto group = info && info->group != -1 ? ecs.groups.find(info->group) : ecs.groups.end();
        if (group != ecs.groups.end() && !group->second.empty()) ids = group->second;
        else ids.push_back(id);
    }
    if (options.includeSpawned && !options.spawnedOnly) return ids;
    std::vector<unsigned> kept;
    for (unsigned id : ids) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if ((info && info->spawned) == options.spawnedOnly) kept.push_back(id);
    }
    return kept;
}

bool isWritable(unsigned id, bool wholeScene) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
    if (!info || info->tag == PERSISTONSCENECHANGE) return false;
    return !(wholeScene && isPrefabName(info->name));
}

// The entity's first script of that name, when the name is a registered script.
rttr::instance scriptOf(unsigned entity, const std::string& name) {
    auto getter = ecs.scriptGetters.find(name);
    if (!ecs.scriptAdders.count(name) || getter == ecs.scriptGetters.end()) return rttr::instance();
    return getter->second(entity);
}

// The entities `written` as the writer's text.
std::string renderEntities(const std::vector<unsigned>& written, const SaveOptions& options) {
    // Room for a level's text from the start: grown step by step, the
    // buffer was copied over a dozen times.
    constexpr size_t kRoomPerEntity = 2048;
    rapidjson::StringBuffer buffer(nullptr, std::max<size_t>(256, written.size() * kRoomPerEntity));
    JsonWriter writer(buffer);
    writer.StartObject();
    for (unsigned id : written) {
        BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        trail.entity = info->name;
        writeKey(trail.entity, writer);
        const bool spawned = info->spawned;
        if (options.writeUnspawned) info->spawned = false;
        writeEntity(id, writer);
        info->spawned = spawned;
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The number met that JSON cannot carry.
SceneRefusal nonFiniteRefusal() {
    std::ostringstream why;
    why << "entity \"" << trail.badEntity << "\" field \"" << trail.badField << "\" holds " << trail.badValue
        << ", a number the file cannot hold";
    return {why.str(), "field \"" + trail.badField + "\" of entity \"" + trail.badEntity + "\" holds a finite number"};
}

// Renders the entities `written`; the number JSON cannot carry, when one was
// met, is left in `refusal` (else none).
std::string renderChecked(const std::vector<unsigned>& written, const SaveOptions& options, SceneRefusal& refusal) {
    trail = FieldTrail();
    const std::string text = renderEntities(written, options);
    refusal = trail.badField.empty() ? SceneRefusal() : nonFiniteRefusal();
    trail = FieldTrail();
    return text;
}

// What a save of `entity` must keep: the scene's entities (neither prefab
// templates nor entities that outlive scene changes), or the entity's group
// but for an entity that outlives scene changes (the splash scene's round
// manager, whatever its Type became), which no file keeps.
std::vector<unsigned> heldEntities(int entity, const SaveOptions& options) {
    std::vector<unsigned> held = selectEntities(entity, options);
    std::vector<unsigned> templates = entity == -1 ? ecs.prefabEntities : std::vector<unsigned>();
    std::sort(templates.begin(), templates.end());
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&templates](unsigned id) {
                                  return outlivesScenes(id) ||
                                         std::binary_search(templates.begin(), templates.end(), id);
                              }),
               held.end());
    return held;
}

// Why a file of `size` bytes is not written (none when the readers take it).
SceneRefusal sizeRefusal(long long size) {
    const std::string why = overReadLimit(size, kJsonFileLimit);
    if (why.empty()) return {};
    return {why, "the scene fits in the " + sizeInWords(kJsonFileLimit) + " the game reads"};
}

// The save's text, rendered once into `text`, and why no file may keep it:
// a number JSON cannot carry, a text longer than the readers read (when it
// is the whole file: a merge is measured with the file it joins), or what
// its read-back finds (save_read_back.h).
SceneRefusal renderAndCheck(int entity, const SaveOptions& options, std::string& text, size_t& count) {
    const std::vector<unsigned> written = entitiesToWrite(entity, options);
    count = written.size();
    const std::vector<unsigned> held = heldEntities(entity, options);
    // An entity lost or gained is told before any text is rendered.
    SceneRefusal refusal = keptRefusal(written, held, options.mayLeaveOut);
    if (refusal.refused()) return refusal;
    text = renderChecked(written, options, refusal);
    if (refusal.refused()) return refusal;
    // Measured before it is read back: the loader would refuse it whole.
    if (!options.merge) refusal = sizeRefusal(static_cast<long long>(text.size()));
    if (refusal.refused()) return refusal;
    const ReadBackRules rules = entity == -1 ? ReadBackRules::Scene : ReadBackRules::Prefabs;
    return readBackRefusal({text, written, rules});
}

// Prints a refusal on standard error and makes it the outcome.
SaveOutcome refusedSave(const std::string& problem) {
    std::cerr << problem << std::endl;
    SaveOutcome outcome;
    outcome.problem = problem;
    return outcome;
}

// The file's text with the members of `text` put in (see SaveOptions). Only a
// missing file counts as none yet; a file that cannot be read or holds no JSON
// object gives the reason instead, and must then stay untouched.
std::string mergeWithFile(const std::string& path, const std::string& text, JsonSplice how,
                          std::string& merged) {
    std::string existing;
    const FileProblem problem = readContentFile(path, kJsonFileLimit, existing);
    if (problem.kind == FileProblem::CannotOpen && problem.error == ENOENT) {
        merged = text;
        return "";
    }
    if (problem) return "Not saved: " + path + " could not be read (" + problem.text() + ")";
    if (existing.empty()) {
        merged = text;
        return "";
    }
    rapidjson::Document file;
    if (!parseJson(file, existing, path) || !file.IsObject() ||
        !spliceJsonMembers(existing, text, how, merged))
        return "Not saved: " + path + " does not hold a JSON object";
    return "";
}

} // namespace

std::vector<unsigned> entitiesToWrite(int entity, const SaveOptions& options) {
    std::vector<unsigned> written;
    for (unsigned id : selectEntities(entity, options))
        if (isWritable(id, entity == -1)) written.push_back(id);
    return written;
}

std::string renderedSave(int entity, const SaveOptions& options) {
    SceneRefusal ignored;
    return renderChecked(entitiesToWrite(entity, options), options, ignored);
}

bool isAtomicType(const rttr::property& property) {
    const rttr::type type = property.get_type();
    return type.is_arithmetic() || type.is_enumeration() || type == rttr::type::get<std::string>();
}

bool writeAtomic(const rttr::property& property, JsonWriter& writer, const rttr::instance& instance) {
    if (!isAtomicType(property)) return false;
    return writeScalar(property.get_value(instance), writer);
}

bool writeVariant(const rttr::property& property, JsonWriter& writer, const rttr::instance& instance,
                  int entity) {
    return writeCompound(property.get_value(instance), writer, entity);
}

void writeArray(const rttr::variant_sequential_view& view, JsonWriter& writer) {
    writer.StartArray();
    for (size_t i = 0; i < view.get_size(); ++i) {
        const FieldName field("[" + std::to_string(i) + "]");
        rttr::variant element = view.get_value(i).extract_wrapped_value();
        const rttr::type type = element.get_type();
        if (element.is_sequential_container()) writeArray(element.create_sequential_view(), writer);
        else if (type == rttr::type::get<std::string>()) writeScalar(element, writer);
        else if (type == rttr::type::get<float>()) writeNumber(element.to_double(), writer);
        else writeObject(rttr::instance(element), writer);
    }
    writer.EndArray();
}

void writeScripts(const rttr::variant_sequential_view& view, JsonWriter& writer, unsigned entity) {
    writer.StartArray();
    for (size_t i = 0; i < view.get_size(); ++i) {
        rttr::variant entry = view.get_value(i).extract_wrapped_value();
        rttr::instance entryObject(entry);
        writer.StartObject();
        for (const rttr::property& property : entry.get_type().get_properties()) {
            if (!isAtomicType(property)) continue;
            const std::string name = property.get_value(entryObject).to_string();
            const FieldName field(name);
            writeKey(name, writer);
            const rttr::instance script = scriptOf(entity, name);
            if (script.is_valid()) {
                writeObject(script, writer);
            } else {
                writer.StartObject();
                writer.EndObject();
            }
        }
        writer.EndObject();
    }
    writer.EndArray();
}

void writeEntity(unsigned entity, JsonWriter& writer) {
    writer.StartObject();
    for (const std::string& name : ecs.getComponentNames(entity)) {
        auto getter = ecs.componentGetters.find(name);
        if (getter == ecs.componentGetters.end()) continue;
        rttr::instance component = getter->second(entity);
        if (!component.is_valid()) continue;
        if (component.get_derived_type().get_metadata(NOSERIALIZE).is_valid()) continue;
        writeKey(kComponentPrefix + name, writer);
        writeComponent(name, component, entity, writer);
    }
    writer.EndObject();
}

std::string saveEntities(std::string path, int entity, bool merge, bool includeSpawned) {
    SaveOptions options;
    options.merge = merge;
    options.includeSpawned = includeSpawned;
    return saveEntitiesTo(path, entity, options).text;
}

SceneRefusal sceneSaveRefusal(const SaveOptions& options) {
    std::string text;
    size_t count = 0;
    return renderAndCheck(-1, options, text, count);
}

SaveOutcome saveEntitiesTo(const std::string& path, int entity, const SaveOptions& options) {
    std::string text;
    size_t count = 0;
    // A number JSON has no form for would read back as something else, an
    // entity left out or gained would be lost or added by the next Load: the
    // old file is kept instead.
    const SceneRefusal refusal = renderAndCheck(entity, options, text, count);
    if (refusal.refused()) return refusedSave("Not saved: " + path + ": " + refusal.why);
    // A group or entity save with nothing to write (the persistent entity
    // alone) would leave an empty object or no change at all.
    if ((options.merge || entity != -1) && count == 0)
        return refusedSave("Not saved: " + path + ": no entity to write (persistent entities are never saved)");

    std::string fileText = text;
    if (options.merge) {
        const JsonSplice how = options.replaceNamesakes ? JsonSplice::ReplaceNamesakes : JsonSplice::Append;
        const std::string problem = mergeWithFile(path, text, how, fileText);
        if (!problem.empty()) return refusedSave(problem);
    }
    std::string reason;
    const Commit commit = commitJsonText(path, fileText, kJsonFileLimit, &reason);
    if (commit == Commit::OverReadLimit) return refusedSave("Not saved: " + path + ": " + reason);
    if (commit != Commit::Written) return refusedSave("Could not write " + path + ": " + reason);
    SaveOutcome outcome;
    outcome.text = text;
    return outcome;
}
