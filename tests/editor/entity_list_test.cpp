// The entity list driven with the mouse: hidden templates, grouping by drag
// and drop, the row and group popups, the buttons that make and delete
// entities, the group mask, and saving prefabs with the overwrite modal.
#include "editor_fixture.h"

#include <algorithm>

#include <rapidjson/document.h>

#include "reflection/json_file.h"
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

TEST_F(EntityListTest, TemplatesAndNamesWithPrefabAreNotListed) {
    const unsigned plain = ecs.createEntity("plain");
    const unsigned renamed = ecs.createEntity("crate");
    ecs.GetComponent<BaseInfo>(renamed)->name = "cratePREFAB";
    frame();
    EXPECT_GE(row(positionOf(plain), "plain").x, 0.0f);
    EXPECT_LT(row(positionOf(renamed), "cratePREFAB").x, 0.0f);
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
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("Delete Group", 0, topPopup()->ID)));
    EXPECT_EQ(ecs.destroyQueue, std::vector<unsigned>{member});
}

TEST_F(EntityListTest, RightClickSelectsTheRowWhileItsPopupIsOpen) {
    ecs.createEntity("first");
    const unsigned second = ecs.createEntity("second");
    frame();
    ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(second), "second"), 1));
    EXPECT_NE(topPopup(), nullptr);
    EXPECT_EQ(editor->selectedEntity, (int)second);
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("Delete Entity", 0, topPopup()->ID)));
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
    void saveFromRowPopup(unsigned entity, const std::string& name) {
        ASSERT_TRUE(clickItemIn(list(), rowId(positionOf(entity), name), 1));
        ASSERT_TRUE(clickItem(nullptr, ImHashStr("Save as Prefab", 0, topPopup()->ID)));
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

}  // namespace
