// The entity list driven with the mouse: hidden templates and listed
// entities named like them, grouping by drag and drop, the row and group
// popups, the buttons that make and delete entities, the group mask, and
// saving prefabs with the overwrite modal.
#include "editor_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <utility>

#include <rapidjson/document.h>
#include <sys/stat.h>

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "platform/content_file.h"
#include "reflection/json_text.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"

namespace {

class EntityListTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        frame();
    }
    ImGuiWindow* list() { return windowStartingWith("test/Entities_"); }
    // The row of the entity met at this walk position (every entity counts).
    ImGuiID rowId(int position, const std::string& label) {
        ImGuiWindow* w = list();
        return w ? ImHashStr(label.c_str(), 0, ImHashData(&position, sizeof(position), w->ID)) : 0;
    }
    ImGuiID memberRowId(int position, int member, const std::string& label) {
        ImGuiWindow* w = list();
        if (!w) return 0;
        const ImGuiID group = ImHashData(&position, sizeof(position), w->ID);
        return ImHashStr(label.c_str(), 0, ImHashData(&member, sizeof(member), group));
    }
    ImVec2 row(int position, const std::string& label) { return locateIn(list(), rowId(position, label)); }
    ImGuiID buttonId(const char* label) { return ImHashStr(label, 0, list()->ID); }
    bool clickButton(const char* label) { return clickItemIn(list(), buttonId(label)); }
    // Drags one row onto another.
    void dropOn(ImVec2 from, ImVec2 to) { drag(from, ImVec2(to.x - from.x, to.y - from.y)); }
    static int positionOf(unsigned entity) {
        const std::vector<unsigned> all = ecs.getAllEntities();
        return (int)(std::find(all.begin(), all.end(), entity) - all.begin());
    }
};

// The prefab templates are not listed. A scene entity renamed like one is,
// so it can be selected and named back: clicked, it is the selection.
TEST_F(EntityListTest, TemplatesAreNotListedAndAnEntityNamedLikeOneIs) {
    const unsigned plain = ecs.createEntity("plain");
    const unsigned renamed = ecs.createEntity("crate");
    ecs.GetComponent<BaseInfo>(renamed)->name = "cratePREFAB";
    const unsigned prefab = ecs.createEntity("barrelPREFAB");
    ecs.GetComponent<BaseInfo>(prefab)->active = false;
    ecs.prefabEntities.push_back(prefab);  // as the prefab loader lists its templates
    editor->prefabEntities.push_back(prefab);
    frame();
    EXPECT_GE(row(positionOf(plain), "plain").x, 0.0f);
    EXPECT_LT(row(positionOf(prefab), "barrelPREFAB").x, 0.0f);
    ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(renamed), "cratePREFAB")));
    EXPECT_EQ(editor->selectedEntity, (int)renamed);
}

TEST_F(EntityListTest, DroppingGroupsEntitiesUnderTheTarget) {
    const unsigned target = ecs.createEntity("target");
    const unsigned dragged = ecs.createEntity("dragged");
    const unsigned third = ecs.createEntity("third");
    frame();
    dropOn(row(positionOf(dragged), "dragged"), row(positionOf(target), "target"));
    const int group = ecs.GetComponent<BaseInfo>(target)->group;
    ASSERT_NE(group, -1);
    EXPECT_EQ(ecs.groups[group], (std::vector<unsigned>{target, dragged}));
    // The closed group row, met through its first member in the walk, takes a drop too.
    dropOn(row(positionOf(third), "third"), row(positionOf(target), "target"));
    EXPECT_EQ(ecs.groups[group], (std::vector<unsigned>{target, dragged, third}));
}

TEST_F(EntityListTest, DeleteGroupKeepsTheHead) {
    const unsigned head = ecs.createEntity("head");
    const unsigned member = ecs.createEntity("member");
    ecs.groupEntities(member, head);
    frame();
    ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(head), "head"), 1));
    EXPECT_EQ(editor->selectedEntity, (int)head);
    ASSERT_TRUE(clickInTopPopup("Delete Group"));
    EXPECT_EQ(ecs.destroyQueue, std::vector<unsigned>{member});
}

