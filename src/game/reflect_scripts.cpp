// Registration of the 15 game scripts whose fields scene files store and the
// inspector edits. The other scripts have no reflected field. Note the types:
// "CameraController" "currentRound" is the camera's default zoom (a float),
// and the level mechanisms register "selected" as a float.
#include "game/game_reflection.h"



#include "game/camera_controller.h"
#include "game/confirm_dialog_scripts.h"
#include "game/level_mechanism_scripts.h"
#include "game/level_select_script.h"
#include "game/menu_scripts.h"
#include "game/pause_button_manager.h"
#include "game/round_manager.h"
#include "game/spawner_scripts.h"
#include "game/test_scripts.h"

#include <rttr/registration>

namespace {

void registerManagerScripts() {
    using rttr::registration;

    registration::class_<SpawnerScript>("SpawnerScript")
        .property("spawnPlayer", &SpawnerScript::spawnPlayer)
        .property("playerIndex", &SpawnerScript::playerIndex)
        .property("folder", &SpawnerScript::folder);
    registration::class_<RoundManager>("RoundManager")
        .property("currentRound", &RoundManager::currentRound)
        .property("currentLeader", &RoundManager::currentLeader)
        .property("maxWins", &RoundManager::maxWins);
    registration::class_<CameraController>("CameraController")
        .property("currentRound", &CameraController::defaultZoom);
    registration::class_<MenuButtonManager>("MenuButtonManager")
        .property("selected", &MenuButtonManager::selected)
        .property("posSel1", &MenuButtonManager::posSel1)
        .property("posSel2", &MenuButtonManager::posSel2)
        .property("posSel3", &MenuButtonManager::posSel3)
        .property("posSel4", &MenuButtonManager::posSel4)
        .property("posSel5", &MenuButtonManager::posSel5);
    registration::class_<LevelSelectScript>("LevelSelectScript")
        .property("selected", &LevelSelectScript::selected);
}

void registerMechanismScripts() {
    using rttr::registration;

    registration::class_<LooseBoxScript>("LooseBoxScript")
        .property("selected", &LooseBoxScript::selected)
        .property("startX", &LooseBoxScript::startX)
        .property("startY", &LooseBoxScript::startY);
    registration::class_<SeeSawScript>("SeeSawScript")
        .property("selected", &SeeSawScript::selected)
        .property("startX", &SeeSawScript::startX)
        .property("startY", &SeeSawScript::startY);
    registration::class_<PinwheelScript>("PinwheelScript")
        .property("selected", &PinwheelScript::selected);
    registration::class_<ParallaxScript>("ParallaxScript")
        .property("x", &ParallaxScript::x)
        .property("y", &ParallaxScript::y)
        .property("parallax", &ParallaxScript::parallax);
}

// A confirm dialog's field is its base's: named as a member of the dialog's
// own class, so the reflection reads it from an object of that class.
template <class Dialog>
void registerConfirmDialog(const char* name) {
    int Dialog::*selected = &Dialog::selected;
    rttr::registration::class_<Dialog>(name).property("selected", selected);
}

void registerDialogScripts() {
    using rttr::registration;

    registration::class_<PauseButtonManager>("PauseButtonManager")
        .property("selected", &PauseButtonManager::selected);
    registerConfirmDialog<QuitButtonManager>("QuitButtonManager");
    registerConfirmDialog<MenuConfirmManager>("MenuConfirmManager");
    registerConfirmDialog<ForfeitConfirmManager>("ForfeitConfirmManager");
    registration::class_<ExtraTestScript>("ExtraTestScript")
        .property("testInt", &ExtraTestScript::testInt);
    registration::class_<CrownScript>("CrownScript")
        .property("winner", &CrownScript::winner);
}

} // namespace

void registerScriptTypes() {
    registerManagerScripts();
    registerMechanismScripts();
    registerDialogScripts();
}
