// The shipped menu scene files: the names their scripts look up, one menu
// camera each, and the scene writer's form (loaded into an empty store and
// written back with no frame run, every byte stays).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/menu_button.h"
#include "game/menu_scripts.h"
#include "menu_world.h"
#include "reflection/scene_writer.h"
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
};

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every entity of the store in the writer's form, as a whole-scene save writes it.
std::string rendered() {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        writer.Key(info->name.c_str(), static_cast<rapidjson::SizeType>(info->name.size()));
        writeEntity(id, writer);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

class MenuSceneFiles : public MenuWorld {};

TEST_F(MenuSceneFiles, EachHoldsItsNamesAndOneMenuCameraInTheWritersForm) {
    for (const SceneFile& scene : kScenes) {
        clearStore();
        load(scene.file, "Menu");
        for (const std::string& name : scene.names) EXPECT_NE(ecs.findEntityByName(name), -1) << scene.file << ": " << name;
        EXPECT_EQ(ecs.GetEntitiesWithScript<MenuCameraController>().size(), 1u) << scene.file;
        EXPECT_EQ(rendered(), fileText(std::string("bin/content/") + scene.file)) << scene.file;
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

}  // namespace
