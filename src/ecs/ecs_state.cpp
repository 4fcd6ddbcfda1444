// Definitions of the entity folder's process-wide state; see ecs_state.h.
#include "ecs/ecs_state.h"

#include "ecs/ecs.h"

unsigned componentTypeCounter = 0;

std::uint64_t structureVersionCounter = 0;

ECS ecs;

namespace {
// Destroy passes before the store gives up being emptied: a destroy hook may
// make entities (an explosion's effects), which the next pass takes.
constexpr int kEmptyingPasses = 4;
}  // namespace

void resetEcsState() {
    int pass = 0;
    do {
        for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
        ecs.flushDestroyQueue();
    } while (!ecs.entities.empty() && ++pass < kEmptyingPasses);
    ecs.groups.clear();
    ecs.prefabEntities.clear();
    // The store starts over as in a new process: systems walk archetypes in
    // the order they were made, and ids count from 1, so what a test sees
    // does not hang on the tests that ran before it.
    if (!ecs.entities.empty()) return;
    ecs.forgetArchetypes();
    ecs.nextEntityId = 1;
    ecs.nextGroupId = 1;
}
