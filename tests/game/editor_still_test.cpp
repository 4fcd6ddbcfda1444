// The game under the editor, through the engine's frame steps: while the
// editor is shown nothing of the game moves, starts or sounds; a level put in
// the store by the editor's Load stays as its file holds it until the editor
// is hidden, and then starts as a level started from the level select; a
// started match is never saved over its level.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/pause_button_manager.h"
#include "game/player_controller.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/editor_world.h"
#include "input/player_slots.h"
#include "platform/window_record.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/text_renderer.h"
#include "render/texture_component.h"
#include "support/measured_fonts.h"
#include "support/test_files.h"

namespace {

class EditorStillTest : public EditorWorld {};

TEST_F(EditorStillTest, WhileTheEditorIsShownNothingMovesAndHiddenTheGameGoesOn) {
    startFromLevelSelect("ZeroHourTower");
    runFrames(90, kEditorFrame);  // players fall, the round intro runs
    ASSERT_FALSE(players().empty());

    editorVisible = true;
    const GameState before = state();
    const size_t soundsBefore = plays.size();
    const size_t entitiesBefore = ecs.getAllEntities().size();
    tapKey(GLFW_KEY_ESCAPE);  // would pause the game
    runFrames(120, kEditorFrame);
    EXPECT_TRUE(state() == before) << "the game moved while the editor was shown";
    EXPECT_EQ(plays.size(), soundsBefore);
    EXPECT_EQ(ecs.getAllEntities().size(), entitiesBefore);
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_GT(getRenderer().spriteCount, 0) << "nothing is drawn";

    editorVisible = false;
    runFrames(30, kEditorFrame);
    const GameState after = state();
    EXPECT_GT(after.roundTimer, before.roundTimer);
    EXPECT_FALSE(after.bodies == before.bodies);
}

TEST_F(EditorStillTest, LoadedLevelWaitsAsAuthoredThenStartsAsFromTheLevelSelect) {
    startFromLevelSelect("ZeroHourTower");
    const std::set<std::string> fromLevelSelect = playerNames();
    runFrames(2, kEditorFrame);
    const std::set<std::string> spawnedFromLevelSelect = playerNames();
    const int spawnersFromLevelSelect = playerSpawners();
    const int playerCount = getSceneManager()->playerCount;
    ASSERT_EQ(spawnedFromLevelSelect.size(), (size_t)playerCount);
    EXPECT_TRUE(fromLevelSelect.empty());

    switchScene("Menu");
    runFrames(2, kEditorFrame);
    editorVisible = true;
    editor->loadSceneFile("ZeroHourTower.json");
    runFrames(30, kEditorFrame);
    EXPECT_EQ(playerSpawners(), kPlayerSlots) << "the level start ran while the editor was shown";
    EXPECT_TRUE(players().empty());
    EXPECT_EQ(editor->pendingScene(), "ZeroHourTower.json");
    EXPECT_EQ(editor->statusLine(), "Loaded ZeroHourTower.json");

    editorVisible = false;
    runFrames(2, kEditorFrame);
    EXPECT_EQ(playerNames(), spawnedFromLevelSelect);
    EXPECT_EQ(playerSpawners(), spawnersFromLevelSelect);
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_EQ(getSceneManager()->levelName, "ZeroHourTower");
    EXPECT_TRUE(editor->pendingScene().empty());
    const unsigned round = ecs.GetEntitiesWithScript<RoundManager>().empty()
                               ? NO_ENTITY
                               : ecs.GetEntitiesWithScript<RoundManager>().front();
    ASSERT_NE(round, NO_ENTITY);
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(round)->active);
}

