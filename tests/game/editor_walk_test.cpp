// A designer's session as a seeded random walk over the editor's file and
// scene operations, run through the editor's own GUI over the running game in
// a copy of the content folder that holds the designer's backups and three
// damaged levels. Each step is drawn from the table below; some play the game
// to a screen as a player reaches it (the main menu during its title's slam,
// the level select with a card enlarged, the end screen after Space) and try
// every save over it, one fills the folder with copies until the "Load" list
// is taller than the display. The mouse clicks as a hand does: a menu it
// opened on its way is closed with a click on the picture before the next
// step, "Load" opens on a held click, and the wheel brings a file of a long
// list into sight. After every step, and after each save of a step that
// tries several, the walk checks what no step may break:
//   - no file of the content folder changed, appeared or went but the one the
//     step saved (the writer's temporaries aside), so the backups survive;
//   - a saved scene file holds the writer's text of the store as it stood, a
//     saved prefab file each written member in its namesake's place, and a
//     save the rules refuse (a file holding a persistent entity, the file
//     whose Load left parts out, a started match over its level, a scene the
//     game runs over any existing file) writes nothing and says so;
//   - a scene file Load puts in the store renders back to its own text, a
//     file that does not load changes nothing, and a file with parts Load
//     cannot read loads without them, says how many, and is never saved over
//     while its load holds the store (its copies are);
//   - member names of the prefab file that were unique stay unique;
//   - a save the rules refuse leaves its file byte for byte;
//   - Ctrl+Shift+J over a Loaded scene holding edits that no save wrote (what
//     a save would write differs from what the Load or the last save left)
//     keeps the editor once, the status line naming the file and how to keep
//     them; a new edit warns again; the next press hides. Without such edits
//     one press hides. Over a Loaded scene the switch would refuse it keeps
//     the editor at every press, the status line saying what the scene
//     lacks;
//   - a level started hidden after a Load, or from the level select, is a new
//     match: the intro opens with the rules line, no crown shows, every
//     record and score card is at no wins, the round reaches "FIGHT!" within
//     the countdown and a player takes the keyboard's input.
// A failure names its seed and lists the steps so far. TB_WALK_SEED=<n> runs
// that seed alone, TB_WALK_STEPS=<n> that many steps, and TB_WALK_PRINT=1
// lists the steps of a walk that passed too.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <rapidjson/document.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ecs/ecs.h"
#include "editor/gizmo.h"
#include "editor/scene_files.h"
#include "editor/scene_guard.h"
#include "game/editor_world.h"
#include "game/endgame_manager.h"
#include "game/level_select_script.h"
#include "game/level_start.h"
#include "game/menu_scripts.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "platform/content_path.h"
#include "platform/window_record.h"
#include "reflection/json_text.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"
#include "support/gui_driver.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;
using support::GuiDriver;

// Seeds whose walks take each kind of Save as Prefab with both answers, one
// that plays a match to its end, and each that tries an edited level, warned
// once and warned again after one more edit.
constexpr uint32_t kSeeds[] = {3, 8, 10, 12};
constexpr int kStepsPerSeed = 300;

// Where the mouse waits between the steps that move it.
const ImVec2 kMouseAtRest(1.0f, 700.0f);
// Places on the picture between the editor's windows, where a click closes
// the menus the mouse left open (the first one free of the gizmo is taken).
const std::initializer_list<ImVec2> kPictureAwayFromWindows = {
    {640.0f, 40.0f}, {640.0f, 520.0f}, {320.0f, 520.0f}, {960.0f, 520.0f}, {320.0f, 40.0f}, {960.0f, 40.0f}};
// How long a hand holds the button of a click that opens a menu.
constexpr float kHeldClick = 0.2f;

// What the first round's intro shows before the countdown.
const char* const kRulesLine = "First to win 3 rounds wins!";

// Two that do not parse, and one with slips of a hand edit that Load reads
// without them.
const char* const kDamagedLevels[] = {"broken.json", "cut.json", "slips.json"};
const char* const kSlipsLevel = "slips.json";
// What a designer keeps beside the files: none of it is the writer's.
const char* const kBackups[] = {"ZeroHourTower.json.backup", "MistyMountains.json.orig01", "prefab.json.before",
                                "prefab.json.orig01"};

int environmentNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

std::vector<uint32_t> walkSeeds() {
    const int one = environmentNumber("TB_WALK_SEED", 0);
    if (one > 0) return {static_cast<uint32_t>(one)};
    return std::vector<uint32_t>(std::begin(kSeeds), std::end(kSeeds));
}

// ---- The content folder as the walk sees it ---------------------------------

struct FileSeen {
    std::string text;
    ino_t inode = 0;  // a write through a temporary file and a rename gives a new one
    off_t size = 0;
    timespec modified{};

    bool sameStatus(const struct stat& status) const {
        return inode == status.st_ino && size == status.st_size && modified.tv_sec == status.st_mtim.tv_sec &&
               modified.tv_nsec == status.st_mtim.tv_nsec;
    }
};
using ContentFiles = std::map<std::string, FileSeen>;  // by path from the working folder

// Every file of the content folder; a file whose status is as in `last` is
// not read again.
ContentFiles contentFiles(const ContentFiles& last = {}) {
    ContentFiles files;
    for (const auto& entry : fs::recursive_directory_iterator(kContentFolder)) {
        struct stat status {};
        if (!entry.is_regular_file() || ::stat(entry.path().c_str(), &status) != 0) continue;
        const std::string path = entry.path().string();
        auto known = last.find(path);
        if (known != last.end() && known->second.sameStatus(status)) {
            files[path] = known->second;
            continue;
        }
        files[path] = {support::readFile(entry.path()), status.st_ino, status.st_size, status.st_mtim};
    }
    return files;
}

bool isWriterTemporary(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    return name[0] == '.' && name.find(".tb-saving-") != std::string::npos;
}

// The members of a JSON object's text, in order, names repeated as they are.
using Members = std::vector<std::pair<std::string, const rapidjson::Value*>>;
Members membersOf(const rapidjson::Document& document) {
    Members members;
    if (!document.IsObject()) return members;
    for (const auto& member : document.GetObject()) members.emplace_back(member.name.GetString(), &member.value);
    return members;
}

std::map<std::string, int> nameCounts(const std::string& text) {
    rapidjson::Document document;
    std::map<std::string, int> counts;
    if (!parseJson(document, text)) return counts;
    for (const auto& [name, value] : membersOf(document)) ++counts[name];
    return counts;
}

