// Runs the reflection registration during static initialisation.
#include "app/reflection_registration.h"

#include "game/game_reflection.h"
#include "logic/logic_reflection.h"
#include "reflection/registration.h"

void registerReflection() {
    registerCoreTypes();
    registerScriptTypes();
    registerPhysicsAudioTypes();
    registerRenderTypes();
    registerGameTypes();
    registerLogicTypes();
}

namespace {
// Constructing this object during static initialisation runs the registration before main, with no
// call needed anywhere else.
struct ReflectionRegistrar {
    ReflectionRegistrar() { registerReflection(); }
};
// The constant exists only for its constructor's effect; nothing reads it.
const ReflectionRegistrar reflectionRegistrar;
} // namespace