// The developer keys are the game's too: while the editor is shown only the
// editor switch acts; hidden, the same chords eliminate and spawn.
TEST_F(EditorStillTest, WhileTheEditorIsShownOnlyTheEditorSwitchActs) {
    startFromLevelSelect("ZeroHourTower");
    runFrames(90, kEditorFrame);
    ASSERT_GE(players().size(), 2u);
    auto health = [] {
        std::vector<int> all;
        for (unsigned id : players()) all.push_back(ecs.GetComponent<PlayerController>(id)->health);
        return all;
    };
    auto chord = [this](std::initializer_list<int> keys) {
        holdKey(GLFW_KEY_LEFT_CONTROL);
        holdKey(GLFW_KEY_LEFT_SHIFT);
        for (int key : keys) tapKey(key);
        runFrame(kEditorFrame);
        releaseKey(GLFW_KEY_LEFT_SHIFT);
        releaseKey(GLFW_KEY_LEFT_CONTROL);
        runFrame(kEditorFrame);
    };

    editorVisible = true;
    const std::vector<unsigned> entitiesBefore = ecs.getAllEntities();
    const std::vector<int> healthBefore = health();
    chord({GLFW_KEY_C, GLFW_KEY_1});
    EXPECT_EQ(ecs.getAllEntities(), entitiesBefore) << "Ctrl+Shift+C spawned under the editor";
    EXPECT_EQ(health(), healthBefore) << "Ctrl+Shift+1 eliminated under the editor";
    chord({GLFW_KEY_J});
    EXPECT_FALSE(editorVisible);

    chord({GLFW_KEY_C, GLFW_KEY_1});
    EXPECT_GT(ecs.getAllEntities().size(), entitiesBefore.size());
    EXPECT_NE(health(), healthBefore);
}

// A scene asked for while the editor is shown (a pad of the match unplugged)
// waits until the game runs again; one asked for before a Load is dropped.
TEST_F(EditorStillTest, SceneRequestsWaitWhileTheEditorIsShown) {
    startFromLevelSelect("ZeroHourTower");
    runFrames(10, kEditorFrame);
    SceneManager& scenes = *getSceneManager();
    editorVisible = true;
    scenes.requestScene("Pause");
    runFrames(3, kEditorFrame);
    EXPECT_EQ(scenes.currentScene, "Game");
    EXPECT_TRUE(ecs.GetEntitiesWithScript<PauseButtonManager>().empty());
    editorVisible = false;
    runFrame(kEditorFrame);
    EXPECT_EQ(scenes.currentScene, "Pause");

    scenes.requestScene("Game");
    scenes.update();
    editorVisible = true;
    scenes.requestScene("Pause");
    loadThenHide("ZeroHourTower.json");
    EXPECT_EQ(scenes.currentScene, "Game");
    EXPECT_TRUE(ecs.GetEntitiesWithScript<PauseButtonManager>().empty());
}

// Picking after Load, before the level's camera script has started: a click
// where the picture shows a platform selects it.
TEST_F(EditorStillTest, AfterLoadAClickOnAPlatformSelectsIt) {
    switchScene("Menu");
    runFrames(2, kEditorFrame);
    editorVisible = true;
    editor->loadSceneFile("ZeroHourTower.json");
    runFrames(2, kEditorFrame);
    editor->selectOnClick = true;
    const unsigned platform = entityNamed("TowerF1W");
    ASSERT_NE(platform, NO_ENTITY);
    const Vector2D at = ecs.GetComponent<Transform>(platform)->position;
    ASSERT_LT(std::fabs(onView(at).x), 640.0f) << "the platform is not in the picture";
    ASSERT_LT(std::fabs(onView(at).y), 360.0f) << "the platform is not in the picture";
    pickAt(at);
    EXPECT_EQ(editor->selectedEntity, (int)platform);
}

