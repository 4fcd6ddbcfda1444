// Shared fixture definitions of the entity-store tests.
#include "ecs_fixture.h"

#include "audio/audio_component.h"
#include "game/menu_button.h"
#include "game/movement_zone_component.h"
#include "game/player_controller.h"
#include "game/player_fist.h"
#include "game/powerup_component.h"
#include "game/random_spawner.h"
#include "logic/logic.h"
#include "physics/rigid_body.h"

int LifeCounter::live = 0;
int LifeCounter::constructed = 0;
std::vector<std::string> hookLog;

void registerTestComponents(ECS& store) {
    store.RegisterComponent<Transform>("Transform");
    store.RegisterComponent<BaseInfo>("BaseInfo");
    store.RegisterComponent<RigidBody>("RigidBody");
    store.RegisterComponent<Audio>("Audio");
    store.RegisterComponent<PlayerController>("PlayerController");
    store.RegisterComponent<PlayerFist>("PlayerFist");
    store.RegisterComponent<Logic>("Logic");
    store.RegisterComponent<NativeScriptComponent>("NativeScriptComponent");
    store.RegisterComponent<MenuButton>("MenuButton");
    store.RegisterComponent<MovementZoneComponent>("MovementZoneComponent");
    store.RegisterComponent<RandomSpawner>("RandomSpawner");
    store.RegisterComponent<PowerupComponent>("PowerupComponent");
    store.RegisterComponent<LifeCounter>("LifeCounter");
}
