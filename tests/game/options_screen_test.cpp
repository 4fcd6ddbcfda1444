// The options screen on the shipped "options.json": the file's values applied
// and shown on entry, rows, check boxes and volume steps, the owner's pad, the
// highlight, and the file written on the way out, all in a save folder of the
// test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game/menu_input.h"
#include "game/options_script.h"
#include "game/scene_manager.h"
#include "menu_world.h"
#include "platform/window_record.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "render/texture_component.h"
#include "support/test_files.h"

namespace {

using namespace menu;
namespace fs = std::filesystem;

class OptionsScreenTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        // The renderer is pointed at this fixture's own post processor, so a test can both set and
        // read the screen-shake switch through `post.shakeEnabled`. The member outlives every
        // frame of the test.
        getRenderer().postProcessor = &post;
        // The file is kept in this test's save folder. `saveFolder()` ends with a slash, so plain
        // concatenation gives a path inside it.
        optionsFile = saveFolder() + "bin/content/options.txt";
    }
    void writeFile(const std::string& text) {
        // A fresh save folder has no bin/content directories, so they are created first for the
        // write to land.
        fs::create_directories(fs::path(optionsFile).parent_path());
        support::writeFile(optionsFile, text);
    }
    std::string fileText() { return support::readFile(optionsFile); }
    // `clearStore` lets a test call this again inside a loop on a clean scene. The owner joystick
    // is set before `frame(0)`, the zero-length start pass, so the screen starts with that owner
    // already in place. `plays` is cleared afterwards so entry sounds do not count against a test.
    void open(int owner = -1) {
        clearStore();
        load("options.json", "Options");
        getSceneManager()->previousScene = "Menu";
        script<OptionsScript>("Options", "OptionsScript")->ownerJoystick = owner;
        frame(0);
        plays.clear();
    }
    OptionsScript* options() { return script<OptionsScript>("Options", "OptionsScript"); }
    // The check box texture index is 1 for a ticked box and 0 for an empty one, as every test here
    // reads it.
    unsigned check(const char* name) { return ecs.GetComponent<Texture>(named(name))->index; }
    std::string caption(const char* name) { return ecs.GetComponent<TextComponent>(named(name))->text; }
    // Rows as the tests use them: 0 to 2 are the font, vibration and shake checks, 3 is music and
    // 4 is effects. Each Down gets its own frame because one tap is seen once. The move sounds are
    // cleared at the end.
    void goToRow(int row) {
        while (options()->selectedRow != row) {
            tap(kDown);
            frame();
        }
        plays.clear();
    }
    PostProcessor post;
    std::string optionsFile;
};

TEST_F(OptionsScreenTest, TheFilesValuesAreAppliedShownAndWrittenBackUnchanged) {
    // The numbers are, in order: font, vibration, shake, music tenths and effects tenths. So 7
    // becomes 0.7 and 3 becomes 0.3. Escape goes back to `previousScene`, which `open` set to
    // "Menu".
    writeFile("0 1 1 7 3");
    open();
    EXPECT_FALSE(getRenderer().useDyslexicFont);
    EXPECT_TRUE(getWindow().controllerVibration);
    EXPECT_TRUE(post.shakeEnabled);
    EXPECT_FLOAT_EQ(audioManager->musicVolume, 0.7f);
    EXPECT_FLOAT_EQ(audioManager->sfxVolume, 0.3f);
    EXPECT_EQ(check("ODFcheck"), 0u);
    EXPECT_EQ(check("CVcheck"), 1u);
    EXPECT_EQ(check("SScheck"), 1u);
    EXPECT_EQ(caption("MusicSliderValue"), "7 / 10");
    EXPECT_EQ(caption("SFXSliderValue"), "3 / 10");
    tap(kEscape);
    frame();
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(count("UIBack"), 1);
    EXPECT_EQ(fileText(), "0 1 1 7 3");
}

TEST_F(OptionsScreenTest, FileValuesAreReadLeniently) {
    // `file` is what is written, `written` is what Escape writes back, `shakeFrame` is the
    // expected box index, and `music` and `sfx` are the expected captions.
    struct Case { const char* file; const char* written; unsigned shakeFrame; const char* music; const char* sfx; };
    // In the third case, 15 clamps to 10 and -3 clamps to 0. The write-back therefore becomes "1 1
    // 1 10 0".
    const Case cases[] = {{"1 1 1 10 10 4", "1 1 1 10 10", 1, "10 / 10", "10 / 10"},   // a sixth number is dropped
                          {"1 0 2 5 5", "1 0 1 5 5", 1, "5 / 10", "5 / 10"},           // 2 counts as on, shown on
                          {"1 1 1 15 -3", "1 1 1 10 0", 1, "10 / 10", "0 / 10"}};      // volumes are clamped
    for (const Case& c : cases) {
        writeFile(c.file);
        open();
        EXPECT_EQ(check("SScheck"), c.shakeFrame) << c.file;
        EXPECT_TRUE(post.shakeEnabled) << c.file;
        EXPECT_EQ(caption("MusicSliderValue"), c.music) << c.file;
        EXPECT_EQ(caption("SFXSliderValue"), c.sfx) << c.file;
        tap(kEscape);
        frame();
        EXPECT_EQ(fileText(), c.written) << c.file;
    }
}

