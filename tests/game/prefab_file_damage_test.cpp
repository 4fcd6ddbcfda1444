// The prefab file damaged while the game runs (a hand edit after start-up):
// every path that loads the prefabs again (a full scene switch, the editor's
// Load, the "Prefabs" window) keeps the templates it had when the file does
// not load or lacks the player prefabs, so the next match still has its
// players and crates; the notice and the log say why once for each damage.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ecs/base_info.h"
#include "ecs/ecs.h"
#include "game/editor_world.h"
#include "game/scene_manager.h"
#include "game/screen_notice.h"
#include "support/gui_driver.h"

namespace {

namespace fs = std::filesystem;
using support::GuiDriver;

// The shipped prefab file with its members changed by `edit`, written back.
std::string edited(const std::string& shipped, const std::function<void(rapidjson::Document&)>& edit) {
    rapidjson::Document document;
    document.Parse(shipped.c_str());
    edit(document);
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

void rename(rapidjson::Document& document, const char* from, const char* to) {
    for (auto& member : document.GetObject())
        if (std::string(member.name.GetString()) == from) member.name.SetString(to, document.GetAllocator());
}

// One way the file is found damaged: its new text (none: removed) made from
// the shipped one, and what the line told says of it after "prefab.json ".
struct Damage {
    const char* name;
    std::function<std::optional<std::string>(const std::string& shipped)> text;
    const char* said;
};

std::vector<Damage> damages() {
    auto fixed = [](const char* text) { return [text](const std::string&) { return std::optional<std::string>(text); }; };
    return {
        {"not JSON", fixed("{"), "is not valid JSON (Missing a name for object member at offset 1)"},
        {"empty", fixed(""), "is not valid JSON (The document is empty at offset 0)"},
        {"an array", fixed("[]"), "holds no JSON object"},
        {"an empty object", fixed("{}"), "lacks the player prefabs \"Player1\" and \"Player1 fist\""},
        {"without the player prefabs",
         [](const std::string& shipped) {
             return edited(shipped, [](rapidjson::Document& d) {
                 for (const char* name : {"Player1", "Player1 fist"}) d.RemoveMember(name);
             });
         },
         "lacks the player prefabs \"Player1\" and \"Player1 fist\""},
        {"the player's name misspelt",
         [](const std::string& shipped) {
             return edited(shipped, [](rapidjson::Document& d) { rename(d, "Player1", "Playr1"); });
         },
         "lacks the player prefab \"Player1\""},
        {"the fist's name misspelt",
         [](const std::string& shipped) {
             return edited(shipped, [](rapidjson::Document& d) { rename(d, "Player1 fist", "Player1 fsit"); });
         },
         "lacks the player prefab \"Player1 fist\""},
        {"the player no object",
         [](const std::string& shipped) {
             return edited(shipped, [](rapidjson::Document& d) { d["Player1"].SetArray(); });
         },
         "lacks the player prefab \"Player1\""},
        {"missing", [](const std::string&) { return std::optional<std::string>(); },
         "cannot be read (No such file or directory)"},
    };
}

class PrefabFileDamage : public EditorWorld {
protected:
    void SetUp() override {
        EditorWorld::SetUp();
        shipped = useCopyOfShippedContent()["prefab.json"];
        ASSERT_FALSE(shipped.empty());
        context = GuiDriver::makeContext();
        captureStdout();
    }
    void TearDown() override {
        const std::string rest = takeStdout();  // failures inside the capture land in it
        if (HasFailure()) std::cout << log << rest;
        ImGui::DestroyContext(context);
        EditorWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    void damage(const Damage& d) {
        const std::optional<std::string> text = d.text(shipped);
        if (text) writeContentFile("prefab.json", *text);
        else fs::remove("bin/content/prefab.json");
    }
    void repair() { writeContentFile("prefab.json", shipped); }

    // The lines about the prefab file printed since the last call.
    std::vector<std::string> toldLines() {
        const std::string printed = takeStdout();
        log += printed;
        captureStdout();
        std::vector<std::string> lines;
        std::istringstream in(printed);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("prefab.json ", 0) == 0) lines.push_back(line);
        return lines;
    }

    // Live clones of the crate prefabs.
    static int crates() {
        int count = 0;
        for (unsigned id : ecs.getAllEntities()) {
            const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
            count += info && (info->name == "Box" || info->name == "Explody Box");
        }
        return count;
    }
    // A level started as the level select starts it, and its first frames:
    // both players and a crate at each of the level's three crate spawners.
    void expectAMatchWithPlayersAndCrates(const std::string& where) {
        startFromLevelSelect("ZeroHourTower");
        runFrames(3, kEditorFrame);
        EXPECT_EQ(getSceneManager()->currentScene, "Game") << where;
        EXPECT_EQ(playerNames(), (std::set<std::string>{"Player1", "Player2"})) << where;
        EXPECT_EQ(crates(), 3) << where;
    }
    void showEditor() {
        developerKey(GLFW_KEY_J);
        ASSERT_TRUE(editorVisible);
    }
    void hideEditor() {
        developerKey(GLFW_KEY_J);
        ASSERT_FALSE(editorVisible);
    }

    std::string shipped;
    std::string log;
    ImGuiContext* context = nullptr;
    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
};

// The line told for a damage, as the log and the notice show it.
std::string toldFor(const Damage& d) {
    return std::string("prefab.json ") + d.said + "; the prefabs loaded before are kept";
}

// Each damage found by the paths a player takes: the menu, the level select
// and two level starts (four full switches), one line and one notice.
TEST_F(PrefabFileDamage, FullSwitchesKeepTheTemplatesAndTellOnce) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        switchScene("Menu");
        runFrames(2, kEditorFrame);
        toldLines();
        showNotice("");
        damage(d);
        switchScene("Menu");
        EXPECT_EQ(shownNotice(), toldFor(d));
        switchScene("LevelSelect");
        expectAMatchWithPlayersAndCrates("first match");
        expectAMatchWithPlayersAndCrates("second match");
        EXPECT_EQ(toldLines(), std::vector<std::string>{toldFor(d)});
        repair();
    }
}