// A level saved under a name of its own plays as a level: with the keyboard
// alone two players and a started round, Escape pauses, and the next round
// loads the copy again.
TEST_F(EditorStillTest, ALoadedCopyOfALevelStartsAsALevel) {
    switchScene("Menu");
    runFrames(2, kEditorFrame);
    std::string copy = useCopyOfShippedContent()["ZeroHourTower.json"];
    for (size_t at = copy.find("\"TowerF1W\""); at != std::string::npos; at = copy.find("\"TowerF1W\""))
        copy.replace(at, 10, "\"CopyF1W\"");  // a platform only the copy holds
    writeContentFile("MyTower.json", copy);

    loadThenHide("MyTower.json");
    SceneManager& scenes = *getSceneManager();
    ASSERT_NE(entityNamed("CopyF1W"), NO_ENTITY);
    EXPECT_EQ(players().size(), 2u);
    EXPECT_EQ(playerSpawners(), 2);
    EXPECT_EQ(scenes.currentScene, "Game");
    EXPECT_EQ(scenes.levelName, "MyTower.json");
    const std::vector<unsigned> rounds = ecs.GetEntitiesWithScript<RoundManager>();
    ASSERT_FALSE(rounds.empty());
    auto* round = script<RoundManager>(rounds.front(), "RoundManager");
    ASSERT_NE(round, nullptr);
    EXPECT_EQ(round->playerCount, 2);
    const float roundTimer = round->roundTimer;
    runFrames(10, kEditorFrame);
    EXPECT_GT(round->roundTimer, roundTimer) << "the round does not run";

    scenes.requestScene("Game");  // the next round
    scenes.update();
    runFrames(2, kEditorFrame);
    EXPECT_NE(entityNamed("CopyF1W"), NO_ENTITY) << "the next round did not load the copy";
    EXPECT_EQ(players().size(), 2u);
    tapKey(GLFW_KEY_ESCAPE);
    runFrame(kEditorFrame);
    EXPECT_EQ(scenes.currentScene, "Pause");
}

// The main menu's scene loaded over a started match is the main menu once the
// editor is hidden: Escape asks whether to quit, no pause menu opens.
TEST_F(EditorStillTest, ALoadedMainMenuIsTheMenu) {
    startFromLevelSelect("ZeroHourTower");
    runFrames(30, kEditorFrame);
    loadThenHide("men2.json");
    SceneManager& scenes = *getSceneManager();
    EXPECT_EQ(scenes.currentScene, "Menu");
    EXPECT_TRUE(players().empty());

    tapKey(GLFW_KEY_ESCAPE);
    runFrames(2, kEditorFrame);
    EXPECT_EQ(scenes.currentScene, "Quit");
    EXPECT_TRUE(ecs.GetEntitiesWithScript<PauseButtonManager>().empty()) << "the pause menu opened";
    bool question = false;
    for (unsigned id : ecs.GetEntitiesWith<TextComponent>())
        question = question || ecs.GetComponent<TextComponent>(id)->text == "QUIT THE GAME?";
    EXPECT_TRUE(question) << "no quit question";
}

TEST_F(EditorStillTest, AStartedMatchIsNotSavedOverItsLevel) {
    const std::string level = useCopyOfShippedContent()["ZeroHourTower.json"];
    editorVisible = true;
    editor->loadSceneFile("ZeroHourTower.json");
    editorVisible = false;
    runFrames(2, kEditorFrame);
    ASSERT_FALSE(players().empty());

    editorVisible = true;
    testing::internal::CaptureStderr();
    editor->quickSave();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(support::readFile("bin/content/ZeroHourTower.json"), level);
    EXPECT_NE(editor->statusLine().find("started match"), std::string::npos) << editor->statusLine();
    EXPECT_NE(editor->statusLine().find("Load"), std::string::npos) << editor->statusLine();
    EXPECT_NE(printed.find(editor->statusLine()), std::string::npos);
}

// A designer's session with the game's frames running under the editor:
// every shipped scene loaded and saved with Ctrl+S stays byte for byte what
// it was, and one moved platform is the only value that changes in its level.
TEST_F(EditorStillTest, LoadAndCtrlSUnderRunningFramesWriteOnlyTheDesignersEdit) {
    std::map<std::string, std::string> shipped = useCopyOfShippedContent();
    ASSERT_GT(shipped.size(), 10u);

    editorVisible = true;
    for (const auto& [name, text] : shipped) {
        if (name == "prefab.json") continue;
        editor->loadSceneFile(name);
        runFrames(30, kEditorFrame);
        editor->quickSave();
        EXPECT_TRUE(support::readFile("bin/content/" + name) == text) << name << " changed by Load and Ctrl+S";
    }

    editor->loadSceneFile("ZeroHourTower.json");
    runFrames(10, kEditorFrame);
    const unsigned platform = entityNamed("TowerF1W");
    ASSERT_NE(platform, NO_ENTITY);
    ecs.GetComponent<Transform>(platform)->position.x += 64.0f;
    runFrames(10, kEditorFrame);
    editor->quickSave();
    rapidjson::Document original, saved;
    original.Parse(shipped["ZeroHourTower.json"].c_str());
    const std::string text = support::readFile("bin/content/ZeroHourTower.json");
    saved.Parse(text.c_str());
    ASSERT_FALSE(original.HasParseError() || saved.HasParseError());
    int differing = 0;
    for (const auto& member : original.GetObject()) {
        auto other = saved.FindMember(member.name);
        differing += other == saved.MemberEnd() || other->value != member.value ? 1 : 0;
    }
    EXPECT_EQ(saved.MemberCount(), original.MemberCount());
    EXPECT_EQ(differing, 1);
    rapidjson::Value& moved = saved["TowerF1W"]["Component: Transform"]["position"];
    const rapidjson::Value& was = original["TowerF1W"]["Component: Transform"]["position"];
    EXPECT_EQ(moved["x"].GetDouble(), was["x"].GetDouble() + 64.0);
    moved["x"] = was["x"].GetDouble();
    EXPECT_TRUE(saved == original) << "more than the platform's x changed";
}