// The prefab file's members after a save of `written` into `before`: with
// `replace` each written member takes the place of the first member of its
// name, appended when there is none; otherwise all are appended.
Members expectedPrefabMembers(const Members& before, const Members& written, bool replace) {
    Members expected = before;
    std::vector<bool> replaced(before.size(), false);
    for (const auto& member : written) {
        size_t at = 0;
        while (replace && at < before.size() && (replaced[at] || before[at].first != member.first)) ++at;
        if (replace && at < before.size()) {
            expected[at] = member;
            replaced[at] = true;
        } else {
            expected.push_back(member);
        }
    }
    return expected;
}

SaveOptions sceneOptions(bool includeSpawned) {
    SaveOptions options;
    options.includeSpawned = includeSpawned;
    return options;
}

SaveOptions prefabOptions() {
    SaveOptions options;
    options.includeSpawned = true;
    options.writeUnspawned = true;
    return options;
}

// ---- What a step saves, and what it must do ---------------------------------

struct SaveCheck {
    std::string path;             // the file the step may write ("" none)
    bool prefab = false;          // Save as Prefab; else a whole scene
    bool includeSpawned = false;  // Save Everything
    std::string prefabText;       // the writer's text of the prefab's entity as it was saved
    bool replace = false;         // "OK" over names the prefab file holds
    bool mustWrite = false;
    bool mustNotWrite = false;
    bool refusalSaid = false;     // the status line must say why nothing was written
};

// ---- The walk ---------------------------------------------------------------

class EditorWalk : public EditorWorld, public ::testing::WithParamInterface<uint32_t> {
public:
    // The steps, one per row of the table; each returns false, having done
    // nothing, when it does not apply to the state the walk is in.
    bool loadScene();
    bool loadDamagedLevel();
    bool loadLevelWithSlips();
    bool ctrlS();
    bool fileSave() { return fileMenuSave("Save", false); }
    bool fileSaveEverything() { return fileMenuSave("Save Everything", true); }
    bool saveAsNewName();
    bool saveAsCopysName();
    bool prefabOfPlacedEntity();
    bool prefabOfSpawnedEntity();
    bool prefabOfPlayerGroup();
    bool selectEntity();
    bool moveWithGizmo();
    bool ctrlD();
    bool deleteKey();
    bool ctrlZ();
    bool hideAndPlay();
    bool editLoadedLevelAndTryIt();
    bool playOn();
    bool showEditor();
    bool saveOverMenuDuringSlam();
    bool saveOverLevelSelect();
    bool saveOverEndScreen();
    bool fillTheLoadList();

protected:
    void SetUp() override;
    void TearDown() override;
    void drawEditor() override { editor->runFrame(); }

    void walk(int steps);
    // Where a failure happened; the steps so far and how to take them again.
    std::string where() const;
    std::string stepsTaken() const;

    // ---- checks after every step
    // The checks after a save, and the next save's expectations cleared.
    void checkSaveTried();
    void checkFiles(const ContentFiles& before, const ContentFiles& after);
    void checkSave(const ContentFiles& before, const ContentFiles& after);
    void checkSavedPrefab(const std::string& before, const std::string& after);
    void checkPrefabNames(const ContentFiles& before, const ContentFiles& after);
    void checkLevelStart(const NewMatchSeen& seen);

    // ---- helpers of the steps
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    bool chance(int oneIn) { return pick(oneIn) == 0; }
    template <class Predicate>
    unsigned pickEntity(Predicate wanted);
    void closeMenusLeftOpen();
    ImGuiWindow* openLoadList();
    bool loadListScrolls();
    bool loadFromMenu(const std::string& name);
    void makeACopy();
    bool fileButton(const char* button);
    bool fileMenuSave(const char* button, bool everything);
    bool saveAs(const std::string& name, bool exists);
    void expectSceneSave(const std::string& path, bool includeSpawned, bool overItsOwnFile);
    // The three kinds of entity a prefab is saved from, each answering the
    // question "OK" and "Cancel" by turns.
    enum PrefabKind { Placed, Spawned, Group };
    bool saveAsPrefab(unsigned entity, PrefabKind kind);
    void hideEditor();
    // Ctrl+Shift+J until the editor hides, checking the warning over unsaved
    // edits to a Loaded scene; with `editAfterWarning` one more edit after
    // the warning must warn again. True when it warned, or refused.
    bool pressToHide(bool editAfterWarning = false);
    // Ctrl+Shift+J over a Loaded scene the switch would refuse (a screen
    // without the one entity running its script or an entity that script
    // finds by name, a level that cannot serve a match): the editor stays at
    // every press, the status line naming the file and what it lacks. The
    // designer then Loads the splash, which no save changes (it holds the
    // persistent round manager), and hides. False when the scene may start.
    bool refusedToStart();
    // The store is the scene Load just put there.
    void noteLoaded(const std::string& unread);
    // Ctrl+D or Delete on an entity of the scene; false when there is none.
    bool editAnEntity();
    // The game's screens, reached with the editor hidden as a player
    // reaches them; false, with the failure added, when the game did not
    // get there.
    bool playToMenu();
    bool playToLevelSelect();
    bool playToAFight();
    void runUntilScene(const std::string& scene);  // at most 1.5 s
    LevelSelectScript* levelSelect();
    static bool levelSelectWhole(const LevelSelectScript& select);
    // Every save over an existing file from the editor shown over `file`,
    // the screen the game runs, each expected refused and checked; then
    // "Save as" a new name.
    void trySavesOverRunningScreen(const std::string& file);
    bool keyboardPlayersSpawn() const;
    void endARoundNowAndThen();
    std::string writerText(int entity, const SaveOptions& options) const;
    std::vector<unsigned> alivePlayers() const;

    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
    ImGuiContext* context = nullptr;
    std::mt19937 random;
    std::vector<std::string> steps;  // what the walk did, one line a step
    std::string current;             // the step being taken, with what it chose
    SaveCheck expected;              // what the step being taken may save
    ContentFiles files;              // the content folder before the step
    std::vector<std::string> copies;  // names given with "Save as"
    int copiesMade = 0;
    int designersCopies = 0;  // written beside the editor, as a file manager copies
    bool asLoaded = false;  // the store holds a scene as Load put it (not hidden since)
    // What a save would have written when the last Load or written scene
    // save left the store: edits are what differs from it.
    std::string savedText;
    // The file a Load left parts out of ("" none since the last Load): a save
    // over it is refused, since any scene the game loads from it leaves out
    // the same parts.
    std::string unreadFile;
    bool answerOk[3] = {true, true, true};  // the next answer to the question, by PrefabKind
};

