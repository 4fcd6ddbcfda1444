// Definition of the store reset of the tests.
#include "support/store_reset.h"

#include "ecs/ecs.h"

namespace support {

void clearStore() {
    for (unsigned id : ecs.getAllEntities()) ecs.destroyQueue.push_back(id);
    ecs.flushDestroyQueue();
    ecs.groups.clear();
    ecs.prefabEntities.clear();
}

}  // namespace support
