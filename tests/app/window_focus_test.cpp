// The sound when the window goes to the background and comes back: heard
// through the loopback output while the frame without focus waits for the
// next window event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/frame_clock.h"
#include "app/frame_steps.h"
#include "app/window.h"
#include "audio/audio_test_rig.h"
#include "game/scene_manager.h"

namespace {

float loudest(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

struct WindowFocus : AudioRig {
    int music = -1, effect = 0, spatial = 0;

    // Music, a looping effect and a spatial loop, all heard.
    void startSounds() {
        switchMusic("cityTheme", music, 0.5f);
        effect = playEffect("long", 0, 0.8f, true);
        spatial = manager->play("long", 0, true, 1.0f, 1.0f, true, Vector2D(100.0f, 0.0f), 500.0f);
        info(spatial).spatial = true;
        manager->update();
        ASSERT_GT(loudest(render(0.05)), 0.05f);
    }

    // What plays after any fade of a volume change has run out.
    float heardNow() {
        render(0.02);
        return loudest(render(0.05));
    }
};

// The focus goes in an event poll; the frame then waits for the next event,
// which does not come: the wait is silent, on every channel.
TEST_F(WindowFocus, LostFocusIsSilentWhileTheFrameWaitsForTheNextEvent) {
    getSceneManager()->currentScene = "Game";
    startSounds();
    Window& window = getWindow();
    FrameClock clock;
    windowFocusCallback(nullptr, 0);
    bool waited = false;
    measureFrame(clock, window, 1.0, [&] {
        waited = true;
        for (int id : {music, effect, spatial}) EXPECT_EQ(volumeOf(id), 0.0f) << "channel " << id;
        EXPECT_EQ(heardNow(), 0.0f);
    });
    EXPECT_TRUE(waited);
    EXPECT_FALSE(window.focused);
}

// The focus comes back during the wait: the sound is back as the wait ends,
// at the level of the scene ("Pause" plays at 0.3).
TEST_F(WindowFocus, RegainedFocusIsHeardAtTheSceneLevelAtOnce) {
    for (const char* scene : {"Game", "Pause"}) {
        SCOPED_TRACE(scene);
        getSceneManager()->currentScene = scene;
        startSounds();
        const float level = std::string(scene) == "Pause" ? 0.3f : 1.0f;
        FrameClock clock;
        windowFocusCallback(nullptr, 0);
        measureFrame(clock, getWindow(), 1.0, [] { windowFocusCallback(nullptr, 1); });
        EXPECT_TRUE(getWindow().focused);
        EXPECT_FLOAT_EQ(volumeOf(effect), 0.8f * level);
        EXPECT_FLOAT_EQ(volumeOf(music), 0.5f * level);
        EXPECT_GT(heardNow(), 0.05f * level);
        for (int id : {music, effect, spatial}) info(id).channel.stop();
        manager->update();
    }
}

}  // namespace