// A persistent entity dragged into a group stays when the group is deleted:
// no scene change would make it again. The status line says so.
TEST_F(EntityListTest, DeleteGroupLeavesAPersistentMember) {
    const unsigned head = ecs.createEntity("head");
    const unsigned keeper = ecs.createEntity("keeper");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    const unsigned member = ecs.createEntity("member");
    ecs.groupEntities(keeper, head);
    ecs.groupEntities(member, head);
    frame();
    ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(head), "head"), 1));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(clickInTopPopup("Delete Group"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ecs.destroyQueue, std::vector<unsigned>{member});
    EXPECT_EQ(editor->statusLine(), "Not deleted: \"keeper\" is persistent (Type PERSISTONSCENECHANGE), and no "
                                    "scene change would make it again");
}

TEST_F(EntityListTest, RightClickSelectsTheRowWhileItsPopupIsOpen) {
    ecs.createEntity("first");
    const unsigned second = ecs.createEntity("second");
    frame();
    ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(second), "second"), 1));
    EXPECT_NE(topPopup(), nullptr);
    EXPECT_EQ(editor->selectedEntity, (int)second);
    ASSERT_TRUE(clickInTopPopup("Delete Entity"));
    EXPECT_EQ(ecs.destroyQueue, std::vector<unsigned>{second});
    EXPECT_EQ(editor->selectedEntity, -1);
}

TEST_F(EntityListTest, AddNewTexturedEntityUsesTheCrateTextureOrIndexZero) {
    for (bool known : {false, true}) {
        OpenGLRenderer renderer;
        if (known) renderer.textureIDs["crate"] = 7;
        editor->renderer = &renderer;
        const size_t before = ecs.getAllEntities().size();
        ASSERT_TRUE(clickButton("Add New Textured Entity"));
        ASSERT_EQ(ecs.getAllEntities().size(), before + 1);
        const unsigned made = ecs.getAllEntities().back();
        EXPECT_EQ(ecs.GetComponent<BaseInfo>(made)->name, "DefaultTexture");
        const Transform* t = ecs.GetComponent<Transform>(made);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->position.x, 1742.0f);
        EXPECT_EQ(t->position.y, 2550.0f);
        EXPECT_EQ(t->size.x, 100.0f);
        EXPECT_EQ(t->size.y, 100.0f);
        EXPECT_EQ(t->rotation, 0.0f);
        EXPECT_EQ(ecs.GetComponent<Texture>(made)->textureID, known ? 7u : 0u);
        editor->renderer = nullptr;
    }
}

TEST_F(EntityListTest, NewEntityAndFolderButtons) {
    for (const char* button : {"Add New Entity", "Add New Folder"}) {
        ASSERT_TRUE(clickButton(button));
        EXPECT_EQ(ecs.GetComponent<BaseInfo>(ecs.getAllEntities().back())->name,
                  std::string(button) == "Add New Entity" ? "newEntity" : "newFolder");
    }
}

TEST_F(EntityListTest, DeleteAllSpawnedPassesOverEntitiesWithoutBaseInfo) {
    const unsigned spawned = ecs.createEntity("spawned");
    ecs.GetComponent<BaseInfo>(spawned)->spawned = true;
    ecs.createEntity("placed");
    const unsigned bare = ecs.nextEntityId++;
    ecs.AddComponent<Transform>(bare);
    frame();
    ASSERT_TRUE(clickButton("Delete All Spawned Entities"));
    EXPECT_EQ(ecs.destroyQueue, std::vector<unsigned>{spawned});
}

TEST_F(EntityListTest, GroupsWhoseIdsDifferBy32ListOnlyTheFirst) {
    const unsigned a = ecs.createEntity("a"), b = ecs.createEntity("b");
    const unsigned c = ecs.createEntity("c"), d = ecs.createEntity("d");
    ecs.groups[1] = {a, b};
    ecs.groups[33] = {c, d};
    for (unsigned e : {a, b}) ecs.GetComponent<BaseInfo>(e)->group = 1;
    for (unsigned e : {c, d}) ecs.GetComponent<BaseInfo>(e)->group = 33;
    frame();
    EXPECT_GE(row(positionOf(a), "a").x, 0.0f);
    EXPECT_LT(row(positionOf(c), "c").x, 0.0f);
}

