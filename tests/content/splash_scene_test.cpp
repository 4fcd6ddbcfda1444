// The splash scene carries the match's persistent round manager (loaded once
// per run, before any level) and the menu camera.
#include "content_support.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

using namespace content;

namespace {

// Each entry of the Scripts array is an object keyed by its script's name, so a match is a member
// named `name`. An entity without a NativeScriptComponent returns false before that component is
// indexed.
bool hasScript(const rapidjson::Value& entity, const char* name) {
    if (!entity.HasMember("Component: NativeScriptComponent")) return false;
    for (const auto& script : entity["Component: NativeScriptComponent"]["Scripts"].GetArray())
        if (script.HasMember(name)) return true;
    return false;
}

// Each top-level member of the parsed scene is taken as one entity. The test counts camera and
// round-manager scripts across all of them, then checks the flags of each RoundManager it finds.
TEST(SplashScene, HoldsOnePersistentRoundManagerAndOneMenuCamera) {
    rapidjson::Document scene;
    scene.Parse(readFile(contentDir() / "SplashScreen.json").c_str());
    ASSERT_TRUE(scene.IsObject());
    int roundManagers = 0, menuCameras = 0;
    for (const auto& member : scene.GetObject()) {
        const rapidjson::Value& entity = member.value;
        // The camera is counted before the round-manager filter, so a camera entity is counted
        // whether or not it also carries a RoundManager.
        if (hasScript(entity, "MenuCameraController")) ++menuCameras;
        if (!hasScript(entity, "RoundManager")) continue;
        ++roundManagers;
        const rapidjson::Value& info = entity["Component: BaseInfo"];
        EXPECT_STREQ(info["name"].GetString(), "RoundManager");
        EXPECT_STREQ(info["tag"].GetString(), "PERSISTONSCENECHANGE");
        // The manager is loaded inactive and tagged to survive scene changes, and its text is not
        // diagetic.
        EXPECT_FALSE(info["active"].GetBool());
        EXPECT_TRUE(entity.HasMember("Component: Transform"));  // the centre text is drawn at it
        ASSERT_TRUE(entity.HasMember("Component: TextComponent"));
        EXPECT_FALSE(entity["Component: TextComponent"]["diagetic"].GetBool());
    }
    EXPECT_EQ(roundManagers, 1);
    EXPECT_EQ(menuCameras, 1);
}

}  // namespace
