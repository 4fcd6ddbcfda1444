// The splash sequence, the credits pages and the controls screen, on the
// shipped scene files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/menu_input.h"
#include "game/scene_manager.h"
#include "game/screen_scripts.h"
#include "menu_world.h"
#include "render/texture_component.h"

namespace {

using namespace menu;

class SplashTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        reload();
    }
    void reload() {
        clearStore();
        load("SplashScreen.json", "Splash");
        splash = named("Splash");
    }
    Texture* logo() { return ecs.GetComponent<Texture>(splash); }
    TextComponent* notice() { return ecs.GetComponent<TextComponent>(splash); }
    unsigned splash = 0;
};

TEST_F(SplashTest, LogosFollowTheTimerAndTheNoticeFadesTheLastOne) {
    ASSERT_NE(logo(), nullptr);
    ASSERT_NE(notice(), nullptr);
    // Frames of 0.1 s: frame k applies the row of t = 12 - 0.1 (k - 1).
    struct Row { int frames; const char* picture; bool noticeShown; };
    const Row rows[] = {{1, "OrvantSplash2024", false},  {30, "OrvantSplash2024", false},
                        {32, "Fmod", false},             {60, "Fmod", false},
                        {62, "TamselLogo", false},       {80, "TamselLogo", false},
                        {82, "TamselLogo", true},        {100, "TamselLogo", true}};
    int run = 0;
    for (const Row& row : rows) {
        // run is not reset between rows, so each row only adds the frames up to its own count; the
        // eight rows need 100 frames in all.
        for (; run < row.frames; ++run) frame(6);
        EXPECT_EQ(logo()->textureID, texture(row.picture)) << "after " << row.frames << " frames";
        // An empty text counts as the notice hidden: at 80 frames (t = 4.1 s) it is still hidden,
        // and at 82 frames (t = 3.9 s) it is shown.
        EXPECT_EQ(!notice()->text.empty(), row.noticeShown) << "after " << row.frames << " frames";
    }
    EXPECT_EQ(notice()->text, "This game is intended to be played with 2-4 controllers.");
    EXPECT_FLOAT_EQ(notice()->scale, 0.5f);
    // The alpha is kept so the rate of the fade can be checked on the next frame.
    const float alpha = logo()->alpha;
    EXPECT_LT(alpha, 0.0f);  // it keeps falling below 0 after the first second
    frame(6);
    // One more 0.1 s frame lowers the alpha by 0.1, a fall of 1 per second; 101 frames are short
    // of 120, so the scene is still Splash.
    EXPECT_NEAR(logo()->alpha, alpha - 0.1f, 1e-4f);
    EXPECT_EQ(getSceneManager()->currentScene, "Splash");
}

TEST_F(SplashTest, AFrameWithoutTimeLeavesTheSequenceWhereItWas) {
    // Twenty timed frames move the timer off its start; fifty frames of zero steps after them must
    // leave it unchanged.
    frames(20, 6);
    const float timer = script<SplashScreenScript>("Splash", "SplashScreenScript")->timer;
    frames(50, 0);
    EXPECT_FLOAT_EQ(script<SplashScreenScript>("Splash", "SplashScreenScript")->timer, timer);
}

TEST_F(SplashTest, WithoutInputTheMenuFollowsAfterTwelveSeconds) {
    // 119 frames of 0.1 s are 11.9 s, one frame short of the 120 that end the sequence; the four
    // further frames cross that point.
    frames(119, 6);
    EXPECT_EQ(getSceneManager()->currentScene, "Splash");
    frames(4, 6);
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    // The switch to the menu must have loaded men2.json last.
    EXPECT_EQ(loads.back(), "men2.json");
}

