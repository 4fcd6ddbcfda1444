// Every shipped level on a copy of the content, its player spawners cut down
// to each proper subset of the four slots, or one slot's spawner doubled:
// chosen from the level select with real keys, asked for as the next round,
// and tried from the editor with Ctrl+Shift+J after a Load. Each is refused
// with the slots named (1-4), the scene shown goes on (the level select
// answers a key, a round that has ended gives the main menu, the editor stays
// with the reason on its status line) and no player comes. So is a level
// Loaded without its game camera, or with it on two entities. The
// levels as shipped bring in every player of a 2-, 3- and 4-pad match, round
// after round.
#include <GLFW/glfw3.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/editor_world.h"
#include "game/match_world.h"
#include "game/screen_notice.h"
#include "input/player_slots.h"
#include "support/scene_damage.h"

namespace {

// The level's player spawners kept for `kept` slots only, or with one more
// spawner for the slot `doubled` (-1: none).
struct SpawnerCut {
    std::set<int> kept;
    int doubled = -1;

    std::string describe() const {
        if (doubled >= 0) return "slot " + std::to_string(doubled) + " doubled";
        std::string text = "slots kept:";
        for (int slot : kept) text += " " + std::to_string(slot);
        return text;
    }
    // What the file is told to lack.
    std::string told() const {
        if (doubled >= 0) return "has 2 player spawners for player " + std::to_string(doubled + 1);
        if (kept.empty()) return "holds no player spawner";
        std::vector<std::string> missing;
        for (int slot = 0; slot < kPlayerSlots; ++slot)
            if (!kept.count(slot)) missing.push_back(std::to_string(slot + 1));
        std::string text = "has no player spawner for " + std::string(missing.size() == 1 ? "player " : "players ");
        for (size_t k = 0; k < missing.size(); ++k)
            text += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + missing[k];
        return text;
    }
};

// Every proper subset of the four slots (the empty one too), then each slot
// doubled.
std::vector<SpawnerCut> allCuts() {
    std::vector<SpawnerCut> cuts;
    for (int mask = 0; mask < (1 << kPlayerSlots) - 1; ++mask) {
        SpawnerCut cut;
        for (int slot = 0; slot < kPlayerSlots; ++slot)
            if (mask & (1 << slot)) cut.kept.insert(slot);
        cuts.push_back(cut);
    }
    for (int slot = 0; slot < kPlayerSlots; ++slot) cuts.push_back({{0, 1, 2, 3}, slot});
    return cuts;
}

// The level text with the cut made, as a hand edit (or the editor) leaves it.
std::string cutSpawners(const std::string& level, const SpawnerCut& cut) {
    rapidjson::Document document;
    document.Parse(level.c_str());
    EXPECT_TRUE(document.IsObject());
    std::multiset<int> slots;
    for (const auto& member : document.GetObject()) slots.insert(support::playerSpawnerSlot(member.value));
    EXPECT_EQ(slots.count(-1) + kPlayerSlots, slots.size());
    EXPECT_EQ(std::set<int>(slots.begin(), slots.end()), (std::set<int>{-1, 0, 1, 2, 3}))
        << "the shipped level has not one player spawner per slot";
    for (auto member = document.MemberBegin(); member != document.MemberEnd();) {
        const int slot = support::playerSpawnerSlot(member->value);
        if (slot >= 0 && !cut.kept.count(slot)) {
            member = document.EraseMember(member);
            continue;
        }
        if (slot >= 0 && slot == cut.doubled) {
            auto& allocator = document.GetAllocator();
            rapidjson::Value copy(member->value, allocator);
            const std::string name = std::string(member->name.GetString()) + "Again";
            copy["Component: BaseInfo"]["name"].SetString(name.c_str(), allocator);
            rapidjson::Value& x = copy["Component: Transform"]["position"]["x"];
            x.SetFloat(x.GetFloat() + 150.0f);
            document.AddMember(rapidjson::Value(name.c_str(), allocator), copy, allocator);
            break;  // the copy is the last member now
        }
        ++member;
    }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return text.GetString();
}

class LevelSpawnersRefused : public MatchWorld {
protected:
    void SetUp() override {
        MatchWorld::SetUp();
        shipped = useCopyOfShippedContent();
    }

