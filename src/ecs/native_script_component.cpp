// Ownership of the script objects listed by a NativeScriptComponent.
#include "ecs/native_script_component.h"

#include <utility>

// The source is cleared explicitly, since a moved-from vector is only valid, not empty; its
// destructor then deletes nothing.
NativeScriptComponent::NativeScriptComponent(NativeScriptComponent&& other) noexcept
    : Scripts(std::move(other.Scripts)) {
    other.Scripts.clear();
}

NativeScriptComponent& NativeScriptComponent::operator=(NativeScriptComponent&& other) noexcept {
    // Without this check a self-move would delete the objects and keep an empty list.
    if (this != &other) {
        // The objects this component owned are deleted first, or they would be left with no owner.
        deleteScripts();
        Scripts = std::move(other.Scripts);
        other.Scripts.clear();
    }
    return *this;
}

NativeScriptComponent::~NativeScriptComponent() { deleteScripts(); }

void NativeScriptComponent::deleteScripts() {
    for (ScriptInstance& entry : Scripts) {
        delete entry.instance;
        entry.instance = nullptr;
    }
    Scripts.clear();
}

ScriptableEntity* NativeScriptComponent::getScript(std::string name) {
    for (const ScriptInstance& entry : Scripts)
        if (entry.name == name) return entry.instance;
    return nullptr;
}
