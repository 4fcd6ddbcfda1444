// A small world for the damage, camera and round tests: the store registered
// once and emptied around every test, the renderer's frame lists, view and
// post-processor, and the window's slow motion reset. Scripts are driven by
// calling their hooks directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ecs/ecs.h"
#include "physics/physics_world.h"
#include "game/player_controller.h"
#include "render/post_processor.h"
#include "ecs/vector2d.h"

class ScriptWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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
    template <class T>
    T* script(unsigned entity, const std::string& name) {
        NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(entity);
        return scripts ? dynamic_cast<T*>(scripts->getScript(name)) : nullptr;
    }
    PlayerController& controller(unsigned entity) { return *ecs.GetComponent<PlayerController>(entity); }

    std::unique_ptr<PostProcessor> post;
    PhysicsWorld physics;  // the game's physics world while a test runs
};
