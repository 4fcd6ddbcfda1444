// Prefab loading, lookup in the file and removal from the file.
#include "reflection/prefabs.h"

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "reflection/editor_record.h"
#include "physics/rigid_body.h"
#include "platform/content_file.h"
#include "platform/listed_text.h"
#include "reflection/atomic_file.h"
#include "reflection/json_text.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"

#include <rapidjson/stringbuffer.h>

#include <cassert>
#include <cerrno>
#include <iostream>

namespace {

// Destroys the templates of the previous load (and anything else queued).
void dropOldTemplates(EditorRecord& editor) {
    if (!ecs.prefabEntities.empty()) {
        for (unsigned id : ecs.prefabEntities) ecs.destroyQueue.push_back(id);
        ecs.flushDestroyQueue();
        ecs.prefabEntities.clear();
    }
    editor.prefabEntities.clear();
    editor.skipPrefabReload = false;
}

// Marks a freshly read entity as a template: "PREFAB" appended to its name,
// inactive, its rigid body out of the simulation, and kept where the per-frame
// passes and the queries do not look. A member without BaseInfo gets a
// default one first.
void makeTemplate(ECS& store, unsigned id) {
    BaseInfo* info = store.GetComponent<BaseInfo>(id);
    if (!info) info = store.AddComponent<BaseInfo>(id);
    info->name = prefabTemplateName(info->name);
    info->active = false;
    if (RigidBody* body = store.GetComponent<RigidBody>(id)) body->isSimulated = false;
    store.keepAsTemplate(id);
}

// The prefab file's object, read silently; false when the file is missing,
// empty, broken or not an object.
bool readPrefabObject(rapidjson::Document& document) {
    std::string text;
    readTextFile(kPrefabFile, text);
    if (text.empty()) return false;
    return parseJson(document, text, "") && document.IsObject();
}

// The prefab named `name` in the prefab file's object, or its MemberEnd().
rapidjson::Value::MemberIterator findPrefab(rapidjson::Document& document, const std::string& name) {
    return document.FindMember(rapidjson::Value(rapidjson::StringRef(name.c_str(), name.size())));
}

} // namespace

namespace {

// The name of the template the loader makes of a prefab member, less the
// mark: its first BaseInfo object's name, or none.
std::string templateName(const rapidjson::Value& member) {
    BaseInfo info;
    for (const auto& part : member.GetObject()) {
        if (!part.value.IsObject() || componentTypeName(part.name.GetString()) != "BaseInfo") continue;
        readObject(part.value, info);
        break;
    }
    return info.name;
}

// The member the loader makes the template named `name` from: the first
// object whose BaseInfo bears the name; null when there is none.
const rapidjson::Value* templateMember(const rapidjson::Value& prefabs, const std::string& name) {
    for (const auto& member : prefabs.GetObject())
        if (member.value.IsObject() && templateName(member.value) == name) return &member.value;
    return nullptr;
}

bool holdsPrefab(const rapidjson::Value& prefabs, const std::string& name) {
    if (!prefabs.IsObject()) return false;
    const auto member = prefabs.FindMember(name.c_str());
    return member != prefabs.MemberEnd() && member->value.IsObject() && templateMember(prefabs, name);
}

}  // namespace

std::string missingPlayerPrefabs(const rapidjson::Value& prefabs, const std::vector<ClonedPrefab>& rows) {
    std::vector<std::string> missing;
    for (const ClonedPrefab& row : rows)
        if (!holdsPrefab(prefabs, row.name)) missing.push_back("\"" + row.name + "\"");
    if (missing.empty()) return "";
    return (missing.size() == 1 ? "the player prefab " : "the player prefabs ") + listedText(missing);
}

std::string lackingPlayerPrefab(const rapidjson::Value& prefabs, const std::vector<ClonedPrefab>& rows) {
    if (!prefabs.IsObject()) return "";
    for (const ClonedPrefab& row : rows) {
        const rapidjson::Value* member = templateMember(prefabs, row.name);
        const std::string lacked = member ? lackedParts(*member, row) : "";
        if (!lacked.empty()) return "the player prefab \"" + row.name + "\" without " + lacked;
    }
    return "";
}

namespace {

// Reads the prefab file into `document`; what keeps it from replacing the
// templates, to follow the file's name, or "" when nothing does. With
// `quiet` nothing is printed; otherwise the loader's line says why.
std::string readPrefabFile(rapidjson::Document& document, const EditorRecord& editor, bool quiet) {
    if (quiet) {
        const SceneFileProblem read = readSceneFile(kPrefabFile, document);
        if (read) return describeSceneFileProblem(read);
    } else if (!parseSceneFile(kPrefabFile, document)) {
        return "does not load";  // said by the line printed
    }
    const std::string missing = missingPlayerPrefabs(document, editor.playerPrefabs);
    const std::string lacking = missing.empty() ? lackingPlayerPrefab(document, editor.playerPrefabs) : "";
    const std::string why = !missing.empty() ? "lacks " + missing : lacking.empty() ? "" : "holds " + lacking;
    if (!quiet && !why.empty()) std::cout << "Invalid file format: \"" << kPrefabFile << "\" " << why << std::endl;
    return why;
}

}  // namespace