TEST_F(EntityListTest, GroupWithoutAMemberListDrawsNothing) {
    const unsigned lost = ecs.createEntity("lost");
    ecs.GetComponent<BaseInfo>(lost)->group = 9;
    const unsigned empty = ecs.createEntity("empty");
    ecs.GetComponent<BaseInfo>(empty)->group = 10;
    ecs.groups[10] = {};
    const unsigned after = ecs.createEntity("after");
    frames(2);
    EXPECT_LT(row(positionOf(lost), "lost").x, 0.0f);
    EXPECT_GE(row(positionOf(after), "after").x, 0.0f);
    EXPECT_EQ(ecs.groups.count(9), 0u);
}

class PrefabSaveTest : public EntityListTest {
protected:
    void SetUp() override {
        EntityListTest::SetUp();
        writeFile("bin/content/prefab.json", "{\"crate\": {}, \"barrel\": {}}");
    }
    std::vector<std::string> prefabNames() {
        rapidjson::Document document;
        std::string text = readFile("bin/content/prefab.json");
        EXPECT_TRUE(parseJson(document, text) && document.IsObject()) << text;
        std::vector<std::string> names;
        if (document.IsObject())
            for (const auto& member : document.GetObject()) names.push_back(member.name.GetString());
        return names;
    }
    // A group of `head` and `member`, listed; its head.
    unsigned groupOfTwo(const char* head, const char* member) {
        const unsigned id = ecs.createEntity(head);
        ecs.groupEntities(ecs.createEntity(member), id);
        frame();
        return id;
    }
    void saveFromRowPopup(unsigned entity, const std::string& name) {
        ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(entity), name), 1));
        ASSERT_TRUE(clickInTopPopup("Save as Prefab"));
        frame();
    }
};

TEST_F(PrefabSaveTest, NewNameIsAppended) {
    const unsigned e = ecs.createEntity("spring");
    frame();
    saveFromRowPopup(e, "spring");
    EXPECT_EQ(prefabNames(), (std::vector<std::string>{"crate", "barrel", "spring"}));
    EXPECT_FALSE(editor->confirmPrefabOverwrite);
}

TEST_F(PrefabSaveTest, ExistingNameAsksAndOkReplacesTheOneDefinitionAtTheOldPlace) {
    const std::string before = readFile("bin/content/prefab.json");
    const unsigned e = ecs.createEntity("crate");
    frame();
    saveFromRowPopup(e, "crate");
    EXPECT_TRUE(editor->confirmPrefabOverwrite);
    EXPECT_EQ(readFile("bin/content/prefab.json"), before) << "written before the designer answered";
    ImGuiWindow* modal = window("OverWritePrefab?");
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(clickItemIn(modal, ImHashStr("OK", 0, modal->ID)));
    EXPECT_EQ(prefabNames(), (std::vector<std::string>{"crate", "barrel"}));
    EXPECT_NE(readFile("bin/content/prefab.json").find("Component: BaseInfo"), std::string::npos)
        << "the old definition was kept";
    EXPECT_FALSE(editor->confirmPrefabOverwrite);
}

TEST_F(PrefabSaveTest, ExistingNameCancelLeavesThePrefabFileByteIdentical) {
    const std::string before = readFile("bin/content/prefab.json");
    const unsigned e = ecs.createEntity("crate");
    frame();
    saveFromRowPopup(e, "crate");
    ImGuiWindow* modal = window("OverWritePrefab?");
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(clickItemIn(modal, ImHashStr("Cancel", 0, modal->ID)));
    EXPECT_EQ(readFile("bin/content/prefab.json"), before);
    EXPECT_FALSE(editor->confirmPrefabOverwrite);
}

