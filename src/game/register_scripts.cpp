// Registration of the game's script classes with the entity store.
#include "game/register_scripts.h"

#include "ecs/ecs.h"

namespace {
struct StoreRegistrar {
    ECS& store;
    template <class T>
    void add(const char* name) {
        store.RegisterScript<T>(name);
    }
};
}  // namespace

void registerGameScripts() {
    StoreRegistrar registrar{ecs};
    forEachGameScript(registrar);
}