struct WalkStep {
    const char* name;
    int weight;
    bool whileShown;  // taken while the editor is shown, else while it is hidden
    bool (EditorWalk::*run)();
};

const WalkStep kWalkSteps[] = {
    {"Load a scene", 8, true, &EditorWalk::loadScene},
    {"Load a damaged level", 3, true, &EditorWalk::loadDamagedLevel},
    {"Ctrl+S", 6, true, &EditorWalk::ctrlS},
    {"File > Save", 3, true, &EditorWalk::fileSave},
    {"File > Save Everything", 3, true, &EditorWalk::fileSaveEverything},
    {"File > Save as a new name", 2, true, &EditorWalk::saveAsNewName},
    {"File > Save as a copy's name", 2, true, &EditorWalk::saveAsCopysName},
    {"Save as Prefab: a placed entity", 3, true, &EditorWalk::prefabOfPlacedEntity},
    {"Save as Prefab: a spawned entity", 5, true, &EditorWalk::prefabOfSpawnedEntity},
    {"Save as Prefab: the group Player1", 8, true, &EditorWalk::prefabOfPlayerGroup},
    {"Select an entity", 8, true, &EditorWalk::selectEntity},
    {"Move the selection with the gizmo", 4, true, &EditorWalk::moveWithGizmo},
    {"Ctrl+D", 4, true, &EditorWalk::ctrlD},
    {"Delete", 3, true, &EditorWalk::deleteKey},
    {"Ctrl+Z", 4, true, &EditorWalk::ctrlZ},
    {"Hide the editor and play", 6, true, &EditorWalk::hideAndPlay},
    {"Edit a Loaded level and try it", 4, true, &EditorWalk::editLoadedLevelAndTryIt},
    {"Play on", 5, false, &EditorWalk::playOn},
    {"Show the editor", 3, false, &EditorWalk::showEditor},
    {"Save over the menu during the title's slam", 2, true, &EditorWalk::saveOverMenuDuringSlam},
    {"Save over the level select", 2, true, &EditorWalk::saveOverLevelSelect},
    {"Save over the end screen", 2, true, &EditorWalk::saveOverEndScreen},
    {"Fill the folder past the Load list", 2, true, &EditorWalk::fillTheLoadList},
};

void EditorWalk::SetUp() {
    EditorWorld::SetUp();
    random.seed(GetParam());
    editor->levelSeed = GetParam();  // the level start's shuffle, replayed with the seed
    const std::map<std::string, std::string> shipped = useCopyOfShippedContent();
    for (const char* backup : kBackups) writeContentFile(backup, std::string("the designer's own ") + backup);
    const std::string level = shipped.at("ZeroHourTower.json");
    writeContentFile(kDamagedLevels[0], withoutFirstMemberComma(level));
    writeContentFile(kDamagedLevels[1], cutAt30000(level));
    writeContentFile(kDamagedLevels[2], withHandEditSlips(level));
    context = GuiDriver::makeContext();
    gui.moveMouse(kMouseAtRest);
    showEditor();
    gui.frames(2);
}

void EditorWalk::TearDown() {
    ImGui::DestroyContext(context);
    EditorWorld::TearDown();
}

std::string EditorWalk::where() const {
    std::ostringstream text;
    text << "seed " << GetParam() << ", step " << steps.size() + 1 << " (" << current << "): ";
    return text.str();
}

std::string EditorWalk::stepsTaken() const {
    std::ostringstream text;
    text << "The walk of seed " << GetParam() << ", " << steps.size() << " steps (TB_WALK_SEED=" << GetParam()
         << " TB_WALK_STEPS=" << steps.size() << " takes them again):\n";
    for (const std::string& step : steps) text << "  " << step << "\n";
    return text.str();
}

void EditorWalk::walk(int count) {
    files = contentFiles();
    while ((int)steps.size() < count && !HasFailure()) {
        int total = 0;
        for (const WalkStep& step : kWalkSteps) total += step.whileShown == editorVisible ? step.weight : 0;
        int drawn = pick(total);
        const WalkStep* step = kWalkSteps;
        while (step->whileShown != editorVisible || drawn >= step->weight) {
            drawn -= step->whileShown == editorVisible ? step->weight : 0;
            ++step;
        }
        expected = SaveCheck{};
        current = step->name;
        closeMenusLeftOpen();
        if (!(this->*(step->run))()) continue;
        checkSaveTried();
        steps.push_back(std::to_string(steps.size() + 1) + ". " + current + " -> \"" + editor->statusLine() + "\"");
    }
    if (HasFailure()) ADD_FAILURE() << stepsTaken();
    else if (std::getenv("TB_WALK_PRINT")) std::cout << stepsTaken();
}

TEST_P(EditorWalk, EveryStepKeepsTheFilesAndTheGameAsADesignerExpects) {
    walk(environmentNumber("TB_WALK_STEPS", kStepsPerSeed));
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditorWalk, ::testing::ValuesIn(walkSeeds()),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return "Seed" + std::to_string(info.param);
                         });

// ---- Checks -----------------------------------------------------------------

void EditorWalk::checkSaveTried() {
    const ContentFiles after = contentFiles(files);
    checkFiles(files, after);
    checkSave(files, after);
    checkPrefabNames(files, after);
    files = after;
    expected = SaveCheck{};
}

void EditorWalk::checkFiles(const ContentFiles& before, const ContentFiles& after) {
    for (const auto& [path, seen] : before) {
        if (path == expected.path) continue;
        auto now = after.find(path);
        if (now == after.end()) {
            if (!isWriterTemporary(path)) ADD_FAILURE() << where() << path << " is gone";
        } else if (now->second.text != seen.text) {
            ADD_FAILURE() << where() << path << " changed";
        }
    }
    for (const auto& [path, seen] : after)
        if (!before.count(path) && path != expected.path) ADD_FAILURE() << where() << path << " appeared";
}

