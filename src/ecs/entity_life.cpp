// Entity life: creation, cloning through the reflection tables, groups, and
// the deferred destroy queue.
#include <algorithm>
#include <unordered_set>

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
    if (isPrefabName(info->name)) info->name.erase(info->name.size() - 6);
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

void ECS::destroyEntity(unsigned entity) {
    EntityRecord record = entities[entity];
    Archetype& archetype = *record.archetype;
    for (unsigned id = 0; id < archetype.signature.size(); ++id) {
        if (!archetype.signature[id]) continue;
        ComponentBase* h = handler(id);
        h->DestroyData(archetype.columns[id] + record.row * h->GetSize());
    }
    entities.erase(entity);
    removeRow(archetype, record.row);
}

void ECS::destroyNow(unsigned id) {
    BaseInfo* info = GetComponent<BaseInfo>(id);
    if (info && info->active && GetComponent<NativeScriptComponent>(id)) runScriptsOnDestroy(id);
    info = GetComponent<BaseInfo>(id);
    if (info && info->group != -1) {
        auto group = groups.find(info->group);
        if (group != groups.end()) {
            auto it = std::find(group->second.begin(), group->second.end(), id);
            if (it != group->second.end()) group->second.erase(it);
        }
    }
    if (isLive(id)) destroyEntity(id);
}

void ECS::flushDestroyQueue() {
    const std::vector<unsigned> batch(destroyQueue.begin(), destroyQueue.end());
    for (unsigned id : batch) destroyNow(id);
    const std::unordered_set<unsigned> treated(batch.begin(), batch.end());
    destroyQueue.erase(std::remove_if(destroyQueue.begin(), destroyQueue.end(),
                                      [&](unsigned id) { return treated.count(id) != 0; }),
                       destroyQueue.end());
}