// The main menu, running and as Load puts it: a click on a button's text,
// where the text is drawn, selects that button over the full-screen picture
// behind it.
TEST_F(EditorStillTest, AClickOnAMenuTextSelectsThatText) {
    auto clickOnText = [this](unsigned entity) {
        const Transform* t = ecs.GetComponent<Transform>(entity);
        const TextComponent* text = ecs.GetComponent<TextComponent>(entity);
        pickAt({t->position.x + text->positionOffset.x, t->position.y + text->positionOffset.y});
    };
    const char* const buttons[] = {"Game", "Controls", "Options", "Credits", "Quit"};
    switchScene("Menu");
    runFrames(120, kEditorFrame);  // the buttons slide into their places
    editorVisible = true;
    editor->selectOnClick = true;
    for (const char* name : buttons) {
        const unsigned button = entityNamed(name);
        ASSERT_NE(button, NO_ENTITY) << name;
        clickOnText(button);
        EXPECT_EQ(editor->selectedEntity, (int)button) << name;
    }

    editor->loadSceneFile("men2.json");  // the buttons lie on one another, Game first
    runFrames(2, kEditorFrame);
    editor->selectedEntity = -1;
    const unsigned game = entityNamed("Game");
    ASSERT_NE(game, NO_ENTITY);
    clickOnText(game);
    EXPECT_EQ(editor->selectedEntity, (int)game);
}

// The three confirmation dialogs as the game opens them (the quit question
// from the main menu, the other two from the pause menu of a match): a click
// anywhere on an answer's text, or on the question (screen text), selects
// that text's own entity, not the picture or the highlight behind it. The
// renderer's fonts are measured without GL; the texts are found where the
// frame queued them.
TEST_F(EditorStillTest, AClickOnADialogsTextSelectsThatText) {
    const support::MeasuredFonts fonts;
    SceneManager& scenes = *getSceneManager();
    for (const char* dialog : {"Quit", "MenuConfirm", "ForfeitConfirm"}) {
        SCOPED_TRACE(dialog);
        editorVisible = false;
        if (std::string(dialog) == "Quit") {
            switchScene("Menu");
            runFrames(2, kEditorFrame);
            tapKey(GLFW_KEY_ESCAPE);
            runFrames(2, kEditorFrame);
        } else {
            startFromLevelSelect("ZeroHourTower");
            runFrames(2, kEditorFrame);
            switchScene("Pause");
            switchScene(dialog);
        }
        ASSERT_EQ(scenes.currentScene, dialog);
        editorVisible = true;
        editor->selectOnClick = true;
        runFrames(2, kEditorFrame);
        const std::vector<TextRequest> queued = getRenderer().textQueue;
        const std::pair<const char*, const char*> texts[] = {{"YES", "OptionYes"}, {"NO", "OptionNo"},
                                                             {nullptr, "Question"}};
        for (const auto& [line, name] : texts) {
            const unsigned entity = entityNamed(name);
            ASSERT_NE(entity, NO_ENTITY) << name;
            const std::string shown = line ? line : ecs.GetComponent<TextComponent>(entity)->text;
            const auto request = std::find_if(queued.begin(), queued.end(),
                                              [&](const TextRequest& r) { return r.text == shown; });
            ASSERT_NE(request, queued.end()) << shown << " is not drawn";
            const std::optional<TextBox> box = pickTextRenderer(getRenderer(), request->font)
                                                   ->textBox(request->text, request->x, request->y,
                                                             request->scale, request->centered);
            ASSERT_TRUE(box) << shown;
            for (float across : {0.2f, 0.5f, 0.8f})
                for (float up : {0.2f, 0.5f, 0.8f}) {
                    const Vector2D at{box->left + across * (box->right - box->left),
                                      box->bottom + up * (box->top - box->bottom)};
                    editor->selectedEntity = -1;
                    if (request->diagetic) pickAt(at);
                    else pickOnScreen(at);
                    EXPECT_EQ(editor->selectedEntity, (int)entity) << shown << " at " << at.x << ", " << at.y;
                }
        }
    }
}