void EditorWalk::checkSave(const ContentFiles& before, const ContentFiles& after) {
    if (expected.path.empty()) return;
    const auto was = before.find(expected.path);
    const auto now = after.find(expected.path);
    const bool written = now != after.end() && (was == before.end() || was->second.inode != now->second.inode);
    const std::string& status = editor->statusLine();
    EXPECT_FALSE(written && expected.mustNotWrite) << where() << expected.path << " was written: " << status;
    if (expected.mustNotWrite && was != before.end()) {
        EXPECT_TRUE(now != after.end() && now->second.text == was->second.text)
            << where() << expected.path << " changed or went: " << status;
    }
    EXPECT_FALSE(!written && expected.mustWrite) << where() << expected.path << " was not written: " << status;
    if (expected.refusalSaid) {
        EXPECT_EQ(status.rfind("Not saved", 0), 0u) << where() << status;
    }
    if (!written) return;
    if (expected.prefab) {
        EXPECT_EQ(status, "Saved prefab " + expected.path) << where();
        checkSavedPrefab(was == before.end() ? std::string() : was->second.text, now->second.text);
        return;
    }
    EXPECT_EQ(status, "Saved " + expected.path) << where();
    rapidjson::Document document;
    std::string why;
    EXPECT_TRUE(parseSceneFile(expected.path, document, &why)) << where() << expected.path << " does not load: " << why;
    EXPECT_TRUE(now->second.text == writerText(-1, sceneOptions(expected.includeSpawned)))
        << where() << expected.path << " does not hold the scene as the store holds it";
    savedText = writerText(-1, sceneOptions(true));
}

void EditorWalk::checkSavedPrefab(const std::string& before, const std::string& after) {
    rapidjson::Document old, saved, written;
    ASSERT_TRUE(parseJson(saved, after) && saved.IsObject()) << where() << "the prefab file does not parse";
    ASSERT_TRUE(parseJson(old, before) && parseJson(written, expected.prefabText));
    const Members expectedMembers = expectedPrefabMembers(membersOf(old), membersOf(written), expected.replace);
    const Members savedMembers = membersOf(saved);
    ASSERT_EQ(savedMembers.size(), expectedMembers.size()) << where() << "members of the prefab file";
    for (size_t i = 0; i < savedMembers.size(); ++i) {
        EXPECT_EQ(savedMembers[i].first, expectedMembers[i].first) << where() << "prefab member " << i;
        EXPECT_TRUE(*savedMembers[i].second == *expectedMembers[i].second)
            << where() << "prefab member " << i << " \"" << savedMembers[i].first << "\" is not what was expected";
    }
}

void EditorWalk::checkPrefabNames(const ContentFiles& before, const ContentFiles& after) {
    const auto was = before.find(kPrefabFile);
    const auto now = after.find(kPrefabFile);
    if (was == before.end() || now == after.end()) return;
    const std::map<std::string, int> counts = nameCounts(now->second.text);
    for (const auto& [name, count] : nameCounts(was->second.text)) {
        if (count != 1) continue;
        auto after = counts.find(name);
        EXPECT_EQ(after == counts.end() ? 0 : after->second, 1) << where() << "prefab \"" << name << "\"";
    }
}

// What the player sees of a new match: the rules line before the countdown,
// no crown, every score card and record at no wins.
void EditorWalk::checkLevelStart(const NewMatchSeen& seen) {
    expectFightInTime(seen, where());
    const auto rules = std::find(seen.texts.begin(), seen.texts.end(), kRulesLine);
    const auto three = std::find(seen.texts.begin(), seen.texts.end(), "3");
    std::string shown;
    for (const std::string& text : seen.texts) shown += " \"" + text + "\"";
    EXPECT_TRUE(rules != seen.texts.end() && rules < three) << where() << "no rules line before the countdown:" << shown;
    RoundManager* round = rounds();
    ASSERT_NE(round, nullptr) << where() << "no round manager";
    for (const PlayerRoundRecord& record : round->records) EXPECT_EQ(record.wins, 0) << where() << "not a new match";
    for (int i = 0; i < round->playerCount && i < (int)round->playerCards.size(); ++i) {
        for (unsigned id : round->playerCards[i]) {
            const TextComponent* card = ecs.GetComponent<TextComponent>(id);
            EXPECT_TRUE(!card || card->text == "0/3") << where() << "score card " << i + 1 << " shows " << card->text;
        }
    }
    for (unsigned id : ecs.GetEntitiesWithScript<CrownScript>()) {
        const Texture* picture = ecs.GetComponent<Texture>(id);
        const CrownScript* crown = script<CrownScript>(id, "CrownScript");
        EXPECT_TRUE(crown && !crown->visible) << where() << "a crown at a new match";
        EXPECT_TRUE(!picture || picture->alpha == 0.0f) << where() << "the crown shows at a new match";
    }
}

// ---- Helpers ----------------------------------------------------------------

std::string EditorWalk::writerText(int entity, const SaveOptions& options) const {
    return saveEntitiesTo(saveFolder + "rendered.json", entity, options).text;
}

// A listed entity of the scene (no template, no persistent one) that the
// predicate takes; NO_ENTITY when there is none.
template <class Predicate>
unsigned EditorWalk::pickEntity(Predicate wanted) {
    std::vector<unsigned> found;
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && !isPrefabName(info->name) && info->tag != PERSISTONSCENECHANGE && wanted(*info))
            found.push_back(id);
    }
    if (found.empty()) return NO_ENTITY;
    const unsigned id = found[pick((int)found.size())];
    current += " \"" + ecs.GetComponent<BaseInfo>(id)->name + "\"";
    return id;
}

std::vector<unsigned> EditorWalk::alivePlayers() const {
    std::vector<unsigned> alive;
    for (unsigned id : players()) {
        const PlayerController* player = ecs.GetComponent<PlayerController>(id);
        if (player->playerState != PlayerController::Dead && player->health > 0) alive.push_back(id);
    }
    return alive;
}

// A menu the mouse opened on its way (one of a window a gizmo drag crossed)
// stays open until a click elsewhere: the designer clicks the picture.
void EditorWalk::closeMenusLeftOpen() {
    if (!editorVisible || !GuiDriver::topPopup()) return;
    const std::string menu = GuiDriver::topPopup()->Name;
    EXPECT_TRUE(gui.clickAway(kPictureAwayFromWindows, [] { return !gizmo::isOver(); }))
        << where() << "a click on the picture did not close " << menu;
    gui.moveMouse(kMouseAtRest);
    current += " (after a click on the picture closed " + menu + ")";
}

// "Load" opened with a held click, as a hand clicks: the click loads nothing.
ImGuiWindow* EditorWalk::openLoadList() {
    const std::vector<unsigned> entities = ecs.getAllEntities();
    const std::string file = editor->sceneFile;
    const std::string status = editor->statusLine();
    const bool opened = gui.openMainMenu("Load", kHeldClick);
    EXPECT_TRUE(ecs.getAllEntities() == entities && editor->sceneFile == file && editor->statusLine() == status)
        << where() << "the click that opened \"Load\" loaded " << editor->sceneFile << ": " << editor->statusLine();
    return opened ? GuiDriver::topPopup() : nullptr;
}

