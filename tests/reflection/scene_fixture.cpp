// Definitions of the scene file test fixture.
#include "scene_fixture.h"

#include "app/app_state.h"
#include "audio/audio_component.h"
#include "game/menu_button.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"
#include "game/random_spawner.h"
#include "game/register_scripts.h"
#include "logic/logic.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"
#include "support/temp_folder.h"

#include <rttr/registration>

#include <cstdlib>
#include <filesystem>

// Registers SceneTestScript's three fields with RTTR, so the scene loader can read "count",
// "speed" and "values" from a script entry. PlainTestScript gets no registration here, which is
// why any member given to it names no property.
RTTR_REGISTRATION {
    rttr::registration::class_<SceneTestScript>("SceneTestScript")
        .property("count", &SceneTestScript::count)
        .property("speed", &SceneTestScript::speed)
        .property("values", &SceneTestScript::values);
}

namespace {

// The global store and this static flag last for the whole process, so every type is registered on
// the first SetUp only. Later tests reuse those registrations instead of registering the same
// names again.
void registerStoreOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    ecs.RegisterComponent<Transform>("Transform");
    ecs.RegisterComponent<BaseInfo>("BaseInfo");
    ecs.RegisterComponent<ParticleEmitter>("ParticleEmitter");
    ecs.RegisterComponent<EmoteEmitter>("EmoteEmitter");
    ecs.RegisterComponent<RigidBody>("RigidBody");
    ecs.RegisterComponent<Audio>("Audio");
    ecs.RegisterComponent<CircleCollider>("CircleCollider");
    ecs.RegisterComponent<PolygonCollider>("PolygonCollider");
    ecs.RegisterComponent<Texture>("Texture");
    ecs.RegisterComponent<PlayerController>("PlayerController");
    ecs.RegisterComponent<PlayerFist>("PlayerFist");
    ecs.RegisterComponent<Animation>("Animation");
    ecs.RegisterComponent<Logic>("Logic");
    ecs.RegisterComponent<TextComponent>("TextComponent");
    ecs.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
    ecs.RegisterComponent<MenuButton>("MenuButton");
    ecs.RegisterComponent<MovementZoneComponent>("MovementZoneComponent");
    ecs.RegisterComponent<RandomSpawner>("RandomSpawner");
    ecs.RegisterComponent<PowerupComponent>("PowerupComponent");
    ecs.RegisterScript<SceneTestScript>("SceneTestScript");
    ecs.RegisterScript<PlainTestScript>("PlainTestScript");
    registerGameScripts();
}

} // namespace

// Registration runs before resetProcessState so the reset works on a store that knows every
// component. The texture table maps Box, Player and Crown to 0, 1 and 2, and the tests depend on
// these numbers; for example, "Player" reads as textureID 1 and "Crown" as 2.
void SceneFileTest::SetUp() {
    registerStoreOnce();
    resetProcessState();
    auto& names = getRenderer().textureIDs;
    names.clear();
    names["Box"] = 0;
    names["Player"] = 1;
    names["Crown"] = 2;

    // The old working directory is kept so TearDown can return to it. After the change below, the
    // loader's relative "bin/content/" paths resolve inside the fresh temporary folder.
    previousDirectory = std::filesystem::current_path().string();
    workDirectory = support::makeTempFolder("scene_test_").string();
    ASSERT_FALSE(workDirectory.empty());
    std::filesystem::create_directories(std::filesystem::path(workDirectory) / "bin" / "content");
    std::filesystem::current_path(workDirectory);
    editor = std::make_unique<Editor>(static_cast<Engine*>(nullptr), nullptr);
}

// Undoes SetUp in reverse order: it clears the store and the texture names, leaves the folder,
// then deletes it.
void SceneFileTest::TearDown() {
    resetProcessState();
    getRenderer().textureIDs.clear();
    std::filesystem::current_path(previousDirectory);
    support::removeFolder(workDirectory);
}

// The id is taken by post-increment, so ids grow within a test and are never handed out twice. The
// entity gets only a BaseInfo carrying the name.
unsigned makeEntity(const std::string& name) {
    const unsigned id = ecs.nextEntityId++;
    ecs.AddComponent<BaseInfo>(id)->name = name;
    return id;
}
