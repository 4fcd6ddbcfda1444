// Shared fixture definitions of the entity-store tests.
#include "ecs_fixture.h"

#include "app/init_ecs.h"

int LifeCounter::live = 0;
int LifeCounter::constructed = 0;
std::vector<std::string> hookLog;

namespace {
// The engine asks for the 19 type ids before anything else; so does this
// test program, whatever test runs first.
const bool canonicalTypeIds = [] {
    ECS store;
    registerEcsComponents(store);
    return true;
}();
}  // namespace

void registerTestComponents(ECS& store) {
    (void)canonicalTypeIds;
    registerEcsComponents(store);
    store.RegisterComponent<LifeCounter>("LifeCounter");
}