// The editor's Load of a level over a damaged file keeps the templates: the
// level it starts once hidden has its players and crates, and the status
// line says why too.
TEST_F(PrefabFileDamage, TheEditorsLoadKeepsTheTemplatesAndTellsOnce) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        showNotice("");
        damage(d);
        showEditor();
        ASSERT_TRUE(editor->loadSceneFile("ZeroHourTower.json"));
        EXPECT_EQ(editor->statusLine(), "Loaded ZeroHourTower.json. " + toldFor(d));
        EXPECT_EQ(shownNotice(), toldFor(d));
        ASSERT_TRUE(editor->loadSceneFile("ZeroHourTower.json"));
        EXPECT_EQ(editor->statusLine(), "Loaded ZeroHourTower.json") << "told once";
        hideEditor();
        runFrames(3, kEditorFrame);
        EXPECT_EQ(playerNames(), (std::set<std::string>{"Player1", "Player2"}));
        EXPECT_EQ(crates(), 3);
        expectAMatchWithPlayersAndCrates("a level start after the Load");
        EXPECT_EQ(toldLines(), std::vector<std::string>{toldFor(d)});
        repair();
        switchScene("Menu");  // loads the repaired file: the next damage is told again
    }
}

// The "Prefabs" window reloads once a prefab was saved (and on its first
// frame): over a damaged file it keeps listing the templates.
TEST_F(PrefabFileDamage, ThePrefabsWindowKeepsTheTemplatesAndTellsOnce) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.name);
        showNotice("");
        const std::vector<unsigned> templates = editor->prefabEntities;
        damage(d);
        editor->prefabsChanged = true;
        showEditor();
        gui.frames(2);
        EXPECT_FALSE(editor->prefabsChanged);
        EXPECT_EQ(editor->prefabEntities, templates);
        EXPECT_EQ(ecs.prefabEntities, templates);
        for (unsigned id : templates) EXPECT_TRUE(ecs.isLive(id)) << id;
        EXPECT_EQ(shownNotice(), toldFor(d));
        editor->prefabsChanged = true;
        gui.frames(2);
        hideEditor();
        expectAMatchWithPlayersAndCrates("a level start after the window's reload");
        EXPECT_EQ(toldLines(), std::vector<std::string>{toldFor(d)});
        repair();
        switchScene("Menu");
    }
}

// Once for each damage: a repaired file loads and forgets it, so the same
// damage again is told again, and so is another damage after it.
TEST_F(PrefabFileDamage, EachNewDamageIsToldAgain) {
    const std::vector<Damage> all = damages();
    const Damage& first = all[0];
    const Damage& second = all[3];
    damage(first);
    switchScene("Menu");
    switchScene("Credits");
    EXPECT_EQ(toldLines(), std::vector<std::string>{toldFor(first)});
    repair();
    switchScene("Menu");
    EXPECT_TRUE(toldLines().empty());
    damage(first);
    switchScene("Credits");
    damage(second);
    switchScene("Menu");
    switchScene("Credits");
    EXPECT_EQ(toldLines(), (std::vector<std::string>{toldFor(first), toldFor(second)}));
    repair();
    expectAMatchWithPlayersAndCrates("after the repair");
}

}  // namespace
