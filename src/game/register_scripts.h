// The game's script catalogue: the 34 script classes with the names they are
// registered, saved and offered under, in registration order. Scene files,
// the editor and entity cloning find scripts by these names.
#pragma once

#include "game/camera_controller.h"
#include "game/confirm_dialog_scripts.h"
#include "game/endgame_manager.h"
#include "game/level_mechanism_scripts.h"
#include "game/level_select_script.h"
#include "game/menu_scripts.h"
#include "game/options_script.h"
#include "game/pause_button_manager.h"
#include "game/pickup_scripts.h"
#include "game/player_health_text_script.h"
#include "game/round_manager.h"
#include "game/screen_scripts.h"
#include "game/spawner_scripts.h"
#include "game/test_scripts.h"

// Calls `visitor.template add<T>(name)` for every script class, in order.
template <class Visitor>
void forEachGameScript(Visitor& visitor) {
    // Each quoted name is the key that scene files, the editor and entity cloning use to find the
    // script. Changing a string cuts existing scenes off from that class.
    visitor.template add<StubScript>("StubScript");
    visitor.template add<ExtraTestScript>("ExtraTestScript");
    // This is the damage script that turns fist hits and explosions into lost health.
    visitor.template add<PlayerHealthTextScript>("PlayerHealthTextScript");
    // The damage code locates the camera through the name "CameraController". Renaming it here
    // would stop the death focus without any error.
    visitor.template add<CameraController>("CameraController");
    visitor.template add<LooseBoxScript>("LooseBoxScript");
    visitor.template add<SeeSawScript>("SeeSawScript");
    visitor.template add<PinwheelScript>("PinwheelScript");
    visitor.template add<RotatingBoxScript>("RotatingBoxScript");
    // Explosions reach players through `onExplosion` on their damage script.
    visitor.template add<ExplodeScript>("ExplodeScript");
    visitor.template add<DestroyOnTimerScript>("DestroyOnTimerScript");
    visitor.template add<ButtonScript>("ButtonScript");
    visitor.template add<MenuCameraController>("MenuCameraController");
    visitor.template add<MenuButtonManager>("MenuButtonManager");
    visitor.template add<ControlsScript>("ControlsScript");
    visitor.template add<OptionsScript>("OptionsScript");
    visitor.template add<RoundManager>("RoundManager");
    visitor.template add<CreditsScript>("CreditsScript");
    visitor.template add<CrownScript>("CrownScript");
    visitor.template add<MovementZoneScript>("MovementZoneScript");
    visitor.template add<SpawnerScript>("SpawnerScript");
    visitor.template add<SpawnedEntityScript>("SpawnedEntityScript");
    visitor.template add<TitleSlamScript>("TitleSlamScript");
    visitor.template add<BoxScript>("BoxScript");
    visitor.template add<PowerupScript>("PowerupScript");
    visitor.template add<DeathEffectScript>("DeathEffectScript");
    visitor.template add<SpringScript>("SpringScript");
    visitor.template add<PauseButtonManager>("PauseButtonManager");
    // The three confirm dialogs share one base, and each one's `selected` is reflected per class
    // in reflect_scripts.cpp.
    visitor.template add<QuitButtonManager>("QuitButtonManager");
    visitor.template add<MenuConfirmManager>("MenuConfirmManager");
    visitor.template add<ForfeitConfirmManager>("ForfeitConfirmManager");
    visitor.template add<LevelSelectScript>("LevelSelectScript");
    visitor.template add<EndgameManager>("EndgameManager");
    visitor.template add<SplashScreenScript>("SplashScreenScript");
    // 34 classes are registered in all. A new script needs a line here, plus a reflection entry in
    // reflect_scripts.cpp if it has fields to save.
    visitor.template add<ParallaxScript>("ParallaxScript");
}

// Registers every script class with the entity store, in catalogue order.
void registerGameScripts();
