// The prefabs the game clones by name. Their table (game/cloned_prefabs.h)
// holds the parts the hand-written list (support/cloned_prefab_parts.h) has,
// row for row. Each prefab damaged every way the prefab file can be
// (support/prefab_damage.h, its expectations from the hand-written list) is
// found by every path that reads or writes it:
// - a reload (a scene switch, the editor's Load or "Prefabs" window) keeps
//   the templates it had when a player prefab is missing or lacks what the
//   game reads on it, and a notice says which and what;
// - "Save as Prefab" > "OK" of an entity that would be such a player prefab
//   is refused, the status line saying why, the prefab file byte for byte as
//   it was;
// - any other prefab, missing or lacking, loads, and where the game would
//   clone it (a knock-out's burst, the developer's box grid, a crate's drop)
//   nothing is cloned, one line says why, and the game goes on.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "game/cloned_prefabs.h"
#include "game/editor_world.h"
#include "game/pickup_scripts.h"
#include "game/player_controller.h"
#include "game/player_health_text_script.h"
#include "game/scene_manager.h"
#include "game/screen_notice.h"
#include "reflection/prefabs.h"
#include "support/cloned_prefab_parts.h"
#include "support/gui_driver.h"
#include "support/prefab_damage.h"
#include "support/scene_damage.h"
#include "support/test_files.h"