// The twelve seconds are 720 frames at 60 Hz (120 of 0.1 s, ...): the frame
// that uses them up asks for the menu, and the switch ends that frame.
TEST_F(SplashTest, TheSequenceLastsTwelveSecondsOfWholeFrames) {
    struct Case {
        int stepsPerFrame;   // a frame of stepsPerFrame / 60 s
        int frames;
    };
    // Every case comes to 12 s: 720 × 1/60, 360 × 2/60, 240 × 3/60 and 120 × 6/60.
    const Case cases[] = {{1, 720}, {2, 360}, {3, 240}, {6, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stepsPerFrame << " / 60 s frames");
        reload();
        // Resets the scene name, which the previous case left at Menu, so the loop condition holds
        // again.
        getSceneManager()->currentScene = "Splash";
        int frames = 0;
        // The cap of ten frames past the expected count ends the loop if the scene never switches;
        // frames then differs from c.frames and the check below fails.
        while (getSceneManager()->currentScene == "Splash" && frames < c.frames + 10) {
            frame(c.stepsPerFrame);
            ++frames;
        }
        EXPECT_EQ(getSceneManager()->currentScene, "Menu");
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(SplashTest, EveryListedPressSkipsToTheMenu) {
    struct Press { const char* what; int key; int mouse; int padButton; };
    // Fields that do not apply to a press hold -1, and only fields at or above 0 are sent.
    const Press presses[] = {{"Space", kSpace, -1, -1}, {"Enter", kEnter, -1, -1},
                             {"Escape", kEscape, -1, -1}, {"left click", -1, 0, -1},
                             {"right click", -1, 1, -1}, {"pad A", -1, -1, kPadA},
                             {"pad Start", -1, -1, kPadStart}};
    // A pad in slot 2 stays plugged for every case, so the pad presses come from that slot.
    plugPad(2);
    for (const Press& p : presses) {
        // Each press starts from a freshly loaded splash, so an earlier skip does not carry over.
        reload();
        frame();
        if (p.key >= 0) tap(p.key);
        if (p.mouse >= 0) click(p.mouse);
        if (p.padButton >= 0) tapPad(2, p.padButton);
        // The frame that reads the press must already be in Menu, long before the twelve seconds
        // run out.
        frame();
        EXPECT_EQ(getSceneManager()->currentScene, "Menu") << p.what;
    }
    // Key B and pad B together must leave the splash running.
    reload();
    tap(kB);
    tapPad(2, kPadB);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Splash") << "B is not listed";
}

class CreditsTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        // The credits are entered by request from the menu, and two frames run before the Credits
        // entity is looked up.
        getSceneManager()->currentScene = "Menu";
        getSceneManager()->requestScene("Credits");
        frame();
        frame();
        credits = named("Credits");
    }
    // The page on screen is read as the Credits entity's texture ID.
    unsigned shown() { return ecs.GetComponent<Texture>(credits)->textureID; }
    unsigned credits = 0;
};

TEST_F(CreditsTest, FourAdvancesShowTheLaterPagesAndTheFifthGoesToTheMenu) {
    EXPECT_EQ(shown(), texture("OrvantGameCreditsPart1"));
    // Space, Enter, a left click and Space again, so each advance input is used at least once.
    const int advances[] = {kSpace, kEnter, -1, kSpace};   // -1: a left click
    for (int i = 0; i < 4; ++i) {
        if (advances[i] >= 0) tap(advances[i]);
        else click(0);
        frame();
        // Advance i shows page i + 2, so after four advances page 5 is on screen.
        EXPECT_EQ(shown(), texture("OrvantGameCreditsPart" + std::to_string(i + 2)));
    }
    // Page turns play no sound; only leaving after the last page plays UIMove.
    EXPECT_TRUE(plays.empty());
    tap(kSpace);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(soundNames(), std::vector<std::string>{"UIMove"});
}

TEST_F(CreditsTest, EscapeOrPadBLeavesWithUIBackAndKeyBDoesNothing) {
    tap(kB);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Credits");
    // Space turns to page 2 first, so Escape is shown to leave from a later page and not only from
    // the first.
    tap(kSpace);
    frame();
    tap(kEscape);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(soundNames(), std::vector<std::string>{"UIBack"});

    // The scene is Menu here, so one frame after the request reopens Credits for the pad B check.
    getSceneManager()->requestScene("Credits");
    frame();
    plugPad(0);
    tapPad(0, kPadB);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
}