// ---- A Load over a game played in this run ----------------------------------

// The shipped level damaged the ways a hand edit or a full disk leaves it.
struct LevelDamage {
    const char* name;
    std::string (*damage)(const std::string& level);
    const char* why;  // what the status line says after the file's name
};

const LevelDamage kLevelDamages[] = {
    {"OneCommaRemoved", withoutFirstMemberComma, "Missing a comma or '}' after an object member at offset "},
    {"CutAt30000Bytes", cutAt30000, "at offset 30000"},
};

void PrintTo(const LevelDamage& damage, std::ostream* os) { *os << damage.name; }

class LoadOverAGame : public EditorStillTest {};

// A file that cannot be read (gone since the menu listed it, or a folder
// named like a scene) changes nothing and the status line says why.
TEST_F(LoadOverAGame, AFileThatCannotBeReadChangesNothingAndSaysWhy) {
    useOwnContent();
    std::filesystem::create_directories("bin/content/folder.json");
    editorVisible = true;
    const struct {
        const char* file;
        const char* status;
    } cases[] = {{"gone.json", "Could not load gone.json: No such file or directory"},
                 {"folder.json", "Could not load folder.json: not a regular file"}};
    for (const auto& c : cases) {
        const EditorScene before = scene();
        EXPECT_FALSE(editor->loadSceneFile(c.file)) << c.file;
        EXPECT_TRUE(scene() == before) << c.file;
        EXPECT_EQ(editor->statusLine(), c.status);
    }
}

class FailedLoad : public LoadOverAGame, public ::testing::WithParamInterface<LevelDamage> {
protected:
    void SetUp() override {
        LoadOverAGame::SetUp();
        shipped = useCopyOfShippedContent()["ZeroHourTower.json"];
        ASSERT_FALSE(shipped.empty());
        damaged = GetParam().damage(shipped);
        writeContentFile("broken.json", damaged);
    }
    // Load of the damaged file: nothing changes, the status line says why.
    void loadFails() {
        const EditorScene before = scene();
        EXPECT_FALSE(editor->loadSceneFile("broken.json"));
        EXPECT_TRUE(scene() == before) << "the failed Load changed the store or what hiding runs";
        const std::string& status = editor->statusLine();
        EXPECT_EQ(status.rfind("Could not load broken.json: ", 0), 0u) << status;
        EXPECT_NE(status.find(GetParam().why), std::string::npos) << status;
    }
    std::string shipped;
    std::string damaged;
};

// Over a level loaded and not started yet: Ctrl+S writes the level Load put
// there (unchanged), never the file that did not load, and hiding starts it.
TEST_P(FailedLoad, OverALoadedLevelCtrlSKeepsBothFilesAndHidingStartsTheLevel) {
    editorVisible = true;
    editor->loadSceneFile("ZeroHourTower.json");
    editor->pushUndo(UndoCommand{});
    runFrames(2, kEditorFrame);
    loadFails();
    editor->quickSave();
    EXPECT_EQ(editor->statusLine(), "Saved bin/content/ZeroHourTower.json");
    EXPECT_TRUE(support::readFile("bin/content/broken.json") == damaged) << "the file that did not load changed";
    EXPECT_TRUE(support::readFile("bin/content/ZeroHourTower.json") == shipped);

    editorVisible = false;
    runFrames(2, kEditorFrame);
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_EQ(getSceneManager()->levelName, "ZeroHourTower");
    EXPECT_EQ(players().size(), 2u);
}

