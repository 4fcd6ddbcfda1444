// The pause menu on the shipped "WIPmenu.json", over hidden players: the
// owner and its title, the grid, sticks, select and back, the highlight path.
#include <gtest/gtest.h>

#include "game/menu_input.h"
#include "game/pause_button_manager.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "menu_world.h"
#include "render/texture_component.h"

namespace {

using namespace menu;

class PauseMenuTest : public MenuWorld {
protected:
    // `count` hidden players; the one at `pausing` (or none for -1) pressed Pause.
    void hidePlayers(int count, int pausing) {
        // Players are named Player1, Player2 and so on. They are hidden through
        // `BaseInfo::active`, and only the one at `pausing` has `pausePressed` set.
        for (int i = 0; i < count; ++i) {
            const unsigned id = ecs.createEntity("Player" + std::to_string(i + 1));
            ecs.AddComponent<PlayerController>(id)->pausePressed = i == pausing;
            ecs.GetComponent<BaseInfo>(id)->active = false;
            players.push_back(id);
        }
    }
    // The stored selection is written before the start pass, which clamps it, as the last test
    // shows.
    void openPause(int storedSelection = 0) {
        load("WIPmenu.json", "Pause");
        getSceneManager()->previousScene = "Game";
        pause()->selected = storedSelection;
        frame(0);   // the start pass
        plays.clear();
    }
    PauseButtonManager* pause() { return script<PauseButtonManager>("PauseManager", "PauseButtonManager"); }
    std::string title() { return ecs.GetComponent<TextComponent>(named("PauseTitle"))->text; }
    std::vector<unsigned> players;
};

TEST_F(PauseMenuTest, PlayerTwoPausingWithPadOneOwnsTheMenu) {
    plugPad(0);
    plugPad(1);
    hidePlayers(2, 1);
    openPause();
    // Player index 1 pausing gives the title "P2 Pause" and makes that player's pad, pad 1, the
    // owner.
    EXPECT_EQ(title(), "P2 Pause");
    EXPECT_EQ(pause()->ownerJoystick, 1);
    EXPECT_EQ(pause()->ownerEntity, static_cast<int>(players[1]));
    // Only the owner's pad (and the keyboard) drives the menu.
    stick(0, 0.0f, -0.9f);
    tapPad(0, kPadA);
    frame();
    EXPECT_EQ(pause()->selected, 0);
    EXPECT_EQ(getSceneManager()->currentScene, "Pause");
    stick(0, 0.0f, 0.0f);
    stick(1, 0.0f, -0.9f);
    frame();
    EXPECT_EQ(pause()->selected, 1);
    stick(1, 0.0f, 0.0f);
    frame();
    // The grid has two columns: 0 to 2 on the left from top to bottom, and 3 to 5 on the right.
    // Right from 1 therefore lands on 4.
    tap(kRight);
    frame();
    EXPECT_EQ(pause()->selected, 4);
    // Confirming 4 marks the owner's entity as the forfeit candidate. The recorded `loads` show
    // that the confirm scene's file was read.
    tapPad(1, kPadA);
    frame();
    EXPECT_EQ(getSceneManager()->forfeitCandidate, static_cast<int>(players[1]));
    EXPECT_EQ(loads.back(), "forfeitConfirm.json");
}

TEST_F(PauseMenuTest, AKeyboardPauseLeavesEverySlottedPadInCharge) {
    plugPad(0);
    plugPad(1);
    // Player 3 has no pad of its own, since only two pads are plugged in. Its pause leaves no
    // owner, so each pad moves the selection once: 0 to 1, then 1 to 2.
    hidePlayers(3, 2);
    openPause();
    EXPECT_EQ(title(), "P3 Pause");
    EXPECT_EQ(pause()->ownerJoystick, -1);
    for (int pad : {0, 1}) {
        stick(pad, 0.0f, -0.9f);
        frame();
        stick(pad, 0.0f, 0.0f);
        frame();
    }
    EXPECT_EQ(pause()->selected, 2);
    EXPECT_EQ(count("UIMove"), 2);
}

TEST_F(PauseMenuTest, APauseWithoutAPressHasNoOwnerAndForfeitsNobody) {
    // With no player pressing Pause, the plain title shows. Confirming the stored 4, which is
    // Forfeit, clears the candidate to -1 and plays no sound.
    hidePlayers(2, -1);
    getSceneManager()->forfeitCandidate = 0;
    openPause(4);
    EXPECT_EQ(title(), "Pause");
    EXPECT_EQ(pause()->ownerJoystick, -1);
    tap(kEnter);
    frame();
    EXPECT_EQ(getSceneManager()->forfeitCandidate, -1);
    EXPECT_TRUE(plays.empty());   // choosing Forfeit plays nothing
}

TEST_F(PauseMenuTest, GridMovesStopAtTheEdgesSilently) {
    struct Move { int from; int key; int to; };
    // Each entry gives a start, a key and a result. WASD act as the arrows, and a move off the
    // grid's edge keeps the selection without a UIMove.
    const Move moves[] = {{0, kUp, 0},    {0, kLeft, 0},  {0, kRight, 3}, {0, kDown, 1}, {1, kW, 0},
                          {2, kS, 2},     {2, kD, 5},     {3, kA, 0},     {3, kUp, 3},   {5, kDown, 5},
                          {5, kRight, 5}, {3, kRight, 3}, {4, kLeft, 1},  {1, kRight, 4}};
    hidePlayers(1, 0);
    openPause();
    for (const Move& m : moves) {
        pause()->selected = m.from;
        plays.clear();
        tap(m.key);
        frame();
        EXPECT_EQ(pause()->selected, m.to) << m.from << " key " << m.key;
        EXPECT_EQ(count("UIMove"), m.to == m.from ? 0 : 1) << m.from << " key " << m.key;
    }
    // Every move sound is played at pitch 1 and volume 0.3.
    for (const PlayRecord& p : plays) {
        EXPECT_FLOAT_EQ(p.pitch, 1.0f);
        EXPECT_FLOAT_EQ(p.volume, 0.3f);
    }
}

TEST_F(PauseMenuTest, DownAndRightInOneFrameMoveDownOnlyAndAHeldStickMovesOnce) {
    plugPad(0);
    hidePlayers(1, 0);
    openPause();
    // With Down and Right in one frame, Down wins: 0 goes to 1.
    tap(kDown);
    tap(kRight);
    frame();
    EXPECT_EQ(pause()->selected, 1);
    // The stick is held right for five frames and moves 1 to 4 once. Then it is held down and
    // moves 4 to 5 once.
    stick(0, 0.9f, 0.0f);
    frames(5);
    EXPECT_EQ(pause()->selected, 4);
    stick(0, 0.0f, -0.9f);
    frames(5);
    EXPECT_EQ(pause()->selected, 5);
}

TEST_F(PauseMenuTest, StartOnTheOwnersPadResumesWithUIBackAndBackOverridesASelect) {
    plugPad(0);
    hidePlayers(1, 0);
    openPause();
    tapPad(0, kPadStart);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_EQ(soundNames(), std::vector<std::string>{"UIBack"});

    clearStore();
    hidePlayers(1, 0);
    openPause(1);
    // With Space and Escape in one frame, the select sound plays and then UIBack, and the back
    // wins by returning to "Game".
    tap(kSpace);
    tap(kEscape);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_EQ(soundNames(), (std::vector<std::string>{"UISelect", "UIBack"}));
}

TEST_F(PauseMenuTest, EachSelectionAsksForItsScene) {
    // The selection index matches its scene. Index 4, Forfeit, is the only one without a UISelect.
    const char* const scenes[] = {"Game", "Options", "MenuConfirm", "Controls", "ForfeitConfirm", "Quit"};
    for (int i = 0; i < 6; ++i) {
        clearStore();
        hidePlayers(1, 0);
        openPause(i);
        tap(kSpace);
        frame();
        EXPECT_EQ(getSceneManager()->currentScene, scenes[i]);
        EXPECT_EQ(count("UISelect"), i == 4 ? 0 : 1) << scenes[i];
        // Stashes left by a switch are cleared so the next round starts without them.
        getSceneManager()->clearStashes();
    }
}

TEST_F(PauseMenuTest, TheHighlightRunsOnEachEdgeOfTheSelectedButtonsRectangle) {
    hidePlayers(1, 0);
    openPause();
    // A frame of 1/15 s moves each emitter all the way onto its point.
    pause()->pathPosition = 540.0f;
    frame(4);
    ASSERT_EQ(pause()->emitters.size(), 6u);
    struct Point { int emitter; float x, y; const char* edge; };
    // These points lie on a rectangle 525 wide (x from -547.5 to -22.5) and 110 high (y from 7 to
    // 117). The side points sit at its middle height of 62.
    const Point points[] = {{0, -22.5f, 62.0f, "right"},
                            {1, -179.1667f, 117.0f, "top"},
                            {3, -547.5f, 62.0f, "left"},
                            {4, -390.8333f, 7.0f, "bottom"}};
    for (const Point& p : points) {
        const Transform* t = ecs.GetComponent<Transform>(pause()->emitters[p.emitter]);
        EXPECT_NEAR(t->position.x, p.x, 0.01f) << p.edge;
        EXPECT_NEAR(t->position.y, p.y, 0.01f) << p.edge;
    }
    // -285 is the midpoint of -547.5 and -22.5, so the manager sits at the rectangle's horizontal
    // centre.
    EXPECT_NEAR(ecs.GetComponent<Transform>(named("PauseManager"))->position.x, -285.0f, 0.01f);
}

TEST_F(PauseMenuTest, AStoredSelectionOutsideTheGridIsClamped) {
    hidePlayers(1, 0);
    // A stored 9 clamps to 5 and a stored -3 clamps to 0.
    openPause(9);
    EXPECT_EQ(pause()->selected, 5);
    clearStore();
    hidePlayers(1, 0);
    openPause(-3);
    EXPECT_EQ(pause()->selected, 0);
}

}  // namespace
