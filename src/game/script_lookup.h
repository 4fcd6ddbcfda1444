// Finding a script object of a given class on an entity by its registered
// name. The pointer is valid for the current call only, like a component.
#pragma once

#include "ecs/ecs.h"

template <class T>
T* scriptOf(unsigned entity, const char* name) {
    NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(entity);
    return scripts ? dynamic_cast<T*>(scripts->getScript(name)) : nullptr;
}
