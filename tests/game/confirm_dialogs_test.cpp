// The three confirmation dialogs on their shipped scene files: toggling,
// confirm and back, the owner's stick, the forfeit, and clamping.
#include <gtest/gtest.h>

#include "game/confirm_dialog_scripts.h"
#include "game/menu_input.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "menu_world.h"
#include "platform/window_record.h"

namespace {

using namespace menu;

// One confirmation dialog under test: the scene file to load, the scene name to load it as, the
// entity carrying the script, and the script name that field() uses to pick a manager type.
struct Dialog {
    const char* file;
    const char* scene;
    const char* entity;
    const char* script;
    bool wasd;   // W and S move the selection too
};

// Tests index this table, so the order matters: 0 is the quit dialog, 1 the menu confirm and 2 the
// forfeit.
const Dialog kDialogs[] = {
    {"quitScene.json", "Quit", "QuitManager", "QuitButtonManager", true},
    {"menuConfirm.json", "MenuConfirm", "MenuConfirmManager", "MenuConfirmManager", false},
    {"forfeitConfirm.json", "ForfeitConfirm", "ForfeitManager", "ForfeitConfirmManager", true},
};

class ConfirmDialogTest : public MenuWorld {
protected:
    // Each dialog opens fresh with previousScene set to "Pause", so going back is seen as a return
    // to Pause. The plays list is cleared after frame(0), so sound counts cover only the test's
    // own input.
    void open(const Dialog& d, int owner = -1) {
        clearStore();
        load(d.file, d.scene);
        getSceneManager()->previousScene = "Pause";
        dialog = d;
        setOwner(owner);
        frame(0);
        plays.clear();
    }
    // Returns a reference, so tests can both read the selection and write a value into it.
    int& selected() { return field<int>(&QuitButtonManager::selected, &MenuConfirmManager::selected,
                                         &ForfeitConfirmManager::selected); }
    void setOwner(int owner) {
        field<int>(&QuitButtonManager::ownerJoystick, &MenuConfirmManager::ownerJoystick,
                   &ForfeitConfirmManager::ownerJoystick) = owner;
    }
    // Picks the member pointer that matches dialog.script; any name other than the first two falls
    // through to ForfeitConfirmManager.
    template <class T>
    T& field(T QuitButtonManager::*q, T MenuConfirmManager::*m, T ForfeitConfirmManager::*f) {
        const std::string name = dialog.script;
        if (name == "QuitButtonManager") return script<QuitButtonManager>(dialog.entity, dialog.script)->*q;
        if (name == "MenuConfirmManager") return script<MenuConfirmManager>(dialog.entity, dialog.script)->*m;
        return script<ForfeitConfirmManager>(dialog.entity, dialog.script)->*f;
    }
    Dialog dialog{};
};

// Pad 2 is plugged so that stick(2, ...) has a pad to move.
TEST_F(ConfirmDialogTest, ArrowsSticksAndOnlyTheirOwnLettersToggleWithUIMove) {
    plugPad(2);
    for (const Dialog& d : kDialogs) {
        open(d);
        EXPECT_EQ(selected(), 1) << d.file << " opens on NO";
        struct Input { int key; float stickY; };
        const Input inputs[] = {{kDown, 0.0f}, {kUp, 0.0f}, {-1, 0.9f}, {-1, 0.0f}, {-1, -0.9f}};
        int expected = 1;
        for (const Input& in : inputs) {
            if (in.key >= 0) tap(in.key);
            stick(2, 0.0f, in.stickY);
            frame();
            // Only a key tap or a non-zero stick toggles the selection; a resting stick leaves it
            // alone. From 1 the five inputs give 0, 1, 0, 0, 1, which is four toggles and four
            // UIMove sounds.
            if (in.key >= 0 || in.stickY != 0.0f) expected = 1 - expected;
            EXPECT_EQ(selected(), expected) << d.file;
        }
        EXPECT_EQ(count("UIMove"), 4) << d.file;
        stick(2, 0.0f, 0.0f);
        frame();
        tap(kS);
        frame();
        tap(kW);
        frame();
        // With the stick back at rest, S and W add two more moves only where wasd is set, so
        // MenuConfirm stays at 4.
        EXPECT_EQ(count("UIMove"), d.wasd ? 6 : 4) << d.file;
    }
}

// The dialogs open on NO, so a bare Space takes the back path to Pause with UIBack. After Down
// selects YES on MenuConfirm, Space goes to Menu, playing UIMove and then UIBack.
TEST_F(ConfirmDialogTest, SpaceAloneGoesBackAndDownThenSpaceConfirms) {
    for (const Dialog& d : kDialogs) {
        open(d);
        tap(kSpace);
        frame();
        EXPECT_EQ(getSceneManager()->currentScene, "Pause") << d.file;
        EXPECT_EQ(count("UIBack"), 1) << d.file;
    }
    open(kDialogs[1]);
    tap(kDown);
    frame();
    tap(kSpace);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(soundNames(), (std::vector<std::string>{"UIMove", "UIBack"}));
}

TEST_F(ConfirmDialogTest, QuittingAsksTheWindowToCloseAfterUIBack) {
    open(kDialogs[0]);
    tap(kDown);
    frame();
    EXPECT_FALSE(getWindow().closeRequested);
    tap(kSpace);
    frame();
    EXPECT_TRUE(getWindow().closeRequested);
    EXPECT_EQ(plays.back().name, "UIBack");
    // Resets the flag so the request does not carry over into later tests sharing the window.
    getWindow().closeRequested = false;
}

// The owner is pad 0, yet pad 1's A confirms and its B or Start returns to Pause silently. When
// Enter and Escape arrive in the same frame, the back wins.
TEST_F(ConfirmDialogTest, AnyPadsAConfirmsAndAnyPadsBGoesBackWhoeverOwnsTheDialog) {
    plugPad(0);
    plugPad(1);
    open(kDialogs[1], 0);
    selected() = 0;
    tapPad(1, kPadA);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    for (int button : {kPadB, kPadStart}) {
        open(kDialogs[1], 0);
        selected() = 0;
        tapPad(1, button);
        frame();
        EXPECT_EQ(getSceneManager()->currentScene, "Pause") << button;
        EXPECT_TRUE(plays.empty()) << "back plays nothing";
    }
    open(kDialogs[1], 0);
    selected() = 0;
    tap(kEnter);
    tap(kEscape);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Pause") << "back overrides the confirm";
}

// With owner 1, pad 0's stick is ignored and the printed reading is zero. Pad 1's reading is
// printed with six decimals and toggles the selection from 1 to 0.
TEST_F(ConfirmDialogTest, WithAnOwnerPadOnlyItsStickMovesAndItsReadingIsPrinted) {
    plugPad(0);
    plugPad(1);
    open(kDialogs[2], 1);
    stick(0, 0.0f, 0.9f);
    testing::internal::CaptureStdout();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "movement: 0.000000, 0.000000\n");
    EXPECT_EQ(selected(), 1);
    stick(1, 0.25f, 0.9f);
    testing::internal::CaptureStdout();
    frame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "movement: 0.250000, 0.900000\n");
    EXPECT_EQ(selected(), 0);
}