bool loadPrefabs(EditorRecord* editor, std::string* problem) {
    assert(editor);
    rapidjson::Document document;
    const std::string why = readPrefabFile(document, *editor, problem != nullptr);
    if (problem) *problem = why;
    if (!why.empty()) return false;
    dropOldTemplates(*editor);
    ++editor->prefabLoads;
    const std::vector<PersistentName> persistent = collectPersistentNames();
    ReadSkips skips(kPrefabFile);
    for (const auto& member : document.GetObject()) {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        const ReadSkips::Place place(&skips, "prefab \"" + name + "\"");
        if (!expectObject(member.value, &skips)) continue;
        const unsigned id = ecs.nextEntityId++;
        readPrefabMember(ecs, id, member.value, persistent, skips);
        ecs.prefabEntities.push_back(id);
        editor->prefabEntities.push_back(id);
    }
    return true;
}

bool readPrefabMember(ECS& store, unsigned id, const rapidjson::Value& member,
                      const std::vector<PersistentName>& persistent, ReadSkips& skips) {
    bool copy = false;
    auto dropPersistentCopy = [&](unsigned made) {
        const BaseInfo* info = store.GetComponent<BaseInfo>(made);
        if (!info || info->tag != PERSISTONSCENECHANGE || !hasPersistentName(persistent, info->name)) return true;
        copy = true;
        store.destroyQueue.push_back(made);
        if (skips.printing()) std::cout << "Remove copy ID: " << made << std::endl;
        return false;
    };
    readEntityComponents(store, id, member, &skips, dropPersistentCopy);
    makeTemplate(store, id);
    return !copy;
}

bool prefabExists(const std::string& name) {
    rapidjson::Document document;
    if (!readPrefabObject(document)) return false;
    return findPrefab(document, name) != document.MemberEnd();
}

namespace {

SaveOptions prefabSaveOptions(bool replace) {
    SaveOptions options;
    options.merge = true;
    options.includeSpawned = true;
    options.writeUnspawned = true;
    options.replaceNamesakes = replace;
    return options;
}

} // namespace

bool prefabExistsFor(unsigned entity) {
    rapidjson::Document document;
    if (!readPrefabObject(document)) return false;
    for (unsigned id : entitiesToWrite(static_cast<int>(entity), prefabSaveOptions(false))) {
        if (findPrefab(document, ecs.GetComponent<BaseInfo>(id)->name) != document.MemberEnd()) return true;
    }
    return false;
}

std::string prefabNameRefusal(unsigned entity) {
    for (unsigned id : entitiesToWrite(static_cast<int>(entity), prefabSaveOptions(false))) {
        const std::string& name = ecs.GetComponent<BaseInfo>(id)->name;
        if (isPrefabName(name))
            return "Not saved: " + kPrefabFile + ": entity \"" + name + "\" has \"" + std::string(kPrefabMark) +
                   "\" in its name, so every " +
                   "copy of the prefab would keep it and be a template too; rename it";
    }
    return "";
}

SaveOutcome savePrefab(unsigned entity, bool replace) {
    assert(ecs.GetComponent<BaseInfo>(entity) && "savePrefab needs an entity with a BaseInfo");
    SaveOutcome refused;
    refused.problem = prefabNameRefusal(entity);
    if (!refused.written()) {
        std::cerr << refused.problem << std::endl;
        return refused;
    }
    return saveEntitiesTo(kPrefabFile, static_cast<int>(entity), prefabSaveOptions(replace));
}

std::string playerPrefabSaveProblem(unsigned entity, const std::vector<ClonedPrefab>& rows) {
    for (unsigned id : entitiesToWrite(static_cast<int>(entity), prefabSaveOptions(false))) {
        const std::string& name = ecs.GetComponent<BaseInfo>(id)->name;
        for (const ClonedPrefab& row : rows) {
            const std::string lacked = row.name == name ? lackedParts(id, row) : "";
            if (!lacked.empty()) return "\"" + name + "\" would be a player prefab without " + lacked;
        }
    }
    return "";
}

namespace {

// The prefab file read for a change: "" with the object in `document` (left
// null for a missing or empty file, which holds no prefab), else why the
// file may not be written over.
std::string readPrefabsToChange(rapidjson::Document& document) {
    std::string text;
    const FileProblem problem = readContentFile(kPrefabFile, kJsonFileLimit, text);
    if (problem.kind == FileProblem::CannotOpen && problem.error == ENOENT) return "";
    if (problem) return kPrefabFile + " could not be read (" + problem.text() + ")";
    if (text.empty()) return "";
    if (!parseJson(document, text, kPrefabFile) || !document.IsObject())
        return kPrefabFile + " does not hold a JSON object";
    return "";
}

bool refusedDeletion(const std::string& why, std::string* problem) {
    std::cerr << why << std::endl;
    if (problem) *problem = why;
    return false;
}

} // namespace

bool deletePrefab(unsigned entity, std::string* problem) {
    if (problem) problem->clear();
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(entity);
    assert(info && "deletePrefab needs an entity with a BaseInfo");
    if (!info) return true;
    rapidjson::Document document;
    const std::string unread = readPrefabsToChange(document);
    if (!unread.empty()) return refusedDeletion("Not deleted: " + unread, problem);
    if (!document.IsObject()) return true;
    const auto member = findPrefab(document, info->name);
    if (member == document.MemberEnd()) return true;
    document.RemoveMember(member);
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    document.Accept(writer);
    std::string reason;
    // Written again whole, a file written compact grows by its indentation.
    const Commit commit = commitJsonText(kPrefabFile, std::string(buffer.GetString(), buffer.GetSize()),
                                         kJsonFileLimit, &reason);
    if (commit == Commit::OverReadLimit) return refusedDeletion("Not deleted: " + kPrefabFile + ": " + reason, problem);
    if (commit != Commit::Written) return refusedDeletion("Could not write " + kPrefabFile + ": " + reason, problem);
    return true;
}
