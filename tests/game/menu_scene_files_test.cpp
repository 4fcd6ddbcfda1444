// The shipped menu scene files: the names their scripts look up and one menu
// camera each. (Their writer form is checked with every shipped scene.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/endgame_manager.h"
#include "game/menu_button.h"
#include "game/menu_scripts.h"
#include "menu_world.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

namespace {

struct SceneFile {
    const char* file;
    std::vector<std::string> names;
};

const SceneFile kScenes[] = {
    {"men2.json", {"Game", "Controls", "Options", "Credits", "Quit", "MenuManager", "Title"}},
    {"levelSelectScene.json",
     {"MountainBG", "zhtBG", "PyramidBG", "MountainCard", "zhtCard", "PyramidCard", "lsBoxOutline"}},
    {"credits.json", {"Credits"}},
    {"controls.json", {"Controls"}},
    {"WIPmenu.json", {"PauseManager", "PauseTitle"}},
    {"quitScene.json", {"QuitManager"}},
    {"menuConfirm.json", {"MenuConfirmManager"}},
    {"forfeitConfirm.json", {"ForfeitManager"}},
    {"options.json",
     {"ODFtext", "ODFcheck", "CVtext", "CVcheck", "SStext", "SScheck", "MVText", "MusicSliderValue", "SFXVtext",
      "SFXSliderValue", "Options"}},
};

class MenuSceneFiles : public MenuWorld {};

TEST_F(MenuSceneFiles, EachHoldsItsNamesAndOneMenuCamera) {
    for (const SceneFile& scene : kScenes) {
        clearStore();
        load(scene.file, "Menu");
        for (const std::string& name : scene.names) EXPECT_NE(ecs.findEntityByName(name), -1) << scene.file << ": " << name;
        EXPECT_EQ(ecs.GetEntitiesWithScript<MenuCameraController>().size(), 1u) << scene.file;
    }
}

TEST_F(MenuSceneFiles, TheMainMenuHasFiveCompleteButtonsAndOneManager) {
    load("men2.json", "Menu");
    for (const char* name : {"Game", "Controls", "Options", "Credits", "Quit"}) {
        const unsigned id = named(name);
        EXPECT_NE(ecs.GetComponent<Transform>(id), nullptr) << name;
        EXPECT_NE(ecs.GetComponent<TextComponent>(id), nullptr) << name;
        EXPECT_NE(ecs.GetComponent<ParticleEmitter>(id), nullptr) << name;
        EXPECT_NE(ecs.GetComponent<MenuButton>(id), nullptr) << name;
        const TextComponent* caption = ecs.GetComponent<TextComponent>(id);
        // The button code treats a caption with red and green both 0 as inverted.
        EXPECT_TRUE(caption->color.x > 0.0f || caption->color.y > 0.0f) << name;
    }
    EXPECT_EQ(ecs.GetEntitiesWithScript<MenuButtonManager>().size(), 1u);
    for (unsigned id : ecs.GetEntitiesWith<ParticleEmitter>())
        EXPECT_FALSE(ecs.GetComponent<ParticleEmitter>(id)->emitByDefault);
}

TEST_F(MenuSceneFiles, TheSplashEntityHasItsPictureAndNotice) {
    load("SplashScreen.json", "Splash");
    const unsigned splash = named("Splash");
    EXPECT_NE(ecs.GetComponent<Texture>(splash), nullptr);
    EXPECT_NE(ecs.GetComponent<TextComponent>(splash), nullptr);
}

TEST_F(MenuSceneFiles, ThePauseTitleIsTheOnlyTextNamingPause) {
    load("WIPmenu.json", "Pause");
    std::vector<std::string> holders;
    for (unsigned id : ecs.GetEntitiesWith<TextComponent>()) {
        if (ecs.GetComponent<TextComponent>(id)->text.find("Pause") != std::string::npos)
            holders.push_back(ecs.GetComponent<BaseInfo>(id)->name);
    }
    EXPECT_EQ(holders, std::vector<std::string>{"PauseTitle"});
}

TEST_F(MenuSceneFiles, TheEndScreenFooterNamesEveryKeyThatWorksThere) {
    load("endgameScene.json", "Endgame");
    const TextComponent* hint = ecs.GetComponent<TextComponent>(named("EndgameHint"));
    ASSERT_NE(hint, nullptr);
    // Set like the other screens' footers: screen text along the bottom edge.
    EXPECT_FALSE(hint->diagetic);
    EXPECT_LT(hint->positionOffset.y, -300.0f);
    for (const char* key : {"Enter", "Space", "1-4", "Shift", "B:", "Esc", "A:"})
        EXPECT_NE(hint->text.find(key), std::string::npos) << key;
}

TEST_F(MenuSceneFiles, TheEndScreenHasEverySlotsCardAtTheSizesOfSlotOne) {
    load("endgameScene.json", "Endgame");
    const char* const roles[] = {"CardBG", "Image", "RWTitle", "RWValue", "FWTitle", "FWValue",
                                 "KOTitle", "KOValue", "Line1", "Line2", "StatsPlace", "StatsCrown",
                                 "PodiumImage", "PodImage", "Place", "PodCrown", "ReadyImage", "ReadyCrown"};
    int found = 0;
    for (const char* role : roles) {
        const unsigned first = named(std::string("P1") + role);
        for (int n = 1; n <= 4; ++n) {
            const int id = ecs.findEntityByName("P" + std::to_string(n) + role);
            ASSERT_NE(id, -1) << "P" << n << role;
            ++found;
            const Transform* t = ecs.GetComponent<Transform>(static_cast<unsigned>(id));
            EXPECT_EQ(t->size.x, ecs.GetComponent<Transform>(first)->size.x) << "P" << n << role;
            const TextComponent* text = ecs.GetComponent<TextComponent>(static_cast<unsigned>(id));
            if (text) {
                EXPECT_EQ(text->scale, ecs.GetComponent<TextComponent>(first)->scale) << "P" << n << role;
            }
        }
    }
    EXPECT_EQ(found, 72);
    EXPECT_NE(ecs.findEntityByName("EndgameTitle"), -1);
    EXPECT_EQ(ecs.GetEntitiesWithScript<EndgameManager>().size(), 1u);
    EXPECT_EQ(ecs.GetEntitiesWithScript<MenuCameraController>().size(), 1u);
}

}  // namespace