// The "Load" list is taller than the room below the menu bar.
bool EditorWalk::loadListScrolls() {
    const ImGuiWindow* list = openLoadList();
    const bool scrolls = list && list->ScrollMax.y > 0.0f;
    gui.closePopups();
    return scrolls;
}

// Any file of the list, however long: the wheel brings it into sight.
bool EditorWalk::loadFromMenu(const std::string& name) {
    current += " " + name;
    const bool clicked = openLoadList() && gui.clickInTopList(listSceneFiles(kContentFolder), name);
    gui.closePopups();
    return clicked;
}

// File > the button; its popup is then the topmost.
bool EditorWalk::fileButton(const char* button) { return gui.openMainMenu("File") && gui.clickInTopPopup(button); }

void EditorWalk::expectSceneSave(const std::string& path, bool includeSpawned, bool overItsOwnFile) {
    expected.path = path;
    expected.includeSpawned = includeSpawned;
    const bool persistent = sceneFileHoldsPersistentEntity(path);
    const bool match = !players().empty();
    const bool unread = !unreadFile.empty() && path == unreadFile;
    const std::string& scene = getSceneManager()->currentScene;
    // The walk starts over the running start scene: unless Load put the
    // store there since the editor was last hidden, the game runs it.
    const bool overRunning = !asLoaded && fs::exists(path);
    expected.mustNotWrite = expected.refusalSaid = persistent || unread || (match && overItsOwnFile) || overRunning;
    expected.mustWrite =
        !persistent && !unread && !match && !overRunning && (asLoaded || (scene != "Game" && scene != "Pause"));
}


// Hides the editor; a scene Load left starts in the next frame.
void EditorWalk::hideEditor() {
    if (!editorVisible) return;
    pressToHide();
    runFrame(kEditorFrame);
}

bool EditorWalk::refusedToStart() {
    const std::string pending = editor->pendingScene();
    const std::string lacking = pending.empty() ? "" : loadedSceneLacks(pending);
    if (lacking.empty()) return false;
    for (int press = 0; press < 2; ++press) {
        developerKey(GLFW_KEY_J);
        EXPECT_TRUE(editorVisible) << where() << "hidden over " << pending << ", which " << lacking;
        EXPECT_EQ(editor->statusLine(), pending + " " + lacking) << where();
    }
    current += " (refused: " + lacking + "; Load SplashScreen.json)";
    EXPECT_TRUE(loadFromMenu("SplashScreen.json")) << where();
    noteLoaded("");
    return true;
}

bool EditorWalk::pressToHide(bool editAfterWarning) {
    const bool refused = refusedToStart();
    const std::string path = kContentFolder + editor->sceneFile;
    // Players in the store make every save refused: nothing to keep.
    const bool saveKeeps = asLoaded && players().empty();
    const bool ctrlSKeeps = path != unreadFile && !sceneFileHoldsPersistentEntity(path);
    const std::string warning = "Unsaved edits to " + editor->sceneFile + ": " +
                                (ctrlSKeeps ? "Ctrl+S" : "\"Save as\" a new name") +
                                " keeps them, Ctrl+Shift+J again plays without them";
    bool warned = false;
    for (int edits = 0; saveKeeps && writerText(-1, sceneOptions(true)) != savedText; ++edits) {
        developerKey(GLFW_KEY_J);
        EXPECT_TRUE(editorVisible) << where() << "hidden over unsaved edits to " << editor->sceneFile;
        EXPECT_EQ(editor->statusLine(), warning) << where();
        current += " (warned)";
        warned = true;
        if (!editorVisible || !editAfterWarning || edits > 0 || !editAnEntity()) break;
        current += ", and again";
    }
    developerKey(GLFW_KEY_J);
    asLoaded = false;
    EXPECT_FALSE(editorVisible) << where() << "Ctrl+Shift+J did not hide the editor";
    return warned || refused;
}

// As the splash, the end screen and the menu confirmation ask for it.
bool EditorWalk::playToMenu() {
    hideEditor();
    getSceneManager()->requestScene("Menu");
    runFrame(kEditorFrame);
    EXPECT_EQ(getSceneManager()->currentScene, "Menu") << where();
    return getSceneManager()->currentScene == "Menu";
}

// Space on the menu's highlighted "PLAY", then the fade. A menu the
// designer saved without one of its buttons, or with its manager twice, does
// not answer: the level select is then asked for by name.
bool EditorWalk::playToLevelSelect() {
    if (!playToMenu()) return false;
    runFrames(10, kEditorFrame);
    const std::vector<unsigned> managers = ecs.GetEntitiesWithScript<MenuButtonManager>();
    const MenuButtonManager* menu =
        managers.size() == 1 ? script<MenuButtonManager>(managers.front(), "MenuButtonManager") : nullptr;
    if (menu && !menu->buttons.empty()) {
        tapKey(GLFW_KEY_SPACE);
        runUntilScene("LevelSelect");
        EXPECT_EQ(getSceneManager()->currentScene, "LevelSelect") << where() << "Space on the menu";
    } else {
        current += " (the designer's menu does not answer)";
        getSceneManager()->requestScene("LevelSelect");
        runFrame(kEditorFrame);
    }
    return getSceneManager()->currentScene == "LevelSelect";
}

// The match on, or else a new one from the level select (asked for by name
// when the designer saved the screen without one of its parts), played to
// "FIGHT!" and checked as every level start is; a level the designer saved
// without the keyboard players' spawners runs on without them.
bool EditorWalk::playToAFight() {
    hideEditor();
    if (getSceneManager()->currentScene == "Game" && getWindow().fightStarted && alivePlayers().size() >= 2)
        return true;
    if (!playToLevelSelect()) return false;
    runFrames(10, kEditorFrame);
    const LevelSelectScript* select = levelSelect();
    if (select && levelSelectWhole(*select)) {
        tapKey(GLFW_KEY_SPACE);
        runUntilScene("Game");
        EXPECT_EQ(getSceneManager()->currentScene, "Game") << where() << "Space on the level select";
    } else {
        current += " (the designer's level select does not answer)";
        if (RoundManager* round = rounds()) round->resetMatch();  // as its confirm does
        getSceneManager()->requestLevel(kLevelTable[0].name);
        runFrame(kEditorFrame);
    }
    if (getSceneManager()->currentScene != "Game") return false;
    if (!keyboardPlayersSpawn()) {
        current += " (a level without the keyboard players)";
        runFrames(30, kEditorFrame);
        return true;
    }
    current += " (a level starts)";
    checkLevelStart(playToFight());
    return getWindow().fightStarted && !HasFailure();
}

