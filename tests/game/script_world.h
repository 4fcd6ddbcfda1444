// The damage, camera and round tests' view of the test world: the world
// itself plus helpers that build players and fists as the prefabs do. Scripts are driven by
// calling their hooks directly or through the world's frames.
#pragma once

#include <string>

#include "ecs/vector2d.h"
#include "game/player_controller.h"
#include "game/test_world.h"

class ScriptWorld : public TestWorld {
protected:
    // An entity with a BaseInfo of this name and a Transform at `at`.
    unsigned entityAt(const std::string& name, Vector2D at);
    // A player as the prefab makes it (controller, body, box collider,
    // texture, emitter, sixteen sounds, health text) with no script.
    unsigned player(const std::string& name, Vector2D at);
    // The player's fist, grouped with it.
    unsigned fistOf(unsigned player, const std::string& name);
    // Attaches the script registered under `name` and returns it.
    template <class T>
    T* attach(unsigned entity, const std::string& name) {
        ecs.addScript(entity, name);
        return script<T>(entity, name);
    }
    PlayerController& controller(unsigned entity) { return *ecs.GetComponent<PlayerController>(entity); }
};
