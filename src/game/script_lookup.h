// Finding a script object of a given class on an entity by its registered
// name. The pointer is valid for the current call only, like a component.
#pragma once

#include "ecs/ecs.h"

template <class T>
T* scriptOf(unsigned entity, const char* name) {
    NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(entity);
    return scripts ? dynamic_cast<T*>(scripts->getScript(name)) : nullptr;
}

// The script of the first entity holding a script of class T (the way game
// code finds a singleton such as the game camera or the round manager), or
// null when there is none.
template <class T>
T* firstScriptOf(const char* name) {
    const std::vector<unsigned> found = ecs.GetEntitiesWithScript<T>();
    return found.empty() ? nullptr : scriptOf<T>(found.front(), name);
}
