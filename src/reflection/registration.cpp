// Runs the reflection registration during static initialisation.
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
struct ReflectionRegistrar {
    ReflectionRegistrar() { registerReflection(); }
};
// A namespace-scope object, so its constructor runs registerReflection once during static
// initialisation, before main starts.
const ReflectionRegistrar reflectionRegistrar;
} // namespace
