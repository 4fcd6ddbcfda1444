// The entity-component store: the one global `ecs`, plus any store a test
// builds for itself. Entities are ids from nextEntityId (starting at 1, never
// reused; 0xFFFFFFFF means "no entity"). Components live in archetypes, one raw
// byte column per type, handled by the registered ComponentBase handlers.
// Entities are kept in ascending id order, which is the order of every query.
// Prefab templates (keepAsTemplate) live in archetypes of their own, which the
// queries and the passes that skip inactive entities never walk.
// A component pointer stays valid only until an entity enters or leaves that
// archetype: fetch it for one operation and never keep it across a hook.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <rttr/type>

#include "ecs/archetype.h"
#include "ecs/base_info.h"
#include "ecs/component_handler.h"
#include "ecs/ecs_state.h"
#include "ecs/group_lists.h"
#include "ecs/native_script_component.h"
#include "ecs/scriptable_entity.h"
#include "ecs/transform.h"
#include "ecs/vector2d.h"

class SystemBase;

constexpr unsigned NO_ENTITY = 0xFFFFFFFFu;

using InstanceByEntity = std::function<rttr::instance(const unsigned&)>;
using ActionByEntity = std::function<void(const unsigned&)>;

class ECS {
public:
    std::unordered_map<std::string, InstanceByEntity> componentGetters;
    std::unordered_map<std::string, InstanceByEntity> componentAdders;
    std::unordered_map<std::string, InstanceByEntity> scriptGetters;
    std::unordered_map<std::string, ActionByEntity> componentRemovers;
    std::vector<unsigned> destroyQueue;
    std::unordered_map<std::string, ActionByEntity> scriptAdders;
    std::vector<unsigned> prefabEntities;
    GroupLists groups;
    int componentCount = 0;
    std::map<unsigned, EntityRecord> entities;  // ascending ids
    std::vector<Archetype*> archetypes;
    unsigned nextEntityId = 1;
    int nextGroupId = 1;
    std::unordered_map<std::uint8_t, std::vector<SystemBase*>> systems;
    std::unordered_map<std::uint8_t, std::vector<SystemBase*>> fixedSystems;
    std::map<unsigned, ComponentBase*> componentHandlers;
    // Run on every new clone after its components and scripts are copied, in
    // name order; a subsystem registers under its own name what a fresh copy
    // of its component needs (the physics side resets the rigid body).
    std::map<std::string, ActionByEntity> cloneHooks;

    ECS() = default;
    ~ECS();
    ECS(const ECS&) = delete;
    ECS& operator=(const ECS&) = delete;

    // ---- type ids and lookup -------------------------------------------
    template <typename T>
    static unsigned GetTypeId() {
        static const unsigned id = componentTypeCounter++;
        return id;
    }

    template <typename T>
    T* GetComponent(const unsigned& entity) {
        auto it = entities.find(entity);
        return it == entities.end() ? nullptr : componentAt<T>(it->second);
    }

    // The ordinary archetype of this signature, never one of templates.
    Archetype* FindOrCreateArchetype(const std::vector<unsigned>& signature);

    // ---- adding and removing components ----------------------------------
    // Null when the entity already has a T, or when the id is 0 or NO_ENTITY.
    template <typename T>
    T* AddComponent(const unsigned& entity) {
        return addBuilt<T>(entity, [](T&) {});
    }
    // Texture with the given texture index.
    template <typename T>
    T* AddComponent(const unsigned& entity, const int& textureIndex) {
        return addBuilt<T>(entity, [&](T& t) { t.textureID = textureIndex; });
    }
    // PolygonCollider as a box of the given full size.
    template <typename T>
    T* AddComponent(const unsigned& entity, const Vector2D& boxSize) {
        return addBuilt<T>(entity, [&](T& c) { c.setBox(boxSize.x * 0.5f, boxSize.y * 0.5f); });
    }
    // Transform with the given placement; the rotation is a whole number.
    template <typename T>
    T* AddComponent(const unsigned& entity, const Vector2D& position, const Vector2D& size,
                    const int& rotation) {
        static_assert(std::is_same<T, Transform>::value, "placement form is for Transform");
        return addBuilt<T>(entity, [&](T& t) {
            t.position = position;
            t.size = size;
            t.rotation = static_cast<float>(rotation);
        });
    }
    // BaseInfo with the given name and the kind DEFAULT.
    template <typename T>
    T* AddComponent(const unsigned& entity, const std::string& name) {
        static_assert(std::is_same<T, BaseInfo>::value, "named form is for BaseInfo");
        return addBuilt<T>(entity, [&](T& b) {
            b.name = name;
            b.tag = DEFAULT;
        });
    }