void EditorWalk::runUntilScene(const std::string& scene) {
    for (int frames = 0; frames < 90 && getSceneManager()->currentScene != scene; ++frames) runFrame(kEditorFrame);
}

LevelSelectScript* EditorWalk::levelSelect() {
    const std::vector<unsigned> found = ecs.GetEntitiesWithScript<LevelSelectScript>();
    return found.empty() ? nullptr : script<LevelSelectScript>(found.front(), "LevelSelectScript");
}

// The level select found its seven entities: it answers and animates.
bool EditorWalk::levelSelectWhole(const LevelSelectScript& select) {
    for (unsigned id : {select.mountainBG, select.zhtBG, select.pyramidBG, select.mountainCard, select.zhtCard,
                        select.pyramidCard, select.boxOutline})
        if (id == NO_ENTITY) return false;
    return true;
}

void EditorWalk::trySavesOverRunningScreen(const std::string& file) {
    showEditor();
    EXPECT_EQ(editor->sceneFile, file) << where() << "not the screen's file";
    const std::string own = fs::path(file).stem().string();
    const std::string other = copies.empty() || chance(2) ? "credits" : copies[pick((int)copies.size())];
    const std::pair<const char*, std::function<void()>> saves[] = {
        {"Ctrl+S", [this] { ctrlS(); }},
        {"Save", [this] { fileSave(); }},
        {"Save Everything", [this] { fileSaveEverything(); }},
        {"Save as", [this, own] { saveAs(own, true); }},
        {"Save as", [this, other] { saveAs(other, true); }},
    };
    for (const auto& [what, save] : saves) {
        current += std::string("; ") + what;
        save();
        EXPECT_TRUE(expected.mustNotWrite) << where() << "the walk does not expect a refusal";
        const std::string& status = editor->statusLine();
        current += status.rfind("Not saved", 0) == 0 ? " refused" : " -> \"" + status + "\"";
        checkSaveTried();
    }
    current += "; Save as";
    saveAsNewName();
}

// The store holds a level that starts with the two keyboard players: the
// round manager and a player spawner for each of the first two slots.
bool EditorWalk::keyboardPlayersSpawn() const {
    const std::vector<int> slots = playerSpawnerSlots();
    const bool first = std::find(slots.begin(), slots.end(), 0) != slots.end();
    const bool second = std::find(slots.begin(), slots.end(), 1) != slots.end();
    return first && second && !ecs.GetEntitiesWithScript<RoundManager>().empty();
}

// Now and then, in a fight, a player is eliminated (with the developer key
// or as a forfeit does it) and the round runs to its end.
void EditorWalk::endARoundNowAndThen() {
    const std::vector<unsigned> alive = alivePlayers();
    if (!chance(2) || getSceneManager()->currentScene != "Game" || !getWindow().fightStarted || alive.size() < 2)
        return;
    if (chance(2)) {
        current += ", Ctrl+Shift+1";
        developerKey(GLFW_KEY_1);
    } else {
        const unsigned player = alive[pick((int)alive.size())];
        current += ", " + ecs.GetComponent<BaseInfo>(player)->name + " eliminated";
        getSceneManager()->eliminatePlayer((int)player);
    }
    runFrames(90, kEditorFrame);  // the round ends a second later
}

// ---- Steps ------------------------------------------------------------------

// A level half the time (a shipped one or a copy), else any other scene.
bool EditorWalk::loadScene() {
    const bool level = chance(2);
    std::vector<std::string> names;
    for (const std::string& name : listSceneFiles(kContentFolder)) {
        const bool damaged = std::find(std::begin(kDamagedLevels), std::end(kDamagedLevels), name) !=
                             std::end(kDamagedLevels);
        const auto file = files.find(kContentFolder + name);
        const bool spawnsPlayers = file != files.end() && file->second.text.find("\"spawnPlayer\": true") != std::string::npos;
        if (!damaged && spawnsPlayers == level) names.push_back(name);
    }
    if (names.empty()) return false;
    const std::string name = names[pick((int)names.size())];
    const std::string path = kContentFolder + name;
    const std::string text = files[path].text;
    const bool persistent = sceneFileHoldsPersistentEntity(path);
    EXPECT_TRUE(loadFromMenu(name)) << where() << "\"Load\" does not list " << name;
    EXPECT_EQ(editor->statusLine(), "Loaded " + name) << where();
    EXPECT_EQ(editor->sceneFile, name) << where();
    EXPECT_EQ(editor->pendingScene(), name) << where();
    // The writer leaves persistent entities out, and the loader passes over
    // the namesakes of those in the store.
    if (!persistent) {
        EXPECT_TRUE(writerText(-1, sceneOptions(true)) == text) << where() << name << " did not load as its file holds it";
    }
    noteLoaded("");
    return true;
}

void EditorWalk::noteLoaded(const std::string& unread) {
    asLoaded = true;
    unreadFile = unread;
    savedText = writerText(-1, sceneOptions(true));
}

bool EditorWalk::loadDamagedLevel() {
    const std::string name = kDamagedLevels[pick(3)];
    if (name == kSlipsLevel) return loadLevelWithSlips();
    const EditorScene before = scene();
    EXPECT_TRUE(loadFromMenu(name)) << where() << "\"Load\" does not list " << name;
    EXPECT_TRUE(scene() == before) << where() << "the failed Load changed the store or what hiding starts";
    EXPECT_EQ(editor->statusLine().rfind("Could not load " + name + ": ", 0), 0u) << where() << editor->statusLine();
    return true;
}

// Loads, leaving out the parts it cannot read: the status line counts them
// and the log names each.
bool EditorWalk::loadLevelWithSlips() {
    const std::string name = kSlipsLevel;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadFromMenu(name)) << where() << "\"Load\" does not list " << name;
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string named = kContentFolder + name + ": ";
    int lines = 0;
    for (size_t at = log.find("Not read from " + named); at != std::string::npos;
         at = log.find("Not read from " + named, at + 1))
        ++lines;
    EXPECT_EQ(lines, kHandEditSlips) << where() << log;
    EXPECT_EQ(editor->statusLine(),
              "Loaded " + name + ": " + std::to_string(kHandEditSlips) + " parts could not be read, see the log")
        << where();
    EXPECT_EQ(editor->sceneFile, name) << where();
    EXPECT_EQ(editor->pendingScene(), name) << where();
    noteLoaded(kContentFolder + name);
    return true;
}

