// The store's non-template operations: archetype search (each move between
// two archetypes is looked up once and remembered), moving entities
// between archetypes (growth doubles the recorded capacity plus one element;
// each departure lowers it by one element and closes the gap in row order),
// prefab templates kept apart, registration, scripts, queries, systems and
// destruction of the store.
#include "ecs/ecs.h"

#include <algorithm>
#include <iterator>

#include "ecs/system.h"

ECS::~ECS() {
    deleteArchetypes();
    for (auto& entry : componentHandlers) delete entry.second;
}

void ECS::forgetArchetypes() {
    assert(entities.empty() && "archetypes are forgotten only by an empty store");
    deleteArchetypes();
    archetypes.clear();
    neighbours.clear();
    lastMoves.clear();
}

void ECS::deleteArchetypes() {
    structureChanged();
    for (Archetype* archetype : archetypes) {
        for (unsigned id = 0; id < archetype->signature.size(); ++id) {
            if (!archetype->signature[id]) continue;
            ComponentBase* h = handler(id);
            const std::size_t size = h ? h->GetSize() : 0;
            for (std::size_t row = 0; h && row < archetype->entities.size(); ++row)
                h->DestroyData(archetype->columns[id] + row * size);
            ::operator delete(archetype->columns[id]);
        }
        delete archetype;
    }
}

Archetype* ECS::FindOrCreateArchetype(const std::vector<unsigned>& signature) {
    return archetypeFor(signature, false);
}

// The archetype of this signature and kind, made when there is none.
Archetype* ECS::archetypeFor(const std::vector<unsigned>& signature, bool templates) {
    for (Archetype* archetype : archetypes)
        if (archetype->templates == templates && archetype->signature == signature) return archetype;
    Archetype* archetype = new Archetype();
    archetype->signature = signature;
    archetype->templates = templates;
    archetypes.push_back(archetype);
    for (unsigned flag : signature) {
        archetype->columns.push_back(flag ? static_cast<unsigned char*>(::operator new(0)) : nullptr);
        archetype->capacities.push_back(flag ? 1 : 0);
    }
    return archetype;
}

void ECS::addHandler(unsigned id, ComponentBase* h) {
    componentHandlers[id] = h;
    ++componentCount;
    if (id + 1 > signatureLength) {  // an archetype-less entity's signature grows
        neighbours.clear();
        lastMoves.clear();
    }
    signatureLength = std::max(signatureLength, id + 1);
    if (handlersById.size() <= id) {
        handlersById.resize(id + 1, nullptr);
        sizesById.resize(id + 1, 0);
    }
    handlersById[id] = h;
    sizesById[id] = h->GetSize();
}

ComponentBase* ECS::handler(unsigned id) const {
    return id < handlersById.size() ? handlersById[id] : nullptr;
}

EntityRecord& ECS::recordOf(unsigned entity) {
    // New entities take the largest id so far: their records sit at the end.
    if (!entities.empty()) {
        auto last = std::prev(entities.end());
        if (last->first == entity) return last->second;
        if (last->first < entity) return entities.emplace_hint(entities.end(), entity, EntityRecord{})->second;
    }
    return entities[entity];
}

Archetype* ECS::neighbour(Archetype* source, unsigned typeId, bool adding) {
    const std::size_t slot = std::size_t(typeId) * 2 + (adding ? 1 : 0);
    if (lastMoves.size() <= slot) lastMoves.resize(slot + 1);
    Move& last = lastMoves[slot];
    if (last.destination && last.source == source) return last.destination;
    std::vector<Archetype*>& known = neighbours[source];
    if (known.size() <= slot) known.resize(slot + 1, nullptr);
    if (!known[slot]) {
        std::vector<unsigned> signature =
            source ? source->signature : std::vector<unsigned>(signatureLength, 0u);
        if (signature.size() <= typeId) signature.resize(typeId + 1, 0u);
        signature[typeId] = adding ? 1u : 0u;
        known[slot] = archetypeFor(signature, source && source->templates);
    }
    last = Move{source, known[slot]};
    return known[slot];
}

void ECS::growColumn(Archetype& archetype, unsigned id, std::size_t rows) {
    ComponentBase* h = handler(id);
    const std::size_t size = sizesById[id];
    std::uint64_t& capacity = archetype.capacities[id];
    if (capacity >= (rows + 1) * size) return;
    capacity = capacity * 2 + size;
    unsigned char* block = static_cast<unsigned char*>(::operator new(capacity));
    unsigned char* old = archetype.columns[id];
    for (std::size_t row = 0; row < rows; ++row) {
        h->MoveData(old + row * size, block + row * size);
        h->DestroyData(old + row * size);
    }
    ::operator delete(old);
    archetype.columns[id] = block;
}