    template <typename T>
    void RemoveComponent(const unsigned& entity) {
        auto it = entities.find(entity);
        if (it == entities.end() || !it->second.archetype) return;
        const unsigned id = GetTypeId<T>();
        if (!it->second.archetype->has(id)) return;
        relocate(entity, it->second, neighbour(it->second.archetype, id, false), nullptr);
    }

    // ---- registration by name ---------------------------------------------
    template <typename T>
    void RegisterComponent(std::string name) {
        componentGetters[name] = [this](const unsigned& e) { return instanceOf(GetComponent<T>(e)); };
        componentAdders[name] = [this](const unsigned& e) { return instanceOf(AddComponent<T>(e)); };
        componentRemovers[name] = [this](const unsigned& e) { RemoveComponent<T>(e); };
        registrations.push_back([name](ECS& store) { store.RegisterComponent<T>(name); });
        const unsigned id = GetTypeId<T>();
        if (componentHandlers.count(id)) return;
        ComponentBase* handler = new Component<T>();
        handler->SetName(name);
        addHandler(id, handler);
    }

    std::vector<std::string> getRegisteredComponentNames();

    // ---- scripts ------------------------------------------------------------
    template <typename T>
    void RegisterScript(std::string name) {
        scriptGetters[name] = [this, name](const unsigned& e) {
            NativeScriptComponent* scripts = GetComponent<NativeScriptComponent>(e);
            if (!scripts) return rttr::instance();
            return instanceOf(dynamic_cast<T*>(scripts->getScript(name)));
        };
        scriptAdders[name] = [this, name](const unsigned& e) { attachScript(e, name, &CreateScript<T>); };
        registrations.push_back([name](ECS& store) { store.RegisterScript<T>(name); });
    }

    // Registers on this store every component type and script `model` has
    // registered, in its order: a scratch store that reads entities as the
    // model would, without touching it.
    void registerLike(const ECS& model);

    void addScript(unsigned entity, std::string name);
    void rebindScripts(unsigned entity);

    // Calls `hook(script)` on every script object of the entity, in list
    // order, over the entries present when the walk begins. The list is
    // fetched again before each call after a hook changed the store's
    // structure, so hooks may change the store.
    template <typename F>
    void callScripts(unsigned entity, F&& hook) {
        callScripts(entity, GetComponent<NativeScriptComponent>(entity), hook);
    }
    // The same from the entity's list as the caller holds it, fetched since
    // the structure last changed (null: the entity has none).
    template <typename F>
    void callScripts(unsigned entity, NativeScriptComponent* scripts, F&& hook) {
        if (!scripts) return;
        const std::size_t count = scripts->Scripts.size();
        std::uint64_t fetchedAt = structureVersion_;
        for (std::size_t k = 0; k < count; ++k) {
            if (structureVersion_ != fetchedAt) {
                scripts = GetComponent<NativeScriptComponent>(entity);
                fetchedAt = structureVersion_;
            }
            if (!scripts || k >= scripts->Scripts.size()) return;
            if (ScriptableEntity* script = scripts->Scripts[k].instance) hook(*script);
        }
    }

    // ---- queries (ascending id order) ---------------------------------------
    // Every entity, templates included.
    std::vector<unsigned> getAllEntities();

    // Entities with every type of Ts whose active flag equals wantActive,
    // less prefab templates. An entity without BaseInfo counts as active.
    // Walks the archetypes that hold the types, not the whole entity table.
    template <typename... Ts>
    std::vector<unsigned> GetEntitiesWith(bool wantActive = true) {
        const std::array<unsigned, sizeof...(Ts)> ids{{GetTypeId<Ts>()...}};
        return collect(ids.data(), ids.size(), [&](const Archetype& archetype, std::size_t row) {
            return takesPart(archetype, row, wantActive);
        });
    }

    template <typename... Ts>
    std::vector<unsigned> GetInactiveEntitiesWith() {
        return GetEntitiesWith<Ts...>(false);
    }

