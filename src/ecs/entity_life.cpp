// Entity life: creation, cloning through the reflection tables, groups, and
// the deferred destroy queue. A destroy batch takes its entities out one by
// one but leaves their rows as gaps until it settles, and their group lists
// to the lists' next access (GroupLists), so that each archetype and each
// group list is rewritten once per batch, not once per entity; nothing
// outside the store can tell the difference (see retire).
#include <algorithm>

#include "ecs/ecs.h"

bool ECS::isLive(unsigned entity) const {
    auto it = entities.find(entity);
    return it != entities.end() && it->second.archetype != nullptr;
}

unsigned ECS::createEntity(const std::string& name) {
    const unsigned id = nextEntityId++;
    recordOf(id) = EntityRecord{};
    AddComponent<BaseInfo>(id)->name = name;
    return id;
}

std::vector<std::string> ECS::getComponentNames(const unsigned& entity) {
    std::vector<std::string> names;
    auto it = entities.find(entity);
    if (it == entities.end() || !it->second.archetype) return names;
    const Archetype& archetype = *it->second.archetype;
    for (unsigned id = 0; id < archetype.signature.size(); ++id)
        if (archetype.signature[id]) names.push_back(handler(id)->GetName());
    return names;
}

// Copies every registered property that reads back valid from `source` into
// the property of the same name of `destination`; failed sets are ignored.
void ECS::copyProperties(const rttr::instance& source, const rttr::instance& destination) {
    if (!source.is_valid() || !destination.is_valid()) return;
    const rttr::type destinationType = destination.get_derived_type();
    for (const rttr::property& property : source.get_derived_type().get_properties()) {
        const rttr::variant value = property.get_value(source);
        if (!value.is_valid()) continue;
        const rttr::property target = destinationType.get_property(property.get_name());
        if (target.is_valid()) target.set_value(destination, value);
    }
}

bool ECS::isTemplate(unsigned entity) const {
    return std::find(prefabEntities.begin(), prefabEntities.end(), entity) != prefabEntities.end();
}

std::string ECS::cloneName(unsigned source) {
    const BaseInfo* info = GetComponent<BaseInfo>(source);
    if (!info) return "";
    const std::string& name = info->name;
    const size_t size = kPrefabMark.size();
    const bool marked = name.size() >= size && name.compare(name.size() - size, size, kPrefabMark) == 0;
    return isTemplate(source) && marked ? name.substr(0, name.size() - size) : name;
}

unsigned ECS::cloneEntity(unsigned source) {
    if (!GetComponent<BaseInfo>(source)) return NO_ENTITY;
    const unsigned clone = nextEntityId++;
    entities[clone] = EntityRecord{};
    bool hasScripts = false;
    for (const std::string& name : getComponentNames(source)) {
        if (name == kScriptListComponent) {
            hasScripts = true;
            continue;
        }
        auto adder = componentAdders.find(name);
        const rttr::instance target = adder != componentAdders.end() ? adder->second(clone) : rttr::instance();
        auto getter = componentGetters.find(name);
        if (getter != componentGetters.end()) copyProperties(getter->second(source), target);
    }
    if (hasScripts) {
        AddComponent<NativeScriptComponent>(clone);
        const NativeScriptComponent* scripts = GetComponent<NativeScriptComponent>(source);
        const bool unbound = std::any_of(scripts->Scripts.begin(), scripts->Scripts.end(),
                                         [](const ScriptInstance& e) { return !e.instance; });
        if (unbound) rebindScripts(source);
        std::vector<std::string> names;
        for (const ScriptInstance& entry : GetComponent<NativeScriptComponent>(source)->Scripts)
            names.push_back(entry.name);
        for (const std::string& name : names) {
            addScript(clone, name);
            auto getter = scriptGetters.find(name);
            if (getter != scriptGetters.end()) copyProperties(getter->second(source), getter->second(clone));
        }
    }
    BaseInfo* info = GetComponent<BaseInfo>(clone);
    info->group = -1;
    info->active = true;
    info->name = cloneName(source);
    for (const auto& [name, hook] : cloneHooks) hook(clone);
    return clone;
}

void ECS::groupEntities(const unsigned& a, const unsigned& b) {
    if (a == b) return;
    BaseInfo* infoA = GetComponent<BaseInfo>(a);
    BaseInfo* infoB = GetComponent<BaseInfo>(b);
    if (!infoA || !infoB) return;
    const int ga = infoA->group;
    const int gb = infoB->group;
    if (ga == -1 && gb == -1) {
        int id = nextGroupId;
        while (groups.count(id)) ++id;
        infoA->group = infoB->group = id;
        groups[id] = {b, a};
        nextGroupId = id + 1;
        while (groups.count(nextGroupId)) ++nextGroupId;
    } else if (ga == -1) {
        infoA->group = gb;
        groups[gb].push_back(a);
    } else if (gb == -1) {
        infoB->group = ga;
        groups[ga].push_back(b);
    } else if (!groups[ga].empty() && groups[ga].front() == a) {
        if (ga == gb) return;
        std::vector<unsigned> moving;
        moving.swap(groups[gb]);
        for (unsigned member : moving) {
            if (BaseInfo* info = GetComponent<BaseInfo>(member)) info->group = ga;
            groups[ga].push_back(member);
        }
    } else {
        std::vector<unsigned>& listA = groups[ga];
        auto it = std::find(listA.begin(), listA.end(), a);
        if (it == listA.end()) return;
        listA.erase(it);
        infoA->group = gb;
        groups[gb].push_back(a);
    }
}