namespace {
// Calls move(from, to) for every row from the first gap on that is not a gap,
// in row order, `to` counting up from the first gap: the live rows after the
// gaps, each taking the next free row. `gaps` is sorted.
template <typename Move>
void shiftLiveRows(const std::vector<std::uint64_t>& gaps, std::size_t rows, const Move& move) {
    std::size_t to = gaps.front();
    std::size_t next = 0;
    for (std::size_t from = gaps.front(); from < rows; ++from) {
        if (next < gaps.size() && gaps[next] == from) ++next;
        else move(from, to++);
    }
}
}  // namespace

// Closes every gap listed in `vacated` in one pass: the live rows after the
// first gap move down in order, each column's recorded capacity drops by one
// element per gap, and the records of the moved entities follow.
void ECS::closeGaps(Archetype& archetype) {
    std::vector<std::uint64_t>& gaps = archetype.vacated;
    if (gaps.empty()) return;
    structureChanged();
    if (!std::is_sorted(gaps.begin(), gaps.end())) std::sort(gaps.begin(), gaps.end());
    const std::size_t rows = archetype.entities.size();
    for (unsigned id = 0; id < archetype.signature.size(); ++id) {
        if (!archetype.signature[id]) continue;
        ComponentBase* h = handler(id);
        const std::size_t size = sizesById[id];
        unsigned char* column = archetype.columns[id];
        shiftLiveRows(gaps, rows, [&](std::size_t from, std::size_t to) {
            h->MoveData(column + from * size, column + to * size);
            h->DestroyData(column + from * size);
        });
        archetype.capacities[id] -= gaps.size() * size;
    }
    std::vector<unsigned>& ids = archetype.entities;
    shiftLiveRows(gaps, rows, [&](std::size_t from, std::size_t to) {
        ids[to] = ids[from];
        entities[ids[to]].row = to;
    });
    ids.resize(rows - gaps.size());
    gaps.clear();
}

void ECS::closeAllGaps() {
    for (Archetype* archetype : archetypes) closeGaps(*archetype);
}

// Moves the entity into `destination`: the components both archetypes hold
// move over, the one only the destination holds is built with `builder`, and
// any only the source holds is destroyed. Returns the built one, if any.
void* ECS::relocate(unsigned entity, EntityRecord& record, Archetype* destination, const Builder* builder) {
    Archetype* source = record.archetype;
    structureChanged();
    closeGaps(*destination);  // rows enter only behind live ones
    const std::uint64_t sourceRow = record.row;
    const std::vector<unsigned>& signature = destination->signature;
    const std::size_t row = destination->entities.size();
    void* built = nullptr;
    for (unsigned id = 0; id < signature.size(); ++id) {
        if (!signature[id]) continue;
        growColumn(*destination, id, row);
        ComponentBase* h = handler(id);
        unsigned char* slot = destination->columns[id] + row * sizesById[id];
        if (source && source->has(id)) {
            unsigned char* from = source->columns[id] + sourceRow * sizesById[id];
            h->MoveData(from, slot);
            h->DestroyData(from);
        } else {
            assert(builder && "a component the entity lacks needs a builder");
            builder->build(slot, builder->context);
            built = slot;
        }
    }
    if (source) {
        for (unsigned id = 0; id < source->signature.size(); ++id) {
            if (source->signature[id] && !destination->has(id))
                handler(id)->DestroyData(source->columns[id] + sourceRow * sizesById[id]);
        }
        source->vacated.push_back(sourceRow);
        closeGaps(*source);
    }
    destination->entities.push_back(entity);
    record.archetype = destination;
    record.row = row;
    return built;
}

void ECS::keepAsTemplate(unsigned entity) {
    auto it = entities.find(entity);
    if (it == entities.end() || !it->second.archetype || it->second.archetype->templates) return;
    const BaseInfo* info = componentAt<BaseInfo>(it->second);
    if (!info || info->active || !isPrefabName(info->name) || info->tag == PERSISTONSCENECHANGE) return;
    relocate(entity, it->second, archetypeFor(it->second.archetype->signature, true), nullptr);
}

std::vector<std::string> ECS::getRegisteredComponentNames() {
    std::vector<std::string> names;
    for (auto& entry : componentHandlers)
        if (entry.second) names.push_back(entry.second->GetName());
    return names;
}

// ---- scripts ----------------------------------------------------------------