    // Calls visit(archetype) for every ordinary archetype (never one of
    // templates) holding each type of Ts, its rows closed up, in the order
    // the archetypes were made. Rows run in the archetype's own order, not by
    // id; inactive entities are among them. Read a row's components through
    // column<T>.
    template <typename... Ts, typename Visit>
    void forEachArchetypeWith(Visit&& visit) {
        const std::array<unsigned, sizeof...(Ts)> ids{{GetTypeId<Ts>()...}};
        for (std::size_t i = 0; i < archetypes.size(); ++i) {
            Archetype* archetype = archetypes[i];
            if (archetype->templates || !hasAll(*archetype, ids.data(), ids.size())) continue;
            closeGaps(*archetype);
            visit(*archetype);
        }
    }
    // The archetype's column of T (row r at [r]), or null when it has no T.
    template <typename T>
    static T* column(Archetype& archetype) {
        const unsigned id = GetTypeId<T>();
        return archetype.has(id) ? reinterpret_cast<T*>(archetype.columns[id]) : nullptr;
    }
    // Changed whenever component data moves: an entity enters or leaves an
    // archetype, rows close up, archetypes are deleted. A component pointer
    // stays valid for as long as this number does not change; no other store
    // of the process ever has the same number.
    std::uint64_t structureVersion() const { return structureVersion_; }

    // Entities holding a script object of class T (or derived); kept when
    // active and not a prefab template, and always when PERSISTONSCENECHANGE.
    template <typename T>
    std::vector<unsigned> GetEntitiesWithScript() {
        const unsigned ids[] = {GetTypeId<NativeScriptComponent>()};
        return collect(ids, 1, [&](const Archetype& archetype, std::size_t row) {
            return holdsScript<T>(*rowOf<NativeScriptComponent>(archetype, row)) &&
                   keptByScriptQuery(archetype, row);
        });
    }

    // First active, non-template entity with exactly this name, or -1.
    int findEntityByName(const std::string& name);

    // ---- entity life --------------------------------------------------------
    unsigned createEntity(const std::string& name);
    // A working copy of a live entity with a BaseInfo; NO_ENTITY (-1) and
    // nothing made when `source` is not one. The copy of a prefab template
    // is named as the prefab was asked for: the template's name less the
    // "PREFAB" the loader appended at its end. A copy of any other entity
    // keeps its name, whatever it holds.
    unsigned cloneEntity(unsigned source);
    // One of the prefab templates (prefabEntities).
    bool isTemplate(unsigned entity) const;
    // The name cloneEntity gives a copy of `source` ("" when it has no BaseInfo).
    std::string cloneName(unsigned source);
    void groupEntities(const unsigned& a, const unsigned& b);
    // Destroys every queued entity, in queue order, with the result of
    // destroyNow on each in turn (each onDestroy sees the entities queued
    // before it gone, those after it live; one queued twice goes once), then
    // takes them off the queue; ids queued meanwhile wait for the next flush.
    // Each archetype closes its rows' gaps, and each group's list takes its
    // departed members out, in one pass, however many left it.
    void flushDestroyQueue();
    // Destroys one entity at once, the way the queue's flush does (an active
    // entity's scripts get onDestroy, it leaves its group); the queue is not
    // touched. An id that names no live entity is passed over.
    void destroyNow(unsigned entity);
    // Deletes every archetype and the moves remembered between them, as in a
    // new store. Only for a store without entities (asserted).
    void forgetArchetypes();
    std::vector<std::string> getComponentNames(const unsigned& entity);
    bool isLive(unsigned entity) const;
    // Moves a prefab template (a live entity whose BaseInfo is inactive, named
    // with "PREFAB" and not PERSISTONSCENECHANGE) to an archetype of templates,
    // which the queries and the passes that skip inactive entities never walk;
    // anything else stays where it is. A template must stay inactive and so
    // named while it lives: activated, it would still be passed over.
    void keepAsTemplate(unsigned entity);

    // ---- systems --------------------------------------------------------------
    void RunSystems(std::uint8_t layer, float dt);
    void RunFixedUpdate(float step);

private:
    struct Builder {
        void (*build)(void* slot, const void* context);
        const void* context;
    };

    template <typename T>
    T* componentAt(const EntityRecord& record) {
        const unsigned id = GetTypeId<T>();
        if (!record.archetype || !record.archetype->has(id)) return nullptr;
        return reinterpret_cast<T*>(record.archetype->columns[id] + record.row * sizeof(T));
    }

    template <typename T, typename Init>
    T* addBuilt(const unsigned& entity, const Init& init) {
        if (entity == 0 || entity == NO_ENTITY) return nullptr;
        const unsigned id = GetTypeId<T>();
        assert(componentHandlers.count(id) && "component type used before registration");
        EntityRecord& record = recordOf(entity);
        if (record.archetype && record.archetype->has(id)) return nullptr;
        Builder builder{[](void* slot, const void* context) {
                            T* value = new (slot) T();
                            (*static_cast<const Init*>(context))(*value);
                        },
                        &init};
        return static_cast<T*>(relocate(entity, record, neighbour(record.archetype, id, true), &builder));
    }