// A group saved from its row whose head's name is new but one of whose
// members is already a prefab asks first, as a taken head's name does: the
// file is not written before the answer, and "OK" puts the member's new
// definition in its old place and appends the head.
TEST_F(PrefabSaveTest, GroupWithANewHeadAndAMemberOfATakenNameAsks) {
    const std::string before = readFile("bin/content/prefab.json");
    const unsigned head = groupOfTwo("cart", "barrel");
    ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(head), "cart"), 1));
    ASSERT_TRUE(clickInTopPopup("Save as Prefab"));
    frame();
    EXPECT_TRUE(editor->confirmPrefabOverwrite);
    EXPECT_EQ(readFile("bin/content/prefab.json"), before) << "written before the designer answered";
    ImGuiWindow* modal = window("OverWritePrefab?");
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(clickItemIn(modal, ImHashStr("OK", 0, modal->ID)));
    EXPECT_EQ(prefabNames(), (std::vector<std::string>{"crate", "barrel", "cart"}));
}

// "PREFAB" anywhere in a name marks a template, and a copy keeps it (the
// loader appends the mark, a copy of the template loses only that): every
// copy of such a prefab would be a template, never listed, never saved with
// a scene. Save as Prefab of such a name, at the start, inside or at the end,
// alone or as a group's member, a name the file holds too, is refused before
// any question, the prefab file byte for byte as it was.
TEST_F(PrefabSaveTest, ANameHoldingPrefabAnywhereIsRefusedBeforeAnyQuestion) {
    writeFile("bin/content/prefab.json", "{\"crate\": {}, \"PREFABbarrel\": {}}");
    const std::string before = readFile("bin/content/prefab.json");
    const char* const names[] = {"PREFABspring", "spPREFABring", "springPREFAB", "PREFAB", "PREFABbarrel"};
    for (const char* name : names) {
        for (const bool inAGroup : {false, true}) {
            SCOPED_TRACE(std::string(name) + (inAGroup ? " in a group" : " alone"));
            const unsigned marked = ecs.createEntity(name);
            unsigned saved = marked;
            if (inAGroup) {
                saved = ecs.createEntity("cart");
                ecs.groupEntities(marked, saved);
            }
            testing::internal::CaptureStderr();
            editor->saveAsPrefab((int)saved);
            const std::string printed = testing::internal::GetCapturedStderr();
            frame();
            const std::string refusal = "Not saved: bin/content/prefab.json: entity \"" + std::string(name) +
                                        "\" has \"PREFAB\" in its name, so every copy of the prefab would keep "
                                        "it and be a template too; rename it";
            EXPECT_EQ(editor->statusLine(), refusal);
            EXPECT_EQ(printed, refusal + "\n");
            EXPECT_FALSE(editor->confirmPrefabOverwrite);
            EXPECT_EQ(window("OverWritePrefab?"), nullptr);
            EXPECT_EQ(readFile("bin/content/prefab.json"), before);
            ecs.destroyQueue.push_back(marked);
            if (inAGroup) ecs.destroyQueue.push_back(saved);
            ecs.flushDestroyQueue();
        }
    }
}

// The same from the group's row: its member named with "PREFAB" is listed
// under the group, and the group's "Save as Prefab" is refused.
TEST_F(PrefabSaveTest, AGroupWhoseMemberIsNamedLikeATemplateIsRefusedFromItsRow) {
    const std::string before = readFile("bin/content/prefab.json");
    const unsigned head = groupOfTwo("cart", "wheelPREFABleft");
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(saveFromRowPopup(head, "cart"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(editor->statusLine().rfind("Not saved: bin/content/prefab.json: entity \"wheelPREFABleft\"", 0), 0u)
        << editor->statusLine();
    EXPECT_FALSE(editor->confirmPrefabOverwrite);
    EXPECT_EQ(readFile("bin/content/prefab.json"), before);
    // Renamed, the group is saved.
    const unsigned member = ecs.groups[ecs.GetComponent<BaseInfo>(head)->group].back();
    ecs.GetComponent<BaseInfo>(member)->name = "wheelLeft";
    editor->saveAsPrefab((int)head);
    EXPECT_EQ(prefabNames(), (std::vector<std::string>{"crate", "barrel", "cart", "wheelLeft"}));
}

// A group's member of any Type the writer leaves out (PERSISTONSCENECHANGE):
// the prefab loader would make the group without it, so Save as Prefab of
// the group, from its head or from the member itself, is refused naming the
// member, the prefab file byte for byte; given another Type back, the group
// is saved whole.
TEST_F(PrefabSaveTest, AGroupWithAPersistentMemberIsRefusedNamingIt) {
    const std::string before = readFile("bin/content/prefab.json");
    const unsigned head = groupOfTwo("cart", "wheel");
    const unsigned member = ecs.groups[ecs.GetComponent<BaseInfo>(head)->group].back();
    ecs.GetComponent<BaseInfo>(member)->tag = PERSISTONSCENECHANGE;
    const std::string refusal = "Not saved: bin/content/prefab.json: entity \"wheel\" has the Type "
                                "PERSISTONSCENECHANGE, which no file keeps, so the file would lose it; give it "
                                "another Type";
    for (const unsigned saved : {head, member}) {
        testing::internal::CaptureStderr();
        editor->saveAsPrefab((int)saved);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), refusal + "\n");
        EXPECT_EQ(editor->statusLine(), refusal);
        EXPECT_FALSE(editor->confirmPrefabOverwrite);
        EXPECT_EQ(readFile("bin/content/prefab.json"), before);
    }
    ecs.GetComponent<BaseInfo>(member)->tag = MAP;
    editor->saveAsPrefab((int)head);
    EXPECT_EQ(editor->statusLine(), "Saved prefab bin/content/prefab.json");
    EXPECT_EQ(prefabNames(), (std::vector<std::string>{"crate", "barrel", "cart", "wheel"}));
}