// Calls onDestroy on each script object of the entity and deletes it. The list
// is fetched again after every hook, which may change the store.
void ECS::runScriptsOnDestroy(unsigned entity) {
    NativeScriptComponent* scripts = GetComponent<NativeScriptComponent>(entity);
    const std::size_t count = scripts ? scripts->Scripts.size() : 0;
    for (std::size_t k = 0; k < count; ++k) {
        scripts = GetComponent<NativeScriptComponent>(entity);
        if (!scripts || k >= scripts->Scripts.size()) return;
        ScriptableEntity* script = scripts->Scripts[k].instance;
        if (!script) continue;
        script->onDestroy();
        scripts = GetComponent<NativeScriptComponent>(entity);
        if (scripts && k < scripts->Scripts.size() && scripts->Scripts[k].instance == script)
            scripts->Scripts[k].instance = nullptr;
        delete script;
    }
    if ((scripts = GetComponent<NativeScriptComponent>(entity))) scripts->Scripts.clear();
}

// Destroys a live entity's components and erases its record; its row stays
// behind as a gap of its archetype until closeGaps.
ECS::RecordAt ECS::vacate(RecordAt entity) {
    const EntityRecord record = entity->second;
    Archetype& archetype = *record.archetype;
    for (unsigned id = 0; id < archetype.signature.size(); ++id) {
        if (archetype.signature[id]) handler(id)->DestroyData(archetype.columns[id] + record.row * sizesById[id]);
    }
    archetype.vacated.push_back(record.row);
    return entities.erase(entity);
}

// One entity's destruction, short of closing its row's gap, which waits for
// settle(), and of leaving its group's list, which waits for that list's next
// access. Everything else sees the store exactly as if each entity retired
// before had been destroyed in full: a group's list is settled before anyone
// reads or edits it (so an onDestroy that never looks at the groups costs no
// pass over them), and a gap is closed before anything enters its archetype
// or a system walks it (a query passes over it).
// `next` is where the record after the last one retired was, or the end: an
// ascending batch finds each record there without a search. Hooks may change
// the records, so after them it is searched for again and `next` forgotten.
void ECS::retire(unsigned id, RecordAt& next) {
    auto it = next != entities.end() && next->first == id ? next : entities.find(id);
    next = entities.end();
    if (it == entities.end() || !it->second.archetype) return;
    const BaseInfo* info = componentAt<BaseInfo>(it->second);
    if (info && info->active && componentAt<NativeScriptComponent>(it->second)) {
        runScriptsOnDestroy(id);
        it = entities.find(id);  // the hooks may have destroyed or moved it
        if (it == entities.end() || !it->second.archetype) return;
        info = componentAt<BaseInfo>(it->second);
    }
    if (info && info->group != -1) groups.leaveLater(info->group, id);
    next = vacate(it);
}

void ECS::settle() {
    groups.settle();
    closeAllGaps();
}

void ECS::destroyNow(unsigned id) {
    RecordAt next = entities.end();
    retire(id, next);
    settle();
}

void ECS::flushDestroyQueue() {
    const std::vector<unsigned> batch(destroyQueue.begin(), destroyQueue.end());
    RecordAt next = entities.end();
    for (unsigned id : batch) retire(id, next);
    settle();
    dropTreated(batch);
}

// Takes every occurrence of the treated ids off the queue; those queued during
// the flush and not treated stay, in their order. Usually the batch still
// heads the queue and goes as one block.
void ECS::dropTreated(const std::vector<unsigned>& batch) {
    auto rest = destroyQueue.begin();
    if (destroyQueue.size() >= batch.size() && std::equal(batch.begin(), batch.end(), rest))
        rest = destroyQueue.erase(rest, rest + static_cast<std::ptrdiff_t>(batch.size()));
    if (rest == destroyQueue.end()) return;
    std::vector<unsigned> treated = batch;
    std::sort(treated.begin(), treated.end());
    auto isTreated = [&](unsigned id) { return std::binary_search(treated.begin(), treated.end(), id); };
    destroyQueue.erase(std::remove_if(rest, destroyQueue.end(), isTreated), destroyQueue.end());
}