// This test loads the scene without open(), so the stored 9 is already in place when frame(0)
// first runs and clamps it to 1.
TEST_F(ConfirmDialogTest, AStoredSelectionOutsideTheTwoOptionsIsClamped) {
    for (const Dialog& d : kDialogs) {
        clearStore();
        load(d.file, d.scene);
        dialog = d;
        selected() = 9;
        frame(0);
        EXPECT_EQ(selected(), 1) << d.file;
    }
}

class ForfeitDialogTest : public ConfirmDialogTest {
protected:
    // An inactive entity with a PlayerController, standing in for a player hidden while the dialog
    // is up.
    unsigned hiddenPlayer(const std::string& name) {
        const unsigned id = ecs.createEntity(name);
        ecs.AddComponent<PlayerController>(id);
        ecs.GetComponent<BaseInfo>(id)->active = false;
        return id;
    }
};

TEST_F(ForfeitDialogTest, APadOwnerForfeitsTheCandidateAndAKeyboardOwnerTheFirstHiddenPlayer) {
    struct Case { int owner; int candidate; int expected; };   // indices into the players
    plugPad(0);
    // Cases: a pad owner with a candidate forfeits that candidate (index 1); a keyboard owner
    // forfeits the first hidden player (index 0); a pad owner without a candidate also falls back
    // to index 0.
    const Case cases[] = {{0, 1, 1}, {-1, 1, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        open(kDialogs[2], c.owner);
        const unsigned players[] = {hiddenPlayer("Player1"), hiddenPlayer("Player2")};
        // The hidden game the resume gives back.
        getSceneManager()->clearStashes();
        getSceneManager()->stashOf("Game") = {{players[0], true}, {players[1], true}};
        // A value of -1 means there is no candidate.
        getSceneManager()->forfeitCandidate = c.candidate == -1 ? -1 : static_cast<int>(players[c.candidate]);
        selected() = 0;
        tap(kSpace);
        frame();
        EXPECT_EQ(getSceneManager()->currentScene, "Game");
        EXPECT_EQ(getSceneManager()->forfeitCandidate, -1);
        EXPECT_EQ(getSceneManager()->forfeitingPlayer, -1) << "used up by the resume";
        for (int i = 0; i < 2; ++i) {
            const PlayerController* pc = ecs.GetComponent<PlayerController>(players[i]);
            // The forfeiting player ends at health 1 and the other at 5.
            EXPECT_EQ(pc->health, i == c.expected ? 1 : 5) << "owner " << c.owner << " candidate " << c.candidate;
        }
    }
}

// The selection is left on NO, so Space declines and returns to Pause, keeping the candidate and
// setting no forfeiting player.
TEST_F(ForfeitDialogTest, DecliningKeepsTheCandidate) {
    open(kDialogs[2], -1);
    const unsigned player = hiddenPlayer("Player1");
    getSceneManager()->forfeitCandidate = static_cast<int>(player);
    tap(kSpace);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Pause");
    EXPECT_EQ(getSceneManager()->forfeitCandidate, static_cast<int>(player));
    EXPECT_EQ(getSceneManager()->forfeitingPlayer, -1);
}

}  // namespace