bool EditorWalk::ctrlS() {
    expectSceneSave(kContentFolder + editor->sceneFile, false, true);
    gui.ctrlChord(GLFW_KEY_S);
    return true;
}

bool EditorWalk::fileMenuSave(const char* button, bool everything) {
    expectSceneSave(kContentFolder + editor->sceneFile, everything, true);
    EXPECT_TRUE(fileButton(button) && gui.clickInTopPopup("Overwrite")) << where() << "no " << button << " > Overwrite";
    gui.closePopups();
    return true;
}

bool EditorWalk::saveAsNewName() { return saveAs("Copy" + std::to_string(++copiesMade), false); }

bool EditorWalk::saveAsCopysName() {
    if (copies.empty()) return false;
    return saveAs(copies[pick((int)copies.size())], true);
}

// File > "Save as": the name typed over the field's text, "Save", and for a
// file that exists "Overwrite".
bool EditorWalk::saveAs(const std::string& name, bool exists) {
    current += " " + name;
    expectSceneSave(kContentFolder + name + ".json", false, false);
    const bool opened = fileButton("Save as") && gui.clickInTopPopup("New File Name");
    EXPECT_TRUE(opened) << where() << "no \"New File Name\" in \"Save as\"";
    gui.replaceFieldText(name);
    EXPECT_TRUE(gui.clickInTopPopup("Save")) << where() << "no \"Save\" in \"Save as\"";
    if (exists) {
        EXPECT_TRUE(gui.clickInTopPopup("Overwrite")) << where() << "no \"Overwrite\" for " << name;
    }
    gui.closePopups();
    if (editor->statusLine() != "Saved " + expected.path) return true;
    EXPECT_EQ(editor->sceneFile, name + ".json") << where() << "the copy is not the scene's file";
    if (!exists) copies.push_back(name);
    return true;
}

bool EditorWalk::prefabOfPlacedEntity() {
    const unsigned id = pickEntity([](const BaseInfo& info) { return !info.spawned && info.group == -1; });
    return id != NO_ENTITY && saveAsPrefab(id, Placed);
}

bool EditorWalk::prefabOfSpawnedEntity() {
    const unsigned id = pickEntity([](const BaseInfo& info) { return info.spawned && info.group == -1; });
    return id != NO_ENTITY && saveAsPrefab(id, Spawned);
}

bool EditorWalk::prefabOfPlayerGroup() {
    const std::vector<unsigned> alive = alivePlayers();
    const unsigned player = entityNamed("Player1");
    if (player == NO_ENTITY || std::find(alive.begin(), alive.end(), player) == alive.end()) return false;
    if (ecs.GetComponent<BaseInfo>(player)->group == -1) return false;
    return saveAsPrefab(ecs.groups[ecs.GetComponent<BaseInfo>(player)->group].front(), Group);
}

// What an entity row's "Save as Prefab" does (its popup selects the entity,
// the button saves it), then "OK" or "Cancel" when the prefab file holds one
// of the names written.
bool EditorWalk::saveAsPrefab(unsigned entity, PrefabKind kind) {
    const std::string before = support::readFile(kPrefabFile);
    const std::map<std::string, int> names = nameCounts(before);
    expected.prefabText = writerText((int)entity, prefabOptions());
    bool asks = false;
    for (const auto& [name, count] : nameCounts(expected.prefabText)) asks = asks || names.count(name);
    expected.path = kPrefabFile;
    expected.prefab = true;
    editor->selectedEntity = (int)entity;
    editor->saveAsPrefab((int)entity);
    gui.frame();
    EXPECT_EQ(editor->confirmPrefabOverwrite, asks) << where() << "the question";
    if (!asks) {
        expected.mustWrite = true;
        return true;
    }
    EXPECT_TRUE(support::readFile(kPrefabFile) == before) << where() << "written before the designer answered";
    expected.replace = answerOk[kind];
    answerOk[kind] = !answerOk[kind];
    expected.mustWrite = expected.replace;
    expected.mustNotWrite = !expected.replace;
    current += expected.replace ? " > OK" : " > Cancel";
    ImGuiWindow* modal = GuiDriver::window("OverWritePrefab?");
    const char* answer = expected.replace ? "OK" : "Cancel";
    EXPECT_TRUE(modal && gui.clickItemIn(modal, ImHashStr(answer, 0, modal->ID))) << where() << "no " << answer;
    gui.frame();  // the modal is gone, and with it its hold on the keyboard
    return true;
}

bool EditorWalk::selectEntity() {
    const unsigned id = pickEntity([](const BaseInfo&) { return true; });
    if (id == NO_ENTITY) return false;
    editor->selectedEntity = (int)id;  // as a click on its row does
    gui.frame();
    return true;
}

// A drag of the gizmo's square handle, when it shows over the picture.
bool EditorWalk::moveWithGizmo() {
    const int selected = editor->selectedEntity;
    if (selected == -1 || !ecs.GetComponent<Transform>((unsigned)selected)) return false;
    gui.frame();
    const Transform before = *ecs.GetComponent<Transform>((unsigned)selected);
    const glm::vec2 centre = gizmo::worldToScreen({before.position.x, before.position.y});
    const ImVec2 handle(centre.x + 25.0f, centre.y - 25.0f);
    if (handle.x < 100.0f || handle.x > 1180.0f || handle.y < 100.0f || handle.y > 620.0f) return false;
    gui.moveMouse(handle);
    gui.frame();
    if (gizmo::activeHandle() != gizmo::Handle::None || !gizmo::isOver()) {
        // Under a window: the mouse may have opened one of its menus.
        gui.moveMouse(kMouseAtRest);
        gui.closePopups();
        return false;
    }
    const size_t history = editor->undoHistory.size();
    auto way = [this] { return (float)((chance(2) ? 1 : -1) * (10 + pick(50))); };
    const ImVec2 by(way(), way());
    current += " by (" + std::to_string((int)by.x) + ", " + std::to_string((int)by.y) + ")";
    gui.drag(handle, by);
    gui.moveMouse(kMouseAtRest);
    EXPECT_EQ(editor->undoHistory.size(), std::min(history + 1, (size_t)editor->undoCapacity)) << where();
    return true;
}

bool EditorWalk::ctrlD() {
    const int selected = editor->selectedEntity;
    if (selected == -1 || !ecs.isLive((unsigned)selected)) return false;
    const size_t count = ecs.getAllEntities().size();
    gui.ctrlChord(GLFW_KEY_D);
    EXPECT_EQ(ecs.getAllEntities().size(), count + 1) << where() << "no clone";
    return true;
}