void ECS::attachScript(unsigned entity, const std::string& name, ScriptFactory factory) {
    NativeScriptComponent* scripts = GetComponent<NativeScriptComponent>(entity);
    if (!scripts) scripts = AddComponent<NativeScriptComponent>(entity);
    if (!scripts) return;
    ScriptInstance entry;
    entry.name = name;
    entry.factory = factory;
    entry.instance = factory();
    entry.instance->entity = entity;
    entry.pendingStart = true;
    scripts->Scripts.push_back(entry);
}

void ECS::registerLike(const ECS& model) {
    assert(&model != this && "a store is registered like another one");
    for (const auto& registration : model.registrations) registration(*this);
}

void ECS::addScript(unsigned entity, std::string name) {
    auto adder = scriptAdders.find(name);
    if (adder != scriptAdders.end()) adder->second(entity);
}

void ECS::rebindScripts(unsigned entity) {
    NativeScriptComponent* scripts = GetComponent<NativeScriptComponent>(entity);
    if (!scripts) return;
    std::vector<std::string> missing;
    for (const ScriptInstance& entry : scripts->Scripts)
        if (!entry.instance) missing.push_back(entry.name);
    if (missing.empty()) return;
    auto& list = scripts->Scripts;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](const ScriptInstance& e) { return e.instance == nullptr; }),
               list.end());
    for (const std::string& name : missing) addScript(entity, name);
}

// ---- queries ----------------------------------------------------------------

std::vector<unsigned> ECS::getAllEntities() {
    std::vector<unsigned> ids;
    ids.reserve(entities.size());
    for (const auto& entry : entities) ids.push_back(entry.first);
    return ids;
}

bool ECS::hasAll(const Archetype& archetype, const unsigned* ids, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!archetype.has(ids[i])) return false;
    return true;
}

bool ECS::takesPart(const Archetype& archetype, std::size_t row, bool wantActive) {
    const BaseInfo* info = rowOf<BaseInfo>(archetype, row);
    if (!info) return wantActive;
    return info->active == wantActive && !isPrefabName(info->name);
}

bool ECS::keptByScriptQuery(const Archetype& archetype, std::size_t row) {
    const BaseInfo* info = rowOf<BaseInfo>(archetype, row);
    if (!info || info->tag == PERSISTONSCENECHANGE) return true;
    return info->active && !isPrefabName(info->name);
}

// The archetype's vacated rows, put in ascending order (their order is
// otherwise of no account).
const std::vector<std::uint64_t>& ECS::sortedGaps(Archetype& archetype) {
    std::vector<std::uint64_t>& gaps = archetype.vacated;
    if (!std::is_sorted(gaps.begin(), gaps.end())) std::sort(gaps.begin(), gaps.end());
    return gaps;
}

int ECS::findEntityByName(const std::string& name) {
    for (unsigned id : GetEntitiesWith<BaseInfo>())
        if (GetComponent<BaseInfo>(id)->name == name) return static_cast<int>(id);
    return -1;
}

// ---- systems ----------------------------------------------------------------

// A system that skips inactive entities (it takes BaseInfo) passes over the
// archetypes of templates, whose entities are all inactive.
void ECS::runSystem(SystemBase& system, float dt) {
    const std::vector<unsigned> signature = system.GetSignature();
    const bool skipsInactive =
        std::find(signature.begin(), signature.end(), GetTypeId<BaseInfo>()) != signature.end();
    const std::size_t count = archetypes.size();  // archetypes made meanwhile wait for the next run
    for (std::size_t i = 0; i < count; ++i) {
        Archetype* archetype = archetypes[i];
        if (skipsInactive && archetype->templates) continue;
        closeGaps(*archetype);
        if (hasAll(*archetype, signature.data(), signature.size())) system.Execute(dt, archetype);
    }
}

void ECS::RunSystems(std::uint8_t layer, float dt) {
    auto it = systems.find(layer);
    if (it == systems.end()) return;
    for (std::size_t i = 0; i < it->second.size(); ++i) runSystem(*it->second[i], dt);
}

void ECS::RunFixedUpdate(float step) {
    for (unsigned id : GetEntitiesWith<BaseInfo, NativeScriptComponent>()) {
        const BaseInfo* info = GetComponent<BaseInfo>(id);
        if (!info || !info->active) continue;  // deactivated earlier in this pass
        callScripts(id, [step](ScriptableEntity& script) { script.onFixedUpdate(step); });
    }
    auto it = fixedSystems.find(0);
    if (it == fixedSystems.end()) return;
    for (std::size_t i = 0; i < it->second.size(); ++i) runSystem(*it->second[i], step);
}