// The members of a file in the writer's form, each with its text: a member
// starts at a line indented by exactly four blanks and runs to the next one
// (or the final closing brace).
std::vector<std::pair<std::string, std::string>> writerFormMembers(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> members;
    size_t at = 0;
    while ((at = text.find("\n    \"", at)) != std::string::npos) {
        const size_t nameEnd = text.find("\": ", at + 6);
        size_t next = text.find("\n    \"", at + 1);
        if (next == std::string::npos) next = text.rfind("\n}");
        members.emplace_back(text.substr(at + 6, nameEnd - at - 6), text.substr(at, next - at));
        at = next;
    }
    return members;
}

class ShippedPrefabSaveTest : public PrefabSaveTest {
protected:
    void SetUp() override {
        PrefabSaveTest::SetUp();
        std::filesystem::copy_file(std::string(TB_SOURCE_DIR) + "/bin/content/prefab.json", "bin/content/prefab.json",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A crate as a spawner makes it: named "Box", marked spawned.
    unsigned spawnedBox(const std::string& name, float x) {
        const unsigned id = ecs.createEntity(name);
        ecs.GetComponent<BaseInfo>(id)->spawned = true;
        ecs.AddComponent<Transform>(id, Vector2D(x, 25.0f), Vector2D(100.0f, 100.0f), 0);
        frame();
        return id;
    }
    void pressOk() {
        ImGuiWindow* modal = window("OverWritePrefab?");
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(clickItemIn(modal, ImHashStr("OK", 0, modal->ID)));
    }
};

// The crate of a started match saved over its prefab: the one "Box" of the
// shipped prefab file is replaced where it stands, written as not spawned,
// and every other member stays byte for byte.
TEST_F(ShippedPrefabSaveTest, SpawnedBoxSavedOverItsNameKeepsOneBoxAtItsPlace) {
    const std::string before = readFile("bin/content/prefab.json");
    const auto oldMembers = writerFormMembers(before);
    ASSERT_EQ(std::count_if(oldMembers.begin(), oldMembers.end(), [](const auto& m) { return m.first == "Box"; }),
              1);
    ASSERT_NE(oldMembers.back().first, "Box") << "the test needs a member after \"Box\"";
    const unsigned box = spawnedBox("Box", 1234.5f);
    saveFromRowPopup(box, "Box");
    pressOk();

    const std::string after = readFile("bin/content/prefab.json");
    const auto newMembers = writerFormMembers(after);
    ASSERT_EQ(newMembers.size(), oldMembers.size()) << after;
    for (size_t i = 0; i < oldMembers.size(); ++i) {
        EXPECT_EQ(newMembers[i].first, oldMembers[i].first);
        if (oldMembers[i].first != "Box") {
            EXPECT_EQ(newMembers[i].second, oldMembers[i].second) << oldMembers[i].first;
            continue;
        }
        EXPECT_NE(newMembers[i].second.find("\"x\": 1234.5"), std::string::npos) << newMembers[i].second;
        EXPECT_NE(newMembers[i].second.find("\"spawned\": false"), std::string::npos) << newMembers[i].second;
    }
    EXPECT_EQ(editor->statusLine(), "Saved prefab bin/content/prefab.json");
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(box)->spawned) << "the entity itself stays spawned";
}

TEST_F(ShippedPrefabSaveTest, SpawnedEntityUnderANewNameIsAppended) {
    const std::string before = readFile("bin/content/prefab.json");
    const unsigned crown = spawnedBox("Crown", 77.0f);
    saveFromRowPopup(crown, "Crown");
    EXPECT_FALSE(editor->confirmPrefabOverwrite);
    const std::string after = readFile("bin/content/prefab.json");
    const auto members = writerFormMembers(after);
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members.back().first, "Crown");
    EXPECT_NE(members.back().second.find("\"x\": 77.0"), std::string::npos);
    EXPECT_EQ(after.substr(0, before.size() - 2), before.substr(0, before.size() - 2)) << "older members kept";
    EXPECT_EQ(editor->statusLine(), "Saved prefab bin/content/prefab.json");
}