bool EditorWalk::deleteKey() {
    const int selected = editor->selectedEntity;
    if (selected == -1 || !ecs.isLive((unsigned)selected)) return false;
    current += " \"" + ecs.GetComponent<BaseInfo>((unsigned)selected)->name + "\"";
    gui.tapKey(GLFW_KEY_DELETE);
    gui.frame();
    EXPECT_FALSE(ecs.isLive((unsigned)selected)) << where() << "not deleted";
    return true;
}

// Ctrl+Z: a gizmo drag undone puts the entity back where it was.
bool EditorWalk::ctrlZ() {
    const bool moved = !editor->undoHistory.empty() && editor->undoHistory.back().kind == 1;
    const UndoCommand last = moved ? editor->undoHistory.back() : UndoCommand{};
    gui.ctrlChord(GLFW_KEY_Z);
    if (!moved || !ecs.isLive(last.entity)) return true;
    const Transform* t = ecs.GetComponent<Transform>(last.entity);
    EXPECT_TRUE(t && t->position.x == last.position.x && t->position.y == last.position.y) << where() << "not put back";
    return true;
}

bool EditorWalk::hideAndPlay() {
    const bool levelStarts = !editor->pendingScene().empty() && keyboardPlayersSpawn();
    pressToHide();
    if (levelStarts) {
        current += " (a level starts)";
        checkLevelStart(playToFight());
    } else {
        runFrames(30 + pick(120), kEditorFrame);
    }
    endARoundNowAndThen();
    return true;
}

// A level Load put in the store, an edit, and Ctrl+Shift+J to try it: the
// editor stays once, warning; now and then one more edit warns again; the
// next press starts the level.
bool EditorWalk::editLoadedLevelAndTryIt() {
    if (!asLoaded || !keyboardPlayersSpawn() || !editAnEntity()) return false;
    const bool levelStarts = keyboardPlayersSpawn();
    EXPECT_TRUE(pressToHide(chance(2))) << where() << "no warning before the edited level started";
    if (levelStarts) {
        current += " (a level starts)";
        checkLevelStart(playToFight());
    }
    endARoundNowAndThen();
    return true;
}

bool EditorWalk::editAnEntity() {
    if (!selectEntity()) return false;
    return chance(2) ? ctrlD() : deleteKey();
}

bool EditorWalk::playOn() {
    runFrames(30 + pick(120), kEditorFrame);
    endARoundNowAndThen();
    return true;
}

bool EditorWalk::showEditor() {
    developerKey(GLFW_KEY_J);
    EXPECT_TRUE(editorVisible) << where() << "Ctrl+Shift+J did not show the editor";
    gui.frame();
    return true;
}

// The menu just shown: its title still shrinks toward its slam (a title of
// the shipped width slams on its 24th step; one the designer shrank to a
// few units may slam at once).
bool EditorWalk::saveOverMenuDuringSlam() {
    if (!playToMenu()) return true;
    runFrames(4, kEditorFrame);
    const unsigned title = entityNamed("Title");
    const TitleSlamScript* slam = title == NO_ENTITY ? nullptr : script<TitleSlamScript>(title, "TitleSlamScript");
    if (slam && slam->targetSize.x >= 100.0f) {
        EXPECT_FALSE(slam->slammed) << where() << "not during the title's slam";
    } else {
        current += " (the designer's menu has no title of its width)";
    }
    trySavesOverRunningScreen("men2.json");
    return true;
}

// D moves the highlight to the next card, which grows.
bool EditorWalk::saveOverLevelSelect() {
    if (!playToLevelSelect()) return true;
    runFrames(10, kEditorFrame);
    tapKey(GLFW_KEY_D);
    runFrames(30, kEditorFrame);
    const LevelSelectScript* select = levelSelect();
    if (select && levelSelectWhole(*select)) {
        const unsigned cards[] = {select->mountainCard, select->zhtCard, select->pyramidCard};
        const Transform* card = ecs.GetComponent<Transform>(cards[std::clamp(select->selected, 0, 2)]);
        EXPECT_TRUE(card && card->size.x > select->cardSize.x * 1.1f) << where() << "no card enlarged";
    } else {
        current += " (the designer's level select does not answer)";
    }
    trySavesOverRunningScreen("levelSelectScene.json");
    return true;
}

// A match ended with the developer key; Space turns the cards to the stats.
bool EditorWalk::saveOverEndScreen() {
    if (!playToAFight()) return true;
    current += ", Ctrl+Shift+F";
    developerKey(GLFW_KEY_F);
    runFrames(30, kEditorFrame);
    EXPECT_EQ(getSceneManager()->currentScene, "Endgame") << where();
    tapKey(GLFW_KEY_SPACE);
    runFrames(30, kEditorFrame);
    // Saved without a number the screen shows, the end screen reads no keys.
    const std::vector<unsigned> found = ecs.GetEntitiesWithScript<EndgameManager>();
    const EndgameManager* end = found.empty() ? nullptr : script<EndgameManager>(found.front(), "EndgameManager");
    if (end && !end->invalid) {
        EXPECT_EQ(end->viewState[0], EndgameViewState::StatsShown) << where() << "the cards did not turn";
    } else {
        current += " (the designer's end screen does not answer)";
    }
    trySavesOverRunningScreen("endgameScene.json");
    return true;
}

// Copies until the "Load" list is taller than the display: "Save as" new
// names while the editor writes them, else the designer's own copies of a
// level.
bool EditorWalk::fillTheLoadList() {
    if (loadListScrolls()) return false;
    const size_t listed = listSceneFiles(kContentFolder).size();
    int made = 0;
    while (!HasFailure() && !loadListScrolls()) {
        if (made >= 100) {
            ADD_FAILURE() << where() << "the Load list of " << listed + made << " files does not scroll";
            break;
        }
        for (int copy = 0; copy < 4 && !HasFailure(); ++copy, ++made) makeACopy();
    }
    current = std::string("Fill the folder past the Load list: ") + std::to_string(made) + " copies";
    return true;
}

void EditorWalk::makeACopy() {
    saveAsNewName();
    const bool written = editor->statusLine() == "Saved " + expected.path;
    checkSaveTried();
    if (written) return;
    const std::string name = "Designer" + std::to_string(++designersCopies) + ".json";
    writeContentFile(name, support::readFile(std::string(kContentFolder) + "ZeroHourTower.json"));
    files = contentFiles(files);
}

}  // namespace