namespace {

using support::GuiDriver;
using support::PrefabDamage;

class ClonedPrefabs : public EditorWorld {
protected:
    void SetUp() override {
        EditorWorld::SetUp();
        shipped = useCopyOfShippedContent()["prefab.json"];
        ASSERT_FALSE(shipped.empty());
        damages = support::prefabDamages(shipped);
        context = GuiDriver::makeContext();
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        EditorWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    // The shipped file back, and loaded.
    void repair() {
        writeContentFile("prefab.json", shipped);
        ASSERT_EQ(editor->reloadPrefabs(), "");
    }
    // The live clones named `name` (templates left out).
    static int clonesNamed(const std::string& name) {
        int count = 0;
        for (unsigned id : ecs.GetEntitiesWith<BaseInfo>()) count += ecs.GetComponent<BaseInfo>(id)->name == name;
        return count;
    }
    // Lines of standard error printed while `run` runs.
    std::vector<std::string> linesOf(const std::function<void()>& run) {
        testing::internal::CaptureStderr();
        run();
        std::istringstream printed(testing::internal::GetCapturedStderr());
        std::vector<std::string> lines;
        for (std::string line; std::getline(printed, line);) lines.push_back(line);
        return lines;
    }

    std::string shipped;
    std::vector<PrefabDamage> damages;
    ImGuiContext* context = nullptr;
    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
};

// A row as one line: "Player1: Transform RigidBody | PlayerHealthTextScript (player)".
std::string rowLine(const ClonedPrefab& row) {
    std::string line = row.name + ":";
    for (const std::string& component : row.components) line += " " + component;
    line += " |";
    for (const std::string& script : row.scripts) line += " " + script;
    return line + (row.player ? " (player)" : "");
}

TEST(ClonedPrefabTable, HoldsTheHandWrittenPartsOfEachRow) {
    std::vector<std::string> table;
    for (const ClonedPrefab* row : clonedPrefabs()) table.push_back(rowLine(*row));
    std::vector<std::string> written;
    std::vector<std::string> players;
    for (const ClonedPrefab& row : support::handWrittenPrefabRows()) {
        written.push_back(rowLine(row));
        if (row.player) players.push_back(rowLine(row));
    }
    EXPECT_EQ(table, written);
    EXPECT_EQ(rowLine(kPoolPrefab), rowLine(support::handWrittenPoolRow()));
    std::vector<std::string> playerTable;
    for (const ClonedPrefab& row : playerPrefabRows()) playerTable.push_back(rowLine(row));
    EXPECT_EQ(playerTable, players) << "the rows a prefab file must hold";
}

// What a reload says of a player prefab damage, after "prefab.json ".
std::string reloadProblem(const PrefabDamage& d) {
    if (d.outcome == PrefabDamage::Missing) return "lacks the player prefab \"" + d.row->name + "\"";
    return "holds the player prefab \"" + d.row->name + "\" without " + d.lacked;
}

// ---- reloads ------------------------------------------------------------------

TEST_F(ClonedPrefabs, AReloadKeepsTheTemplatesOverAPlayerPrefabMissingOrLacking) {
    int refused = 0;
    for (const PrefabDamage& d : damages) {
        SCOPED_TRACE(d.name);
        const std::vector<unsigned> templates = editor->prefabEntities;
        const unsigned loads = editor->prefabLoads;
        writeContentFile("prefab.json", d.text);
        showNotice("");
        const std::string told = editor->reloadPrefabs();
        if (d.row->player && d.outcome != PrefabDamage::Serves) {
            const std::string line = "prefab.json " + reloadProblem(d) + "; the prefabs loaded before are kept";
            EXPECT_EQ(told, line);
            EXPECT_EQ(shownNotice(), line);
            EXPECT_EQ(editor->prefabEntities, templates);
            EXPECT_EQ(editor->prefabLoads, loads);
            for (unsigned id : templates) EXPECT_TRUE(ecs.isLive(id)) << id;
            ++refused;
        } else {
            EXPECT_EQ(told, "");
            EXPECT_EQ(editor->prefabLoads, loads + 1) << "the file's templates loaded";
        }
        repair();
    }
    EXPECT_GT(refused, 30);
}

// The issue's file: a level started after the refused reload has its two
// players, made from the templates kept, who take the keyboard's input.
TEST_F(ClonedPrefabs, AMatchAfterAWallWasWrittenOverThePlayerHasItsPlayers) {
    const auto wall = std::find_if(damages.begin(), damages.end(),
                                   [](const PrefabDamage& d) { return d.name == "Player1: the body of Box"; });
    ASSERT_NE(wall, damages.end());
    writeContentFile("prefab.json", wall->text);
    startFromLevelSelect("ZeroHourTower");
    runFrames(3, kEditorFrame);
    EXPECT_EQ(playerNames(), (std::set<std::string>{"Player1", "Player2"}));
    for (unsigned id : players()) EXPECT_NE(ecs.GetComponent<PlayerController>(id), nullptr);
    expectFightInTime(playToFight());
}

// A match on a prefab file without the knock-out burst: each round's
// knock-out goes on without it, and the log says so once, on standard error,
// though every round loads the prefabs again.
TEST_F(ClonedPrefabs, AMissingDeathBurstIsToldOnceAMatch) {
    const auto missing = std::find_if(damages.begin(), damages.end(),
                                      [](const PrefabDamage& d) { return d.name == "deathEffect: removed"; });
    ASSERT_NE(missing, damages.end());
    writeContentFile("prefab.json", missing->text);
    testing::internal::CaptureStderr();
    startFromLevelSelect("ZeroHourTower");
    std::vector<std::string> rounds;
    for (int round = 1; round <= 2; ++round) {
        runUntilFight();
        captureStdout();
        developerKey(GLFW_KEY_1);
        runFrames(150, kEditorFrame);
        const std::string log = takeStdout();
        rounds.push_back(log.find("Round " + std::to_string(round) + " over! Player 2 wins!") == std::string::npos
                             ? "no end of round " + std::to_string(round)
                             : "round " + std::to_string(round) + " ended");
    }
    EXPECT_EQ(rounds, (std::vector<std::string>{"round 1 ended", "round 2 ended"}));
    std::istringstream printed(testing::internal::GetCapturedStderr());
    std::vector<std::string> told;
    for (std::string line; std::getline(printed, line);)
        if (line.find("deathEffect") != std::string::npos) told.push_back(line);
    EXPECT_EQ(told, std::vector<std::string>{"NO PREFAB OF NAME 'deathEffectPREFAB' FOUND"});
}

// ---- Save as Prefab -------------------------------------------------------------

// Each body the game would find lacking under a player prefab's name, put in
// the store as a level's entity of that name, alone, and as the member of a
// group headed by another entity ("Holder"), saved from the head and from the
// member: its "Save as Prefab" asks to overwrite, and "OK" writes nothing.
// Every member of a group is written, so every member is looked at.
TEST_F(ClonedPrefabs, SaveAsPrefabRefusesAnEntityThatWouldBeAPlayerPrefabWithoutItsParts) {
    gui.moveMouse(ImVec2(640.0f, 700.0f));
    developerKey(GLFW_KEY_J);
    ASSERT_TRUE(editorVisible);
    gui.frames(2);
    enum Arrangement { Alone, SavedFromTheHead, SavedFromTheMember };
    int refused = 0;
    for (const PrefabDamage& d : support::playerRows(damages, true)) {
        if (d.outcome != PrefabDamage::Lacking || d.name.find(" before it") != std::string::npos) continue;
        for (Arrangement arrangement : {Alone, SavedFromTheHead, SavedFromTheMember}) {
            SCOPED_TRACE(d.name + (arrangement == Alone              ? ", alone"
                                   : arrangement == SavedFromTheHead ? ", in a group, from its head"
                                                                     : ", in a group, from the member"));
            rapidjson::Document file;
            file.Parse(d.text.c_str());
            rapidjson::Document scene;
            scene.SetObject();
            const rapidjson::Document holder = support::parsedObject(R"({"Component: BaseInfo": {"name": "Holder"}})");
            if (arrangement != Alone)
                scene.AddMember("Holder", rapidjson::Value(holder, scene.GetAllocator()), scene.GetAllocator());
            scene.AddMember(rapidjson::Value(d.row->name.c_str(), scene.GetAllocator()),
                            rapidjson::Value(file[d.row->name.c_str()], scene.GetAllocator()), scene.GetAllocator());
            writeContentFile("one_entity.json", support::jsonText(scene));
            const unsigned before = ecs.nextEntityId;
            ASSERT_TRUE(loadSceneFile("one_entity.json"));
            const unsigned entity = ecs.nextEntityId - 1;
            ASSERT_GE(entity, before);
            const unsigned head = arrangement == Alone ? entity : entity - 1;
            if (arrangement != Alone) ecs.groupEntities(entity, head);
            editor->saveAsPrefab((int)(arrangement == SavedFromTheHead ? head : entity));
            gui.frame();
            ASSERT_TRUE(editor->confirmPrefabOverwrite) << "asks: the file holds the name";
            ImGuiWindow* modal = GuiDriver::window("OverWritePrefab?");
            ASSERT_TRUE(modal && gui.clickItemIn(modal, ImHashStr("OK", 0, modal->ID)));
            gui.frame();
            EXPECT_EQ(editor->statusLine(),
                      "Not saved: \"" + d.row->name + "\" would be a player prefab without " + d.lacked);
            EXPECT_TRUE(support::readFile("bin/content/prefab.json") == shipped) << "the prefab file changed";
            for (unsigned id = head; id <= entity; ++id) ecs.destroyQueue.push_back(id);
            gui.frame();
            ++refused;
        }
    }
    EXPECT_GT(refused, 60);
}

// ---- the other prefabs where the game clones them ---------------------------

// Two players made from the loaded templates, a knock-out apart from each
// other, in a running match.
class ClonedPrefabSites : public ClonedPrefabs {
protected:
    void SetUp() override {
        ClonedPrefabs::SetUp();
        getSceneManager()->currentScene = "Game";
    }
    unsigned player(Vector2D at) {
        const unsigned body = ecs.cloneEntity(editor->prefabNamed("Player1"));
        const unsigned fist = ecs.cloneEntity(editor->prefabNamed("Player1 fist"));
        ecs.groupEntities(fist, body);
        ecs.GetComponent<Transform>(body)->position = at;
        return body;
    }
    // The clone site of the row, run once: a knock-out, the box grid key, or
    // thirty crates broken, each dropping one of the four power-ups at
    // random; true when the game went on there.
    bool cloneAt(const ClonedPrefab& row) {
        if (row.name == "deathEffect") return knockOut();
        if (row.name == "Explody Box") return boxGrid();
        return breakCrates(30);
    }
    bool knockOut() {
        const unsigned victim = player({0.0f, 0.0f});
        player({400.0f, 300.0f});
        ecs.GetComponent<PlayerController>(victim)->invincibilityTimer = 0.0f;
        getSceneManager()->eliminatePlayer((int)victim);
        return ecs.GetComponent<PlayerController>(victim)->playerState == PlayerController::Dead;
    }
    bool boxGrid() {
        const unsigned a = player({0.0f, 0.0f});
        const unsigned b = player({400.0f, 300.0f});
        developerKey(GLFW_KEY_C);
        return ecs.isLive(a) && ecs.isLive(b);
    }
    bool breakCrates(int count) {
        const unsigned hand = ecs.cloneEntity(editor->prefabNamed("Player1 fist"));
        bool broken = true;
        for (int crate = 0; crate < count && broken; ++crate) {
            const unsigned box = ecs.cloneEntity(editor->prefabNamed("Box"));
            auto* crateScript = script<BoxScript>(box, "BoxScript");
            crateScript->hitsLeft = 1;
            crateScript->dropChance = 1.0f;
            crateScript->onFistHit(hand);
            broken = std::find(ecs.destroyQueue.begin(), ecs.destroyQueue.end(), box) != ecs.destroyQueue.end();
        }
        return broken;
    }
    // Everything made since `before` (the templates left), destroyed.
    static void destroyAllBut(const std::vector<unsigned>& before) {
        for (unsigned id : ecs.getAllEntities())
            if (!std::binary_search(before.begin(), before.end(), id) &&
                std::find(ecs.prefabEntities.begin(), ecs.prefabEntities.end(), id) == ecs.prefabEntities.end())
                ecs.destroyQueue.push_back(id);
        ecs.flushDestroyQueue();
    }
    // The one line the game tells where it would clone the damaged prefab.
    static std::string toldFor(const PrefabDamage& d) {
        if (d.outcome == PrefabDamage::Missing) return "NO PREFAB OF NAME '" + d.row->name + "PREFAB' FOUND";
        return "The prefab \"" + d.row->name + "\" is not cloned: it lacks " + d.lacked;
    }
};

// A line is told the first time only, over every load of the prefab file: a
// damage whose line an earlier damage told is skipped without one.
TEST_F(ClonedPrefabSites, AnotherPrefabMissingOrLackingIsSkippedWithOneLine) {
    int skipped = 0;
    std::set<std::string> toldBefore;
    for (const PrefabDamage& d : support::playerRows(damages, false)) {
        SCOPED_TRACE(d.name);
        const std::vector<unsigned> before = ecs.getAllEntities();
        writeContentFile("prefab.json", d.text);
        ASSERT_EQ(editor->reloadPrefabs(), "");
        const std::vector<std::string> first = linesOf([&] { EXPECT_TRUE(cloneAt(*d.row)) << "the game went on"; });
        runFrame(kEditorFrame);
        const std::vector<std::string> again = linesOf([&] { EXPECT_TRUE(cloneAt(*d.row)) << "the game went on"; });
        runFrame(kEditorFrame);
        if (d.outcome == PrefabDamage::Serves) {
            EXPECT_TRUE(first.empty() && again.empty()) << (first.empty() ? "" : first.front());
            EXPECT_GT(clonesNamed(d.row->name), 0);
        } else {
            const std::string line = toldFor(d);
            const bool firstTime = toldBefore.insert(line).second;
            EXPECT_EQ(first, firstTime ? std::vector<std::string>{line} : std::vector<std::string>{});
            EXPECT_TRUE(again.empty()) << "told once: " << (again.empty() ? "" : again.front());
            EXPECT_EQ(clonesNamed(d.row->name), 0);
            ++skipped;
        }
        destroyAllBut(before);
        repair();
    }
    EXPECT_GT(skipped, 60);
}

}  // namespace