// The hint at the foot of the credits names only inputs that do what it says
// there: each "<inputs>: <action>" group is tried, input by input.
TEST_F(CreditsTest, TheHintNamesOnlyWhatWorks) {
    struct Input {
        const char* name;
        std::function<void()> press;
    };
    // These names are the spellings the hint must use; a hint name with no entry here fails the
    // test.
    const Input inputs[] = {
        {"Enter", [this] { tap(kEnter); }},
        {"Space", [this] { tap(kSpace); }},
        {"Click", [this] { click(0); }},
        {"pad A", [this] { tapPad(0, kPadA); }},
        {"Esc", [this] { tap(kEscape); }},
        {"pad B", [this] { tapPad(0, kPadB); }},
    };
    plugPad(0);
    const std::string hint = ecs.GetComponent<TextComponent>(named("CreditsHint"))->text;
    std::vector<std::string> groups;
    // Groups are split at runs of four or more spaces, so a hint like "A/B: next    C: menu" gives
    // "A/B: next" and "C: menu". find_first_not_of skips the whole run, and returns npos on
    // trailing spaces, which ends the loop.
    for (size_t at = 0; at < hint.size();) {
        const size_t gap = hint.find("    ", at);
        groups.push_back(hint.substr(at, gap - at));
        at = gap == std::string::npos ? hint.size() : hint.find_first_not_of(' ', gap);
    }
    ASSERT_EQ(groups.size(), 2u) << hint;
    for (const std::string& group : groups) {
        const size_t colon = group.find(": ");
        ASSERT_NE(colon, std::string::npos) << group;
        const std::string action = group.substr(colon + 2);
        ASSERT_TRUE(action == "next" || action == "menu") << action;
        std::string names = group.substr(0, colon);
        // " or " counts the same as a slash, so "Esc or pad B" becomes "Esc/pad B" before the
        // split.
        for (size_t k; (k = names.find(" or ")) != std::string::npos;) names.replace(k, 4, "/");
        // The bound is <= so the name after the last slash is read. slash falls back to
        // names.size() when no slash is left, and at then passes the end.
        for (size_t at = 0; at <= names.size();) {
            const size_t slash = std::min(names.find('/', at), names.size());
            const std::string name = names.substr(at, slash - at);
            at = slash + 1;
            SCOPED_TRACE(name + ": " + action);
            const Input* input = nullptr;
            for (const Input& in : inputs)
                if (name == in.name) input = &in;
            ASSERT_NE(input, nullptr) << "\"" << name << "\" does not name an input of this screen";
            // Each input gets a credits screen reopened from the menu, so the previous input's
            // page turn or scene change does not carry over.
            getSceneManager()->currentScene = "Menu";
            getSceneManager()->requestScene("Credits");
            frame();
            frame();
            credits = named("Credits");
            input->press();
            frame();
            // "next" must stay on Credits with page 2 shown, and "menu" must leave for the menu.
            if (action == "next") {
                EXPECT_EQ(getSceneManager()->currentScene, "Credits");
                EXPECT_EQ(shown(), texture("OrvantGameCreditsPart2"));
            } else {
                EXPECT_EQ(getSceneManager()->currentScene, "Menu");
            }
        }
    }
}

class ControlsTest : public MenuWorld {
protected:
    // The controls screen as the pause menu's overlay hands it over: owned by
    // `owner`, with the pause menu below.
    void openControls(int owner) {
        // Loads the controls scene directly, not by request, then sets what the overlay would hand
        // over: Menu as the scene to return to, and the owner pad.
        clearStore();
        load("controls.json", "Controls");
        getSceneManager()->previousScene = "Menu";
        script<ControlsScript>("Controls", "ControlsScript")->ownerJoystick = owner;
        // Sounds played while loading are dropped, so each case counts only its own.
        plays.clear();
    }
};

TEST_F(ControlsTest, WithAnOwnerPadOnlyItsBReturnsButTheKeysAlwaysDo) {
    plugPad(0);
    plugPad(1);
    openControls(1);
    // Pad 0 is not the owner, so its B is ignored and plays nothing.
    tapPad(0, kPadB);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Controls");
    EXPECT_TRUE(plays.empty());
    struct Back { const char* what; int key; int pad; };
    // The owner's pad B, Escape and key B must each return to Menu with exactly one UIBack, each
    // from a freshly opened screen.
    for (const Back& b : {Back{"owner pad B", -1, 1}, Back{"Escape", kEscape, -1}, Back{"key B", kB, -1}}) {
        openControls(1);
        if (b.key >= 0) tap(b.key);
        else tapPad(b.pad, kPadB);
        frame();
        EXPECT_EQ(getSceneManager()->currentScene, "Menu") << b.what;
        EXPECT_EQ(count("UIBack"), 1) << b.what;
    }
}

TEST_F(ControlsTest, FromTheMainMenuAnyPadsBReturns) {
    plugPad(3);
    getSceneManager()->currentScene = "Menu";
    // Opened by request with no owner set here, the screen must take B from a pad in slot 3.
    getSceneManager()->requestScene("Controls");
    frame();
    frame();
    tapPad(3, kPadB);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(soundNames(), std::vector<std::string>{"UIBack"});
}

}  // namespace
