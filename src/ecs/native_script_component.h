// The scripts attached to one entity. ScriptInstance is a plain record (copying
// it copies the pointer); NativeScriptComponent owns the script objects of its
// list: moving the component moves them with the list, and destroying it
// deletes the objects still listed, without calling any hook. Copying the
// component is not allowed, so no object ever has two owners.
#pragma once

#include <string>
#include <vector>

#include "ecs/scriptable_entity.h"

// The name the component is registered, reflected and stored in scene files
// under.
constexpr const char* kScriptListComponent = "NativeScriptComponent";

struct ScriptInstance {
    std::string name = "Unassigned Script";
    ScriptableEntity* instance = nullptr;
    ScriptFactory factory = nullptr;
    bool pendingStart = false;
};

struct NativeScriptComponent {
    std::vector<ScriptInstance> Scripts{};

    NativeScriptComponent() = default;
    NativeScriptComponent(NativeScriptComponent&& other) noexcept;
    NativeScriptComponent& operator=(NativeScriptComponent&& other) noexcept;
    NativeScriptComponent(const NativeScriptComponent&) = delete;
    NativeScriptComponent& operator=(const NativeScriptComponent&) = delete;
    ~NativeScriptComponent();

    // The object of the first entry named `name`; null when there is no such
    // entry or that first entry has no object.
    ScriptableEntity* getScript(std::string name);

private:
    void deleteScripts();
};
