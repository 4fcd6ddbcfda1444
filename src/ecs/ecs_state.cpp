// Definitions of the entity folder's process-wide state; see ecs_state.h.
#include "ecs/ecs_state.h"

#include "ecs/ecs.h"

unsigned componentTypeCounter = 0;

ECS ecs;

void resetEcsState() {
    for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    ecs.groups.clear();
    ecs.prefabEntities.clear();
}