// In a match each player is a group: the player and its fist. Saving the
// group over its name (right-click "Player1" > Save as Prefab > OK) puts
// each member in the place of its old definition, on every repeat: the
// member names and count stay as they were, every other member byte for
// byte, and the designer's backups beside the file are kept.
TEST_F(ShippedPrefabSaveTest, PlayerGroupSavedOverItsNameReplacesPlayerAndFistInPlace) {
    const auto oldMembers = writerFormMembers(readFile("bin/content/prefab.json"));
    const std::vector<std::string> backups = {".before", ".orig01", ".backup"};
    for (const std::string& suffix : backups) writeFile("bin/content/prefab.json" + suffix, "mine" + suffix);
    const unsigned player = spawnedBox("Player1", 300.0f);
    const unsigned fist = spawnedBox("Player1 fist", 340.0f);
    ecs.groupEntities(fist, player);
    frame();
    for (const float x : {300.0f, 310.0f}) {
        ecs.GetComponent<Transform>(player)->position.x = x;
        closePopups();
        saveFromRowPopup(player, "Player1");
        ASSERT_TRUE(editor->confirmPrefabOverwrite);
        pressOk();
        EXPECT_EQ(editor->statusLine(), "Saved prefab bin/content/prefab.json");
        const auto newMembers = writerFormMembers(readFile("bin/content/prefab.json"));
        ASSERT_EQ(newMembers.size(), oldMembers.size()) << "saved at x " << x;
        for (size_t i = 0; i < oldMembers.size(); ++i) {
            const std::string& name = oldMembers[i].first;
            EXPECT_EQ(newMembers[i].first, name);
            if (name == "Player1" || name == "Player1 fist") {
                const std::string at = name == "Player1" ? std::to_string((int)x) : "340";
                EXPECT_NE(newMembers[i].second.find("\"x\": " + at + ".0"), std::string::npos) << newMembers[i].second;
            } else {
                EXPECT_EQ(newMembers[i].second, oldMembers[i].second) << name;
            }
        }
    }
    for (const std::string& suffix : backups) EXPECT_EQ(readFile("bin/content/prefab.json" + suffix), "mine" + suffix);
}

// The prefab file as a link to the designer's own copy: the save writes the
// copy and keeps the link, and says "Saved" only then.
TEST_F(ShippedPrefabSaveTest, PrefabFileThatIsALinkIsSavedThroughIt) {
    std::filesystem::create_directories("designer");
    std::filesystem::rename("bin/content/prefab.json", "designer/prefab.json");
    std::filesystem::create_symlink("../../designer/prefab.json", "bin/content/prefab.json");
    const unsigned crown = spawnedBox("Crown", 77.0f);
    saveFromRowPopup(crown, "Crown");
    EXPECT_EQ(editor->statusLine(), "Saved prefab bin/content/prefab.json");
    ASSERT_TRUE(std::filesystem::is_symlink("bin/content/prefab.json"));
    EXPECT_EQ(std::filesystem::read_symlink("bin/content/prefab.json"), "../../designer/prefab.json");
    const auto members = writerFormMembers(readFile("designer/prefab.json"));
    ASSERT_FALSE(members.empty());
    EXPECT_EQ(members.back().first, "Crown");
}

