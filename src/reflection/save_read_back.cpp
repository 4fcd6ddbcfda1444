// A save's text read back into a scratch store by the scene or prefab
// loader's rules, and each difference from what the save keeps told as a
// designer can act on it.
#include "reflection/save_read_back.h"

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "platform/listed_text.h"
#include "reflection/json_text.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <utility>

namespace {

// Linear search, used for short lists such as the store's prefab templates; keptRefusal's long
// lists go through SortedIds instead.
bool listed(const std::vector<unsigned>& ids, unsigned id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string quotedName(const std::string& text) { return "\"" + text + "\""; }

// Ids looked up by binary search.
class SortedIds {
public:
    // The list is sorted once here, so each has() is a binary search; duplicate ids do no harm.
    explicit SortedIds(std::vector<unsigned> list) : ids(std::move(list)) { std::sort(ids.begin(), ids.end()); }
    bool has(unsigned id) const { return std::binary_search(ids.begin(), ids.end(), id); }

private:
    std::vector<unsigned> ids;
};

// The entity as the entity list shows it.
std::string entityNamed(unsigned id) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
    // Without a BaseInfo there is no name to show, so the id stands in for it in the refusal text.
    return info ? "entity " + quotedName(info->name) : "the entity without a BaseInfo (id " + std::to_string(id) + ")";
}

// Names as the notices list them ("a, b and c"), or "none".
std::string namesJoined(const std::vector<std::string>& names) {
    // An empty list reads "none", so a refusal says "with the components none, not BaseInfo"
    // rather than leaving a gap.
    return names.empty() ? "none" : listedText(names);
}

// An entity held that the writer leaves out: why, by what it is.
SceneRefusal leftOut(unsigned id) {
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
    const std::string entity = entityNamed(id);
    // Causes are tried in this order: an entity without a BaseInfo has no Type or name to check,
    // so it is reported first, and the Type before the "PREFAB" name.
    if (!info) return {entity + ", which no file keeps, would be lost; delete it", entity + " is deleted"};
    if (info->tag == PERSISTONSCENECHANGE)
        return {entity + " has the Type PERSISTONSCENECHANGE, which no file keeps, so the file would lose it; " +
                    "give it another Type",
                entity + " has another Type than PERSISTONSCENECHANGE"};
    if (isPrefabName(info->name))
        return {entity + " has \"PREFAB\" in its name, which marks a prefab template, so the file would lose it; " +
                    "rename it",
                entity + " is renamed"};
    return {entity + " would not be written, so the file would lose it", entity + " is deleted"};
}

// An entity written that the save does not keep.
SceneRefusal gained(unsigned id) {
    const std::string entity = entityNamed(id);
    // A prefab template is checked before an outliving entity, so an entity that is both is told
    // as a template.
    if (listed(ecs.prefabEntities, id))
        return {entity + " is a prefab template, which only the prefab file holds, so the file would gain it; " +
                    "put \"PREFAB\" back in its name",
                entity + " has \"PREFAB\" in its name again"};
    if (outlivesScenes(id))
        return {entity + " outlives scene changes, which no file keeps, so the file would gain it; set its Type " +
                    "back to PERSISTONSCENECHANGE",
                entity + " has the Type PERSISTONSCENECHANGE again"};
    return {entity + " is no entity of the scene, so the file would gain it; delete it", entity + " is deleted"};
}

// A written member Load would not make, or not whole.
SceneRefusal notReadBack(unsigned id, const std::vector<PersistentName>& persistent, const MemberMade& made,
                         const ReadSkips::Part* firstPart) {
    const std::string entity = entityNamed(id);
    const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
    const std::string name = info ? info->name : "";
    // A made id of 0 means the loader passed the member over; a persistent namesake explains that
    // before a prefab name does.
    if (!made.id && hasPersistentName(persistent, name))
        return {entity + " has the name of a persistent entity, so Load would not make it; rename it",
                entity + " is renamed"};
    if (!made.id && isPrefabName(name)) return leftOut(id);
    // Not made and nothing noted: no part names the cause, so the advice is to delete the entity.
    if (!firstPart) return {"Load would not make " + entity + "; delete it", entity + " is deleted"};
    // An empty inner place means the note concerns the entity as a whole rather than one of its
    // components or values.
    if (firstPart->inner.empty())
        return {"Load would not read " + entity + " (" + firstPart->why + "), so the file would lose it; change it",
                entity + " is changed"};
    return {"Load would not read " + firstPart->inner + " of " + entity + " (" + firstPart->why +
                "), so the file would lose it; change it",
            firstPart->inner + " of " + entity + " is changed"};
}

// The script names of the entity's list, in order.
std::vector<std::string> scriptNames(ECS& store, unsigned id) {
    std::vector<std::string> names;
    if (const NativeScriptComponent* scripts = store.GetComponent<NativeScriptComponent>(id))
        for (const ScriptInstance& entry : scripts->Scripts) names.push_back(entry.name);
    return names;
}

// The entity Load would make differs from the one held in its components or
// scripts.
SceneRefusal otherParts(unsigned id, ECS& scratch, unsigned made) {
    const std::string entity = entityNamed(id);
    // Compared as vectors, so a different order counts as a difference as well as a missing or
    // extra name.
    const std::vector<std::string> has = ecs.getComponentNames(id), read = scratch.getComponentNames(made);
    if (has != read)
        return {"Load would make " + entity + " with the components " + namesJoined(read) + ", not " +
                    namesJoined(has) + ", so the file would change it",
                entity + " is changed"};
    // Scripts are compared by name in list order; their values are not compared here.
    const std::vector<std::string> runs = scriptNames(ecs, id), attached = scriptNames(scratch, made);
    if (runs != attached)
        return {"Load would make " + entity + " with the scripts " + namesJoined(attached) + ", not " +
                    namesJoined(runs) + ", so the file would change it",
                entity + " is changed"};
    return {};
}

// The members of `document` read into `scratch` by the prefab loader's rules.
std::vector<MemberMade> readPrefabMembers(ECS& scratch, const rapidjson::Value& document,
                                          const std::vector<PersistentName>& persistent, ReadSkips& skips) {
    std::vector<MemberMade> made;
    for (const auto& member : document.GetObject()) {
        // Taking the count before and after gives this member's own number of notes, which
        // readBackRefusal uses to find its first note.
        const size_t notedBefore = skips.count();
        const ReadSkips::Place place(&skips, "prefab " + quotedName(member.name.GetString()));
        unsigned id = 0;
        if (expectObject(member.value, &skips)) {
            // Ids come from the scratch store's counter, so the global store's ids are never used
            // up; a failed read records 0 but keeps the id it took.
            id = scratch.nextEntityId++;
            if (!readPrefabMember(scratch, id, member.value, persistent, skips)) id = 0;
        }
        // Every member gets an entry, even one that is not an object, so entry k lines up with the
        // k-th member and with save.written[k].
        made.push_back({id, skips.count() - notedBefore});
    }
    return made;
}

}  // namespace