// Over a match from the level select: the match goes on where it was.
TEST_P(FailedLoad, OverARunningMatchHidingResumesIt) {
    startFromLevelSelect("ZeroHourTower");
    runFrames(60, kEditorFrame);
    const std::vector<unsigned> playing = players();
    ASSERT_EQ(playing.size(), 2u);
    editorVisible = true;
    loadFails();
    editor->quickSave();  // refused: a started match
    EXPECT_TRUE(support::readFile("bin/content/broken.json") == damaged);
    EXPECT_TRUE(support::readFile("bin/content/ZeroHourTower.json") == shipped);

    const GameState before = state();
    editorVisible = false;
    runFrames(30, kEditorFrame);
    EXPECT_EQ(players(), playing);
    EXPECT_EQ(getSceneManager()->currentScene, "Game");
    EXPECT_GT(state().roundTimer, before.roundTimer) << "the round does not go on";
}

INSTANTIATE_TEST_SUITE_P(Damages, FailedLoad, ::testing::ValuesIn(kLevelDamages),
                         [](const ::testing::TestParamInfo<LevelDamage>& info) { return info.param.name; });

// ---- A level loaded after a played round starts a new match -----------------

struct LoadCase {
    const char* name;
    const char* file;       // the file loaded after the round
    bool endTheMatchFirst;  // the end screen was reached before the Load
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadAfterARound : public EditorStillTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    // A match from the level select in which Player 2 wins the first round,
    // left in the fight of the second.
    void playARoundPlayer2Wins() {
        startFromLevelSelect("ZeroHourTower");
        runUntilFight();
        getSceneManager()->eliminatePlayer((int)entityNamed("Player1"));
        const unsigned p2 = entityNamed("Player2");
        for (int i = 0; i < 4 * 60 && ecs.isLive(p2); ++i) runFrame(kEditorFrame);
        ASSERT_FALSE(ecs.isLive(p2)) << "the round did not end";
        runUntilFight();
        ASSERT_EQ(rounds()->records[1].wins, 1);
        ASSERT_EQ(rounds()->leaderName, "Player2");
        runFrames(120, kEditorFrame);  // well into the fight
    }
    // Hides the editor over the loaded level and plays to "FIGHT!".
    NewMatchSeen hideAndPlay() {
        editorVisible = false;
        return playToFight();
    }
    void expectANewMatch(const NewMatchSeen& seen) {
        RoundManager* round = rounds();
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(round->currentRound, 0);
        for (const PlayerRoundRecord& record : round->records) {
            EXPECT_EQ(record.wins, 0);
            EXPECT_EQ(record.kills, 0);
        }
        EXPECT_TRUE(round->leaderName.empty()) << round->leaderName;
        for (const char* card : {"asdfPlayerCard", "asdfPlayerCard2"}) {
            const unsigned id = entityNamed(card);
            ASSERT_NE(id, NO_ENTITY) << card;
            EXPECT_EQ(ecs.GetComponent<TextComponent>(id)->text, "0/3") << card;
        }
        const std::vector<std::string> intro = {"First to win 3 rounds wins!", "3", "2", "1", "FIGHT!"};
        EXPECT_EQ(seen.texts, intro);
        expectFightInTime(seen);
    }
};

TEST_P(LoadAfterARound, HidingStartsANewMatchThatReachesFight) {
    const LoadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(playARoundPlayer2Wins());
    if (c.endTheMatchFirst) {
        switchScene("Endgame");
        runFrames(30, kEditorFrame);
    }
    writeContentFile(c.file, useCopyOfShippedContent()["ZeroHourTower.json"]);
    editorVisible = true;
    editor->loadSceneFile(c.file);
    runFrames(2, kEditorFrame);
    expectANewMatch(hideAndPlay());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadAfterARound,
                         ::testing::Values(LoadCase{"TheLevelMidMatch", "ZeroHourTower.json", false},
                                           LoadCase{"ACopyMidMatch", "MyTower.json", false},
                                           LoadCase{"TheLevelAfterTheEndScreen", "ZeroHourTower.json", true}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.name; });

}  // namespace