// A prefab file that an editor gave a UTF-8 byte-order mark takes the save
// over a name and keeps the mark.
TEST_F(ShippedPrefabSaveTest, PrefabFileWithAByteOrderMarkTakesTheSave) {
    const std::string marked = "\xEF\xBB\xBF" + readFile("bin/content/prefab.json");
    writeFile("bin/content/prefab.json", marked);
    const unsigned box = spawnedBox("Box", 99.0f);
    saveFromRowPopup(box, "Box");
    pressOk();
    EXPECT_EQ(editor->statusLine(), "Saved prefab bin/content/prefab.json");
    const std::string after = readFile("bin/content/prefab.json");
    EXPECT_EQ(after.compare(0, 3, "\xEF\xBB\xBF"), 0) << "the mark was dropped";
    EXPECT_EQ(writerFormMembers(after).size(), writerFormMembers(marked).size());
    EXPECT_NE(after.find("\"x\": 99.0"), std::string::npos);
}

// A prefab file the reader refuses is never written over: the save reports
// why, and the file stays as it was.
TEST_F(ShippedPrefabSaveTest, PrefabFileThatCannotBeReadIsKeptAndTheSaveSaysWhy) {
    const std::string shipped = readFile("bin/content/prefab.json");
    // Nine prefabs and one member above the reader's limit.
    const std::string large = shipped.substr(0, shipped.size() - 2) + ",\n    \"Huge\": \"" +
                              std::string(static_cast<size_t>(kJsonFileLimit), 'h') + "\"\n}";
    writeFile("bin/content/prefab.json", large);
    const unsigned crown = spawnedBox("Crown", 1.0f);
    saveFromRowPopup(crown, "Crown");
    EXPECT_EQ(editor->statusLine(), "Not saved: bin/content/prefab.json could not be read (larger than the limit of " +
                                        std::to_string(kJsonFileLimit) + " bytes)");
    EXPECT_TRUE(readFile("bin/content/prefab.json") == large) << "the large prefab file changed";

    // A file whose reading fails: a link that leads back to itself.
    closePopups();
    std::filesystem::remove("bin/content/prefab.json");
    std::filesystem::create_symlink("prefab.json", "bin/content/prefab.json");
    saveFromRowPopup(crown, "Crown");
    EXPECT_EQ(editor->statusLine().rfind("Not saved: bin/content/prefab.json could not be read (", 0), 0u)
        << editor->statusLine();
    std::error_code error;
    EXPECT_EQ(std::filesystem::read_symlink("bin/content/prefab.json", error), "prefab.json") << "the link was replaced";

    // One that may not be read (only where permissions hold, not for root).
    std::filesystem::remove("bin/content/prefab.json");
    writeFile("bin/content/prefab.json", shipped);
    ::chmod("bin/content/prefab.json", 0);
    if (!std::ifstream("bin/content/prefab.json").is_open()) {
        closePopups();
        saveFromRowPopup(crown, "Crown");
        EXPECT_EQ(editor->statusLine(), "Not saved: bin/content/prefab.json could not be read (Permission denied)");
        ::chmod("bin/content/prefab.json", 0644);
        EXPECT_EQ(readFile("bin/content/prefab.json"), shipped);
    }
}

// A number the file cannot hold (1e39 typed into a float is infinity): the
// save is refused and the status line says which entity and field.
TEST_F(PrefabSaveTest, RefusedSaveNamesEntityAndFieldInTheStatusLine) {
    const std::string before = readFile("bin/content/prefab.json");
    const unsigned spring = ecs.createEntity("spring");
    ecs.AddComponent<Transform>(spring)->position.x = std::numeric_limits<float>::infinity();
    frame();
    saveFromRowPopup(spring, "spring");
    EXPECT_EQ(editor->statusLine(),
              "Not saved: bin/content/prefab.json: entity \"spring\" field \"Transform.position.x\" holds inf, "
              "a number the file cannot hold");
    EXPECT_EQ(readFile("bin/content/prefab.json"), before);
}

}  // namespace