    std::map<std::string, std::string> shipped;
};

TEST_F(LevelSpawnersRefused, ChosenFromTheLevelSelectItIsRefusedAndTheLevelSelectAnswers) {
    for (const ShippedLevel& level : kShippedLevels) {
        reachLevelSelect();
        if (level.key != 0) press(level.key);
        for (const SpawnerCut& cut : allCuts()) {
            SCOPED_TRACE(std::string(level.file) + ", " + cut.describe());
            writeContentFile(level.file, cutSpawners(shipped.at(level.file), cut));
            takeStdout();
            captureStdout();
            press(GLFW_KEY_SPACE);
            runFrames(90, kMatchFrame);  // a fade out, the request refused, the fade back
            expectRefusedOnTheLevelSelect(std::string(level.file) + " " + cut.told());
        }
        writeContentFile(level.file, shipped.at(level.file));
        press(GLFW_KEY_SPACE);
        ASSERT_TRUE(reachScene("Game")) << level.file;
        runFrames(2, kMatchFrame);
        EXPECT_EQ(playerNames(), firstPlayers(2)) << level.file;
    }
}

TEST_F(LevelSpawnersRefused, AsTheNextRoundItIsRefusedAndTheMainMenuComes) {
    for (const ShippedLevel& level : kShippedLevels) {
        for (const SpawnerCut& cut : allCuts()) {
            SCOPED_TRACE(std::string(level.file) + ", " + cut.describe());
            startMatch(level.key);
            runFrames(2, kMatchFrame);
            ASSERT_EQ(players().size(), 2u);
            writeContentFile(level.file, cutSpawners(shipped.at(level.file), cut));
            takeStdout();
            captureStdout();
            debugPress(GLFW_KEY_1);
            ASSERT_TRUE(reachScene("Menu", 3.0)) << scene();  // the player's fall, a second, the round's end
            runFrames(30, kMatchFrame);
            expectToldOnce(std::string(level.file) + " " + cut.told() + "; back to the main menu");
            EXPECT_TRUE(players().empty());
            writeContentFile(level.file, shipped.at(level.file));
        }
    }
}

// The levels as shipped: every player of a match of two, three and four pads
// comes, once, in the first round and in the next.
TEST_F(LevelSpawnersRefused, AsShippedEveryPlayerOfTheMatchComes) {
    for (int padCount : {2, 3, 4}) {
        setRequiredInputDevices(kPlayerSlots);
        pads.plugInAtRest(padCount);
        for (int j = 0; j < padCount; ++j) joystickCallback(j, GLFW_CONNECTED);
        for (const ShippedLevel& level : kShippedLevels) {
            SCOPED_TRACE(std::string(level.file) + ", " + std::to_string(padCount) + " pads");
            startMatch(level.key);
            runFrames(2, kMatchFrame);
            EXPECT_EQ(players().size(), (size_t)padCount);
            EXPECT_EQ(playerNames(), firstPlayers(padCount));
            debugPress(GLFW_KEY_5);  // every player out: a tie, and the next round
            ASSERT_TRUE(runUntil([&] { return rounds() && rounds()->currentRound == 1; }, 3.0));
            runFrames(2, kMatchFrame);
            EXPECT_EQ(scene(), "Game");
            EXPECT_EQ(playerNames(), firstPlayers(padCount)) << "the next round";
        }
        for (int j = 0; j < padCount; ++j) {
            pads.pullOut(j);
            joystickCallback(j, GLFW_DISCONNECTED);
        }
    }
}

class LevelSpawnersInTheEditor : public EditorWorld {
protected:
    void SetUp() override {
        EditorWorld::SetUp();
        shipped = useCopyOfShippedContent();
    }

    // Load with the editor shown, then Ctrl+Shift+J.
    void loadAndTry(const std::string& file) {
        editorVisible = true;
        ASSERT_TRUE(editor->loadSceneFile(file)) << editor->statusLine();
        runFrames(2, kEditorFrame);
        developerKey(GLFW_KEY_J);
    }