// Any number but 0 turns a switch on; its box shows exactly that, and what is
// written back is 0 or 1.
TEST_F(OptionsScreenTest, SwitchesReadFromTheFileAreOnOrOffAndTheirBoxesShowTheSame) {
    struct Case { const char* file; bool on[3]; const char* written; };
    // For -1 in every place, each switch counts as on and each volume clamps to 0, giving "1 1 1 0
    // 0". The middle case has 2 and -7, both non-zero, which read as on and are written back as 1.
    const Case cases[] = {{"-1 -1 -1 -1 -1", {true, true, true}, "1 1 1 0 0"},
                          {"2 0 -7 5 5", {true, false, true}, "1 0 1 5 5"},
                          {"0 0 0 5 5", {false, false, false}, "0 0 0 5 5"}};
    for (const Case& c : cases) {
        writeFile(c.file);
        open();
        // These live values are in the same order as the file's first three numbers, so `row`
        // indexes both arrays.
        const bool live[3] = {getRenderer().useDyslexicFont, getWindow().controllerVibration, post.shakeEnabled};
        const unsigned boxes[3] = {check("ODFcheck"), check("CVcheck"), check("SScheck")};
        for (int row = 0; row < 3; ++row) {
            EXPECT_EQ(live[row], c.on[row]) << c.file << " row " << row;
            EXPECT_EQ(boxes[row], c.on[row] ? 1u : 0u) << c.file << " row " << row;
        }
        tap(kEscape);
        frame();
        EXPECT_EQ(fileText(), c.written) << c.file;
    }
}

// A good file with one setting damaged, each kind in each place: the other
// four are shown and put in force, the damaged one is read leniently when it
// is a number the game can hold (any number but 0 is on, a volume is
// clamped) and otherwise keeps the value the game had, and the line on standard error names that
// setting alone.
TEST_F(OptionsScreenTest, EachDamagedSettingIsNamedAndTheOtherFourAreKept) {
    // These are the settings' names as the error line spells them, indexed by their place in the
    // file.
    const char* const names[5] = {"dyslexia-friendly font", "controller vibration", "screen shake", "music volume",
                                  "effects volume"};
    const int good[5] = {1, 0, 1, 7, 3};
    // Every `before` value differs from the `good` value in the same place. A setting that keeps
    // its old value can therefore be told apart from one that was read.
    const int before[5] = {0, 1, 0, 2, 9};  // the game's settings when the screen opens
    struct Kind {
        const char* name;
        const char* switchField;  // null: the file ends before the setting
        const char* volumeField;
        int switchRead, volumeRead;  // -1: the setting keeps its value
    };
    // Tracing the kinds: an eleven-digit field does not fit an int and is kept. 2147483647 fits,
    // so as a switch 7 is on and as a volume it clamps to 10. A switch of -1 is on and a volume of
    // -4 clamps to 0. 2 is on and 11 clamps to 10. "yes" and "7x" are kept. "missing" cuts the
    // text short.
    const Kind kinds[] = {{"too long", "99999999999", "-99999999999", -1, -1},
                          {"too large", "7", "2147483647", 1, 10},
                          {"negative", "-1", "-4", 1, 0},
                          {"out of range", "2", "11", 1, 10},
                          {"not a number", "yes", "7x", -1, -1},
                          {"missing", nullptr, nullptr, -1, -1}};
    for (const Kind& kind : kinds) {
        for (int at = 0; at < 5; ++at) {
            const bool isSwitch = at < 3;
            const char* field = isSwitch ? kind.switchField : kind.volumeField;
            std::string text;
            int expected[5];
            for (int k = 0; k < 5; ++k) {
                // With no field, the text stops just before `at`. That setting and every later one
                // keep `before`. For example, missing at 3 gives "1 0 1" and expects {1, 0, 1, 2,
                // 9}.
                const bool cut = !field && k >= at;
                // This builds a space-separated text. For example, "too large" at 4 gives "1 0 1 7
                // 2147483647".
                if (!cut) text += (k ? " " : "") + (k == at ? std::string(field) : std::to_string(good[k]));
                const int read = isSwitch ? kind.switchRead : kind.volumeRead;
                expected[k] = cut ? before[k] : k != at ? good[k] : read == -1 ? before[k] : read;
            }
            SCOPED_TRACE(std::string(kind.name) + " at " + names[at] + ": \"" + text + "\"");
            writeFile(text);
            // The game is set to `before` just ahead of `open`, so a setting the file fails to
            // give shows up as these values.
            getRenderer().useDyslexicFont = before[0] != 0;
            getWindow().controllerVibration = before[1] != 0;
            post.shakeEnabled = before[2] != 0;
            audioManager->musicVolume = before[3] / 10.0f;
            audioManager->sfxVolume = before[4] / 10.0f;
            // Standard error is captured only around `open`, the only step that reads the file, so
            // `said` holds that read's output alone.
            testing::internal::CaptureStderr();
            open();
            const std::string said = testing::internal::GetCapturedStderr();

            const bool live[3] = {getRenderer().useDyslexicFont, getWindow().controllerVibration, post.shakeEnabled};
            const char* const boxes[3] = {"ODFcheck", "CVcheck", "SScheck"};
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(live[k], expected[k] != 0) << names[k];
                EXPECT_EQ(check(boxes[k]), expected[k] != 0 ? 1u : 0u) << names[k];
            }
            EXPECT_FLOAT_EQ(audioManager->musicVolume, expected[3] / 10.0f);
            EXPECT_FLOAT_EQ(audioManager->sfxVolume, expected[4] / 10.0f);
            EXPECT_EQ(caption("MusicSliderValue"), std::to_string(expected[3]) + " / 10");
            EXPECT_EQ(caption("SFXSliderValue"), std::to_string(expected[4]) + " / 10");

            const std::string named = field ? std::string("the ") + names[at] + " \"" + field + "\""
                                            : std::string("it ends before the ") + names[at];
            // `rfind` starting at position 0 can only match at the start, so a result of 0 means
            // `said` begins with this text.
            EXPECT_EQ(said.rfind("The options file '" + optionsFile + "': " + named, 0), 0u) << said;
            // Exactly one newline means the whole complaint is a single line.
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            for (int k = 0; k < 5; ++k) {
                if (k != at) {
                    EXPECT_EQ(said.find(names[k]), std::string::npos) << said;
                }
            }
        }
    }
}