    // Component T of the archetype's row; null when the archetype lacks T.
    template <typename T>
    static const T* rowOf(const Archetype& archetype, std::size_t row) {
        const unsigned id = GetTypeId<T>();
        if (!archetype.has(id)) return nullptr;
        return reinterpret_cast<const T*>(archetype.columns[id] + row * sizeof(T));
    }

    // The entities of the ordinary archetypes that hold every type of `ids`
    // for whose row keep(archetype, row) holds, in ascending id order; the
    // rows a destroy batch has vacated are passed over.
    template <typename Keep>
    std::vector<unsigned> collect(const unsigned* ids, std::size_t count, const Keep& keep) {
        std::vector<unsigned> result;
        for (Archetype* archetype : archetypes) {
            if (archetype->templates || !hasAll(*archetype, ids, count)) continue;
            const std::vector<std::uint64_t>& gaps = sortedGaps(*archetype);
            std::size_t gap = 0;
            for (std::size_t row = 0; row < archetype->entities.size(); ++row) {
                if (gap < gaps.size() && gaps[gap] == row) ++gap;
                else if (keep(*archetype, row)) result.push_back(archetype->entities[row]);
            }
        }
        if (!std::is_sorted(result.begin(), result.end())) std::sort(result.begin(), result.end());
        return result;
    }

    template <typename T>
    static rttr::instance instanceOf(T* object) {
        return object ? rttr::instance(*object) : rttr::instance();
    }

    template <typename T>
    static bool holdsScript(const NativeScriptComponent& scripts) {
        for (const ScriptInstance& entry : scripts.Scripts)
            if (dynamic_cast<T*>(entry.instance)) return true;
        return false;
    }

    static bool hasAll(const Archetype& archetype, const unsigned* ids, std::size_t count);
    static bool takesPart(const Archetype& archetype, std::size_t row, bool wantActive);
    static bool keptByScriptQuery(const Archetype& archetype, std::size_t row);
    static const std::vector<std::uint64_t>& sortedGaps(Archetype& archetype);
    void addHandler(unsigned id, ComponentBase* handler);
    ComponentBase* handler(unsigned id) const;
    EntityRecord& recordOf(unsigned entity);
    Archetype* archetypeFor(const std::vector<unsigned>& signature, bool templates);
    Archetype* neighbour(Archetype* source, unsigned typeId, bool adding);
    void* relocate(unsigned entity, EntityRecord& record, Archetype* destination, const Builder* builder);
    void growColumn(Archetype& archetype, unsigned typeId, std::size_t rows);
    void closeGaps(Archetype& archetype);
    void closeAllGaps();
    using RecordAt = std::map<unsigned, EntityRecord>::iterator;
    RecordAt vacate(RecordAt entity);
    void retire(unsigned entity, RecordAt& next);
    void settle();
    void dropTreated(const std::vector<unsigned>& batch);
    void deleteArchetypes();
    void attachScript(unsigned entity, const std::string& name, ScriptFactory factory);
    void runSystem(SystemBase& system, float dt);
    void runScriptsOnDestroy(unsigned entity);
    static void copyProperties(const rttr::instance& source, const rttr::instance& destination);

    // Each RegisterComponent and RegisterScript call, to be made again on
    // another store (registerLike).
    std::vector<std::function<void(ECS&)>> registrations;
    unsigned signatureLength = 0;  // one past the largest registered type id
    std::uint64_t structureVersion_ = ++structureVersionCounter;
    void structureChanged() { structureVersion_ = ++structureVersionCounter; }
    // Handlers and element sizes by type id (null and 0 where none), copies of
    // what componentHandlers holds, for the moves' inner loops.
    std::vector<ComponentBase*> handlersById;
    std::vector<std::size_t> sizesById;
    // Where adding (index 2 * id + 1) or removing (2 * id) a type takes an
    // entity of an archetype (the null key: of no archetype yet); filled on
    // first use from FindOrCreateArchetype. An archetype is never changed
    // while it exists, so an entry stays right until the signature length
    // changes or forgetArchetypes deletes the archetypes; both clear the table.
    std::unordered_map<const Archetype*, std::vector<Archetype*>> neighbours;
    // The last move looked up per slot of that table, tried before it: an
    // entity being built takes the same steps as the one before it.
    struct Move {
        const Archetype* source = nullptr;
        Archetype* destination = nullptr;
    };
    std::vector<Move> lastMoves;
};

// The runners of the global store: a layer of ECS::systems, and the
// fixed-step script pass plus fixed layer 0 with the given fixed step.
void RunSystems(std::uint8_t layer, float dt);
void RunFixedUpdate(float step);
