// The main menu on the shipped "men2.json": highlight, wrap, sticks, the
// fade into the chosen scene, the caption colours; the title slam and the
// click-reporting button.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "game/menu_button.h"
#include "game/menu_input.h"
#include "game/menu_scripts.h"
#include "game/scene_manager.h"
#include "input/mouse_world.h"
#include "menu_world.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/post_processor.h"
#include "render/texture_component.h"

namespace {

using namespace menu;

// Indexed as the manager's selected value: 0 is Game at the top and 4 is Quit at the bottom.
const char* const kButtons[] = {"Game", "Controls", "Options", "Credits", "Quit"};

// Loads the shipped menu file as the "Menu" scene; the helpers find each button's components
// through its entity name.
class MainMenuTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        load("men2.json", "Menu");
    }
    MenuButtonManager* manager() { return script<MenuButtonManager>("MenuManager", "MenuButtonManager"); }
    MenuButton* button(int i) { return ecs.GetComponent<MenuButton>(named(kButtons[i])); }
    TextComponent* caption(int i) { return ecs.GetComponent<TextComponent>(named(kButtons[i])); }
    Transform* place(int i) { return ecs.GetComponent<Transform>(named(kButtons[i])); }
};

// After one frame each button has covered a tenth of the way from its start to x 0, so Controls,
// which starts at 2000, stands at 1800.
TEST_F(MainMenuTest, ButtonsFlyInFromAlternateSidesAndSettleOnTheLayout) {
    frame();
    const float startX[] = {-1000.0f, 2000.0f, -3000.0f, 4000.0f, -5000.0f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(place(i)->position.x, 0.9f * startX[i]) << kButtons[i];
    frames(300);
    const float layout[] = {40.0f, -55.0f, -135.0f, -215.0f, -295.0f};   // "posSel1"
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(place(i)->position.x, 0.0f, 0.01f) << kButtons[i];
        EXPECT_NEAR(place(i)->position.y, layout[i], 0.01f) << kButtons[i];
        // Once settled, only button 0 is highlighted: its caption is at full scale and the others
        // are at 0.6.
        EXPECT_EQ(button(i)->selected, i == 0);
        EXPECT_NEAR(caption(i)->scale, i == 0 ? 1.0f : 0.6f, 1e-3f);
        EXPECT_FALSE(ecs.GetComponent<ParticleEmitter>(named(kButtons[i]))->emitByDefault);
    }
    // The highlighted caption is drawn inverted: black with an outline of its colour.
    const glm::vec4 gold{1.0f, 0.85f, 0.25f, 1.0f};
    EXPECT_EQ(caption(0)->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(caption(0)->strokeColor, gold);
    EXPECT_EQ(caption(1)->strokeColor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// W or Up from 0 wraps to 4, and S or Down from 4 wraps to 0. Each of the nine moves plays UIMove
// once, on group 0, not looped, at volume 0.3.
TEST_F(MainMenuTest, MovesWrapBothWaysEachWithUIMove) {
    frame();
    struct Move { int key; int expected; };
    const Move moves[] = {{kW, 4}, {kS, 0}, {kUp, 4}, {kDown, 0}, {kS, 1}, {kS, 2}, {kS, 3}, {kS, 4}, {kS, 0}};
    for (const Move& m : moves) {
        tap(m.key);
        frame();
        EXPECT_EQ(manager()->selected, m.expected);
    }
    EXPECT_EQ(count("UIMove"), 9);
    for (const PlayRecord& p : plays) {
        EXPECT_EQ(p.group, 0);
        EXPECT_FALSE(p.loop);
        EXPECT_FLOAT_EQ(p.volume, 0.3f);
    }
}

// Two taps within one step both count: down to 1 and back up to 0, with one sound each.
TEST_F(MainMenuTest, DownAndUpInOneStepMoveAndComeBack) {
    frames(2);
    tap(kS);
    tap(kW);
    frame();
    EXPECT_EQ(manager()->selected, 0);
    EXPECT_EQ(count("UIMove"), 2);
}

// The confirm is handled before the move. Game is chosen from index 0, UISelect sounds before
// UIMove, and the highlight still ends on 1.
TEST_F(MainMenuTest, AConfirmWithAMoveActsOnTheButtonHighlightedBefore) {
    frame();
    tap(kS);
    tap(kSpace);
    frame();
    EXPECT_TRUE(manager()->transitioning);
    EXPECT_EQ(manager()->targetScene, "Game");
    EXPECT_EQ(manager()->selected, 1);
    EXPECT_EQ(soundNames(), (std::vector<std::string>{"UISelect", "UIMove"}));
}

TEST_F(MainMenuTest, GameFadesForThirtyStepsThenAsksForTheLevelSelect) {
    frame();
    tap(kEnter);
    frame();
    // Cleared so that only sounds played during the fade are checked.
    plays.clear();
    for (int step = 1; step < 30; ++step) {
        // Moves and confirms during the fade do nothing.
        if (step == 10) {
            tap(kS);
            tap(kSpace);
        }
        frame();
        ASSERT_EQ(getSceneManager()->currentScene, "Menu") << "step " << step;
    }
    // One step before the scene changes, the fade reads 1/30. The background tint alpha runs at
    // twice the fade and the highlighted caption alpha equals it.
    const float fade = manager()->fade;
    EXPECT_NEAR(fade, 1.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(ecs.GetComponent<Texture>(named("Background"))->tint.w, 2.0f * fade, 1e-4f);
    EXPECT_NEAR(caption(0)->color.w, fade, 1e-4f);
    EXPECT_EQ(manager()->selected, 0);
    EXPECT_TRUE(plays.empty());
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "LevelSelect");
    EXPECT_EQ(loads.back(), "levelSelectScene.json");
}

// W from 0 wraps to Quit. The scene is Quit by the second frame after the confirm, with no
// thirty-step fade.
TEST_F(MainMenuTest, QuitAsksAtOnceWithoutAFade) {
    frame();
    tap(kW);
    frame();
    tap(kSpace);
    frame();
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Quit");
}

// Pushing to -0.7 moves once. Holding at -0.9, easing to -0.5 and pushing back to -0.7 do not move
// again, until -0.3 re-arms the stick. Likewise 0.5 does not re-arm after -0.7, so 0.7 waits for
// 0.0 first. That gives three moves in all.
TEST_F(MainMenuTest, AStickMovesOncePerExcursionAndTheDeadBandNeitherMovesNorRearms) {
    plugPad(4);
    frame();
    struct Step { float y; int expected; };
    const Step steps[] = {{-0.7f, 1}, {-0.9f, 1}, {-0.5f, 1}, {-0.7f, 1}, {-0.3f, 1},
                          {-0.7f, 2}, {0.5f, 2},  {0.7f, 2},  {0.0f, 2},  {0.7f, 1}};
    for (const Step& s : steps) {
        stick(4, 0.0f, s.y);
        frame();
        EXPECT_EQ(manager()->selected, s.expected) << "stick y " << s.y;
    }
    EXPECT_EQ(count("UIMove"), 3);
}

// An out-of-range stored selection is clamped to the last index, 4, and only that button shows as
// selected.
TEST_F(MainMenuTest, AStoredSevenHighlightsTheLastButton) {
    manager()->selected = 7;
    frame();
    EXPECT_EQ(manager()->selected, 4);
    EXPECT_TRUE(button(4)->selected);
    EXPECT_FALSE(button(0)->selected);
}

// A black caption with a coloured stroke stores the stroke as its colour, so unhighlighted it
// shows green. When highlighted it turns black again with the outline kept.
TEST_F(MainMenuTest, ABlackCaptionWithAColouredOutlineKeepsTheOutlineColour) {
    const glm::vec4 outline{0.2f, 0.9f, 0.4f, 1.0f};
    caption(1)->color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    caption(1)->strokeColor = outline;
    frame();
    EXPECT_EQ(button(1)->savedColor, outline);
    EXPECT_EQ(caption(1)->color, outline);   // not highlighted: shown in its colour
    tap(kS);
    frames(2);
    EXPECT_EQ(caption(1)->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(caption(1)->strokeColor, outline);
}

// A layout list of two entries positions only buttons 0 and 1; buttons 2 to 4 stay at y 0.
TEST_F(MainMenuTest, AShortLayoutListMovesOnlyTheButtonsItHasEntriesFor) {
    manager()->posSel1 = {30.0f, 10.0f};
    frames(200);
    EXPECT_NEAR(place(0)->position.y, 30.0f, 0.01f);
    EXPECT_NEAR(place(1)->position.y, 10.0f, 0.01f);
    for (int i = 2; i < 5; ++i) EXPECT_FLOAT_EQ(place(i)->position.y, 0.0f) << kButtons[i];
}

// With Credits gone, the manager keeps no buttons, so neither the move nor the confirm plays a
// sound or starts a fade.
TEST_F(MainMenuTest, WithAButtonMissingTheMenuDoesNothing) {
    ecs.destroyQueue.push_back(named("Credits"));
    ecs.flushDestroyQueue();
    frame();
    tap(kS);
    tap(kSpace);
    frames(40);
    EXPECT_TRUE(manager()->buttons.empty());
    EXPECT_FALSE(manager()->transitioning);
    EXPECT_TRUE(plays.empty());
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
}

class TitleSlamTest : public MenuWorld {
protected:
    // The renderer is pointed at this processor, so the slam's shake can be read from its fields.
    PostProcessor post;
};

// The start pass widens the 100-wide title tenfold to 1000. It shrinks back and slams on step 17
// with 200 particles and a shake, then settles at 100 by 25.
TEST_F(TitleSlamTest, AHundredWideTitleSlamsOnTheSeventeenthStepOnce) {
    getRenderer().postProcessor = &post;
    const unsigned title = ecs.createEntity("Title");
    ecs.AddComponent<Transform>(title)->size = Vector2D(100.0f, 25.0f);
    ecs.AddComponent<ParticleEmitter>(title)->emitByDefault = false;
    ecs.addScript(title, "TitleSlamScript");
    auto live = [&] {
        int n = 0;
        for (const Particle& p : ecs.GetComponent<ParticleEmitter>(title)->particles) n += p.active ? 1 : 0;
        return n;
    };
    // The zero-length frame runs only the scripts' start pass.
    frame(0);   // the start pass
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(title)->size.x, 1000.0f);
    for (int step = 1; step <= 16; ++step) frame();
    EXPECT_EQ(live(), 0);
    EXPECT_FLOAT_EQ(post.shakeTime, 0.0f);
    frame();
    EXPECT_EQ(live(), 200);
    // Born along the lower edge of the 100 x 25 title at (0, 0), not at one
    // point, then moved by one frame of their speed (at most 800 and 450 a second).
    float left = 1e9f, right = -1e9f;
    for (const Particle& p : ecs.GetComponent<ParticleEmitter>(title)->particles) {
        if (!p.active) continue;
        left = std::min(left, p.position.x);
        right = std::max(right, p.position.x);
        // Each particle stays within one frame's vertical travel, 450/60, of the lower edge at y
        // -12.5, half the title's 25 height below its centre.
        EXPECT_NEAR(p.position.y, -12.5f, 450.0f / 60.0f + 0.01f);
    }
    EXPECT_LT(left, -35.0f);
    EXPECT_GT(right, 35.0f);
    // The effect timers count the frame down after its fixed steps.
    EXPECT_NEAR(post.shakeTime, 0.1f - 1.0f / 60.0f, 1e-6f);
    EXPECT_FLOAT_EQ(post.shakeStrength, 0.05f);
    // Zeroed so that a second slam in the next 30 frames would show as a non-zero shake time.
    post.shakeTime = 0.0f;
    frames(30);
    EXPECT_FLOAT_EQ(post.shakeTime, 0.0f);
    EXPECT_NEAR(ecs.GetComponent<Transform>(title)->size.x, 100.0f, 0.01f);
    EXPECT_NEAR(ecs.GetComponent<Transform>(title)->size.y, 25.0f, 0.01f);
}

class ButtonScriptTest : public MenuWorld {};

// Only points strictly inside the 100 by 50 rectangle at the origin report while the button is
// held; edges at 0, 100, 0 and 50 do not report.
TEST_F(ButtonScriptTest, ReportsOnlyStrictlyInsideItsRectangleWhileHeld) {
    const unsigned button = ecs.createEntity("Button");
    Transform* t = ecs.AddComponent<Transform>(button);
    t->position = Vector2D(0.0f, 0.0f);
    t->size = Vector2D(100.0f, 50.0f);
    ecs.addScript(button, "ButtonScript");
    struct Case { float x, y; bool reported; };
    const Case cases[] = {{50.0f, 25.0f, true}, {0.0f, 25.0f, false},  {100.0f, 25.0f, false},
                          {50.0f, 0.0f, false},  {50.0f, 50.0f, false}, {99.0f, 49.0f, true}};
    for (const Case& c : cases) {
        // The world point c lies at view (c.x + 640, c.y - 360) without a camera.
        mouseX = c.x + 640.0f;
        mouseY = c.y - 360.0f;
        // The press stays held through the frame and is released after the output is read.
        mouseButtonCallback(nullptr, 0, GLFW_PRESS, 0);
        testing::internal::CaptureStdout();
        frame();
        const std::string out = testing::internal::GetCapturedStdout();
        mouseButtonCallback(nullptr, 0, GLFW_RELEASE, 0);
        EXPECT_EQ(out, c.reported ? "Clicked!\n" : "") << c.x << ", " << c.y;
    }
    // The mouse is at the centre point with no button held, so nothing is reported.
    testing::internal::CaptureStdout();
    mouseX = 640.0f + 50.0f;
    mouseY = -360.0f + 25.0f;
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "not held";
}

}  // namespace