TEST_F(OptionsScreenTest, ACheckBoxReadFromTwoTogglesToZeroAndOff) {
    // The shake value 2 shows as ticked. Space then toggles it off with one UISelect, and Enter
    // toggles it back on, so both keys confirm.
    writeFile("1 0 2 5 5");
    open();
    goToRow(2);
    tap(kSpace);
    frame();
    EXPECT_EQ(check("SScheck"), 0u);
    EXPECT_FALSE(post.shakeEnabled);
    EXPECT_EQ(count("UISelect"), 1);
    tap(kEnter);
    frame();
    EXPECT_EQ(check("SScheck"), 1u);
    EXPECT_TRUE(post.shakeEnabled);
}

TEST_F(OptionsScreenTest, WithoutAFileTheLiveValuesShowAndAStrayCaptionStepsFromZero) {
    // The save folder has no options file here, so the screen shows the live values: music 0.4 is
    // shown as "4 / 10" and vibration off shows an empty box.
    audioManager->musicVolume = 0.4f;
    getWindow().controllerVibration = false;
    open();
    EXPECT_EQ(check("CVcheck"), 0u);
    EXPECT_EQ(check("SScheck"), 1u);
    EXPECT_EQ(caption("MusicSliderValue"), "4 / 10");
    // An unreadable caption makes the step count from 0, so Right gives "1 / 10" and a volume of
    // 0.1.
    ecs.GetComponent<TextComponent>(named("SFXSliderValue"))->text = "x / 10";
    goToRow(4);
    tap(kRight);
    frame();
    EXPECT_EQ(caption("SFXSliderValue"), "1 / 10");
    EXPECT_FLOAT_EQ(audioManager->sfxVolume, 0.1f);
}

TEST_F(OptionsScreenTest, VolumeStepsStayWithinRangeAndCheckRowsIgnoreLeftAndRight) {
    // Music starts at 10 and effects at 0, so both ends of the range are tested.
    writeFile("0 1 1 10 0");
    open();
    tap(kLeft);
    frame();
    EXPECT_TRUE(plays.empty()) << "Left on a check row does nothing";
    goToRow(3);
    tap(kRight);
    frame();
    EXPECT_EQ(caption("MusicSliderValue"), "10 / 10");
    EXPECT_EQ(count("UISelect"), 1) << "a step at the end still sounds";
    // kA steps the music row down, from 10 to 9, and sets the volume to 0.9.
    tap(kA);
    frame();
    EXPECT_EQ(caption("MusicSliderValue"), "9 / 10");
    EXPECT_FLOAT_EQ(audioManager->musicVolume, 0.9f);
    // Down and A are tapped in one frame. Only the move happens, so effects stay at "0 / 10" on
    // row 4, and a later Left at 0 stays at 0.
    tap(kDown);
    tap(kA);
    frame();
    EXPECT_EQ(options()->selectedRow, 4) << "Down and A in one step only move";
    EXPECT_EQ(caption("SFXSliderValue"), "0 / 10");
    tap(kLeft);
    frame();
    EXPECT_EQ(caption("SFXSliderValue"), "0 / 10");
}