SceneRefusal keptRefusal(const std::vector<unsigned>& written, const std::vector<unsigned>& held,
                         const std::vector<unsigned>& mayLeaveOut) {
    // Sorted copies, so a scene of many thousand entities is compared at once.
    const SortedIds writtenIds(written), heldIds(held), optional(mayLeaveOut);
    // Entities held are checked first, so one dropped by the writer is reported before any gained
    // one, each in its list's order.
    for (unsigned id : held)
        if (!writtenIds.has(id) && !optional.has(id)) return leftOut(id);
    for (unsigned id : written)
        if (!heldIds.has(id) && !optional.has(id)) return gained(id);
    return {};
}

SceneRefusal readBackRefusal(const ReadBackCase& save) {
    rapidjson::Document document;
    // Member k is matched to written[k] below, so the text must hold exactly one member per entity
    // written.
    if (!parseJson(document, save.text) || !document.IsObject() || document.MemberCount() != save.written.size())
        return {"the text rendered does not read back as one entity per entity written", "the scene is changed"};
    ECS scratch;
    // The scratch store gets the same component adders and script getters, so the text is read by
    // the same rules without touching the global store.
    scratch.registerLike(ecs);
    // Persistent names come from the global store, since those are the entities a real load would
    // meet.
    const std::vector<PersistentName> persistent = collectPersistentNames(true);
    ReadSkips skips("", true);
    const std::vector<MemberMade> made = save.rules == ReadBackRules::Scene
                                             ? readSceneMembers(scratch, document, persistent, skips)
                                             : readPrefabMembers(scratch, document, persistent, skips);
    size_t part = 0;
    for (size_t k = 0; k < made.size(); ++k) {
        const unsigned id = save.written[k];
        // found() holds every member's notes in document order, and part is the running offset to
        // this member's first one. With note counts 0, 2, 1, member 1 starts at index 0 and member
        // 2 at index 2.
        const ReadSkips::Part* first = made[k].notes ? &skips.found()[part] : nullptr;
        part += made[k].notes;
        // Any note refuses the save, even when the entity was made, since that part would be lost.
        if (!made[k].id || first) return notReadBack(id, persistent, made[k], first);
        // Components and scripts are compared only once the member was read back without notes.
        const SceneRefusal other = otherParts(id, scratch, made[k].id);
        if (other.refused()) return other;
    }
    return {};
}
