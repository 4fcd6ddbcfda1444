// Systems: a pass over every archetype that holds a fixed list of component
// types. The action receives the time step, the archetype's entity list and
// one array per type of Cs (in list order, indexed like the entity list).
// The arrays go stale when an entity enters or leaves the archetype, so an
// action that calls hooks must fetch rows again afterwards. The store keeps
// plain pointers to systems and never owns or deletes them.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "ecs/ecs.h"

class SystemBase {
public:
    virtual ~SystemBase() {}
    // The component type ids of the system, ascending.
    virtual std::vector<unsigned> GetSignature() = 0;
    // Runs the action on one archetype; throws std::runtime_error when the
    // archetype lacks one of the types.
    virtual void Execute(float dt, Archetype* archetype) = 0;
};

template <typename... Cs>
class System : public SystemBase {
public:
    using Action = std::function<void(float, const std::vector<unsigned>&, Cs*...)>;

    explicit System(ECS* owner = &ecs) : store(owner) {}

    void setAction(Action newAction) {
        action = std::move(newAction);
        hasAction = true;
    }

    std::vector<unsigned> GetSignature() override {
        std::vector<unsigned> ids{ECS::GetTypeId<Cs>()...};
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void Execute(float dt, Archetype* archetype) override {
        if (!hasAction) return;
        std::tuple<Cs*...> arrays{column<Cs>(*archetype)...};
        std::apply([&](Cs*... columns) { action(dt, archetype->entities, columns...); }, arrays);
    }

    ECS* store;
    Action action;
    bool hasAction = false;

private:
    template <typename C>
    static C* column(Archetype& archetype) {
        const unsigned id = ECS::GetTypeId<C>();
        if (!archetype.has(id))
            throw std::runtime_error("System was executed against an incorrect Archetype");
        return reinterpret_cast<C*>(archetype.columns[id]);
    }
};