TEST_F(OptionsScreenTest, TheHighlightColoursTheRowAndKeepsTenAligned) {
    writeFile("0 1 1 10 9");
    open();
    goToRow(3);
    frame();
    const glm::vec4 highlight{0.682f, 1.0f, 0.498f, 1.0f};
    // Rows that are not highlighted are white at 0.8 alpha, for the text and the check box tint
    // alike.
    const glm::vec4 plain{1.0f, 1.0f, 1.0f, 0.8f};
    EXPECT_EQ(ecs.GetComponent<TextComponent>(named("MVText"))->color, highlight);
    EXPECT_EQ(ecs.GetComponent<TextComponent>(named("MusicSliderValue"))->color, highlight);
    EXPECT_EQ(ecs.GetComponent<TextComponent>(named("ODFtext"))->color, plain);
    EXPECT_EQ(ecs.GetComponent<Texture>(named("ODFcheck"))->tint, plain);
    // With music at "10 / 10" and effects at "9 / 10", the ten caption sits 11.333 further left
    // than the nine caption.
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(named("MusicSliderValue"))->position.x, 417.333f);
    EXPECT_FLOAT_EQ(ecs.GetComponent<Transform>(named("SFXSliderValue"))->position.x, 428.667f);
}

TEST_F(OptionsScreenTest, AnOwnersPadAloneDrivesTheScreenUntilItIsUnplugged) {
    // Both pads get player slots. Pad 1 is passed to `open` as the owner.
    plugPad(0);
    plugPad(1);
    writeFile("0 1 1 5 5");
    open(1);
    // y is up, so -0.9 pushes down. Pad 0 is not the owner, so its move, its A and its B all
    // change nothing.
    stick(0, 0.0f, -0.9f);
    tapPad(0, kPadA);
    frame();
    tapPad(0, kPadB);
    frame();
    EXPECT_EQ(options()->selectedRow, 0);
    EXPECT_EQ(check("ODFcheck"), 0u);
    EXPECT_EQ(getSceneManager()->currentScene, "Options");
    // Each stick is let go before the next push, since a held stick moves only once.
    stick(0, 0.0f, 0.0f);
    stick(1, 0.0f, -0.9f);
    frame();
    EXPECT_EQ(options()->selectedRow, 1);
    stick(1, 0.0f, 0.0f);
    // Once the owner is unplugged, pad 0 moves the highlight from row 1 to row 2.
    unplugPad(1);
    stick(0, 0.0f, -0.9f);
    frame();
    EXPECT_EQ(options()->selectedRow, 2) << "with the owner gone every pad moves";
    tapPad(0, kPadA);
    frame();
    tapPad(0, kPadB);
    frame();
    EXPECT_EQ(check("SScheck"), 1u) << "but no pad confirms";
    EXPECT_EQ(getSceneManager()->currentScene, "Options") << "nor goes back";
}

TEST_F(OptionsScreenTest, BackWithAChangeInOneStepWritesTheFileBeforeTheChange) {
    writeFile("0 1 1 5 5");
    open();
    goToRow(3);
    // Escape and Right land in one frame. The file is written with music still at 5, but the step
    // still applies afterwards, setting the volume to 0.6.
    tap(kEscape);
    tap(kRight);
    frame();
    EXPECT_EQ(fileText(), "0 1 1 5 5");
    EXPECT_FLOAT_EQ(audioManager->musicVolume, 0.6f);
}

// Reached by a path the scene manager's look into the file does not guard
// (the editor's Load): a missing entity is told once, nothing is shown or
// written, and the back button still leaves.
TEST_F(OptionsScreenTest, AMissingEntityIsToldOnceAndTheScreenIsStillLeft) {
    writeFile("0 1 1 5 5");
    // `load` is used directly, unlike `open`, so CVcheck can be destroyed through the destroy
    // queue before the start pass.
    load("options.json", "Options");
    getSceneManager()->previousScene = "Menu";
    ecs.destroyQueue.push_back(named("CVcheck"));
    ecs.flushDestroyQueue();
    // Standard output is captured over the start pass, five frames and an Escape, so the message
    // must appear once across all of them.
    testing::internal::CaptureStdout();
    frame(0);
    frames(3);
    tap(kEscape);
    frames(2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OptionsScript: Missing entities: the scene holds no CVcheck\n");
    EXPECT_EQ(getSceneManager()->currentScene, "Menu");
    EXPECT_EQ(fileText(), "0 1 1 5 5");
}

}  // namespace