    std::map<std::string, std::string> shipped;
};

// A Loaded level whose spawners cannot serve a match keeps the editor at
// every press, the reason on the status line and the level not started; a
// scene without player spawners plays as itself, and the level as shipped
// starts.
TEST_F(LevelSpawnersInTheEditor, CtrlShiftJKeepsTheEditorWithTheReason) {
    for (const ShippedLevel& level : kShippedLevels) {
        for (const SpawnerCut& cut : allCuts()) {
            SCOPED_TRACE(std::string(level.file) + ", " + cut.describe());
            const std::string before = getSceneManager()->currentScene;
            writeContentFile(level.file, cutSpawners(shipped.at(level.file), cut));
            loadAndTry(level.file);
            if (cut.kept.empty()) {
                EXPECT_FALSE(editorVisible) << "a scene without player spawners plays as itself";
                runFrames(2, kEditorFrame);
                EXPECT_EQ(getSceneManager()->currentScene, level.file);
                EXPECT_TRUE(players().empty());
                continue;
            }
            const std::string why = std::string(level.file) + " " + cut.told();
            for (int pressCount = 1; pressCount <= 2; ++pressCount) {
                if (pressCount == 2) developerKey(GLFW_KEY_J);
                EXPECT_TRUE(editorVisible) << "press " << pressCount;
                EXPECT_EQ(editor->statusLine(), why);
                EXPECT_EQ(editor->pendingScene(), level.file);
                EXPECT_EQ(getSceneManager()->currentScene, before);
                EXPECT_TRUE(players().empty());
            }
        }
        writeContentFile(level.file, shipped.at(level.file));
        loadAndTry(level.file);
        EXPECT_FALSE(editorVisible) << editor->statusLine();
        runFrames(2, kEditorFrame);
        EXPECT_EQ(getSceneManager()->currentScene, "Game");
        EXPECT_EQ(playerNames(), firstPlayers(2));
    }
}

// A Loaded level without its game camera (taken out, its script misspelt or
// its entity switched off), or with it on two entities (its entity written
// twice, as Ctrl+D on its row and a save write it), keeps the editor with the
// reason, as the level select refuses the file.
TEST_F(LevelSpawnersInTheEditor, ALevelWithoutItsCameraOnceKeepsTheEditorWithTheReason) {
    using support::SceneDamage;
    for (const ShippedLevel& level : kShippedLevels) {
        const std::string& text = shipped.at(level.file);
        struct Damaged {
            std::string how, why, text;
        };
        std::vector<Damaged> damaged;
        const std::string none = "holds no entity with the script CameraController";
        const struct {
            SceneDamage damage;
            std::string why;
        } damages[] = {
            {SceneDamage::EntityRemoved, none},
            {SceneDamage::Misspelt, none},
            {SceneDamage::EntitySwitchedOff,
             "holds no active entity with the script CameraController: \"GameCamera\" is not active"},
        };
        for (const auto& d : damages)
            damaged.push_back({support::describe(d.damage), d.why, support::damageScene(text, "CameraController", d.damage)});
        for (const std::string& entity : support::entityNames(text)) {
            const std::vector<std::string> scripts = support::scriptsOfEntity(text, entity);
            if (std::find(scripts.begin(), scripts.end(), "CameraController") != scripts.end())
                damaged.push_back({"camera's entity doubled",
                                   "holds 2 CameraController scripts, on \"GameCamera\" and \"GameCamera\"",
                                   support::damageEntity(text, entity, support::EntityDamage::Doubled)});
        }
        ASSERT_EQ(damaged.size(), 4u) << "one camera entity in " << level.file;
        for (const Damaged& file : damaged) {
            SCOPED_TRACE(std::string(level.file) + ", " + file.how);
            const std::string before = getSceneManager()->currentScene;
            writeContentFile(level.file, file.text);
            loadAndTry(level.file);
            for (int pressCount = 1; pressCount <= 2; ++pressCount) {
                if (pressCount == 2) developerKey(GLFW_KEY_J);
                EXPECT_TRUE(editorVisible) << "press " << pressCount;
                EXPECT_EQ(editor->statusLine(), std::string(level.file) + " " + file.why);
                EXPECT_EQ(getSceneManager()->currentScene, before);
                EXPECT_TRUE(players().empty());
            }
        }
        writeContentFile(level.file, text);
    }
}

// The store is what starts: a spawner deleted after the Load is told as one
// missing from the file.
TEST_F(LevelSpawnersInTheEditor, ASpawnerDeletedAfterTheLoadIsTold) {
    editorVisible = true;
    ASSERT_TRUE(editor->loadSceneFile("ZeroHourTower.json"));
    const unsigned spawner = entityNamed("PlayerSpawn2");
    ASSERT_NE(spawner, NO_ENTITY);
    ecs.destroyQueue.push_back(spawner);
    runFrames(2, kEditorFrame);
    developerKey(GLFW_KEY_J);
    EXPECT_TRUE(editorVisible);
    EXPECT_EQ(editor->statusLine(), "ZeroHourTower.json has no player spawner for player 2");
    EXPECT_TRUE(players().empty());
}

}  // namespace
