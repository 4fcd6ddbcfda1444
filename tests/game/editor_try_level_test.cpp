// Trying a Loaded level with Ctrl+Shift+J, in a copy of the shipped content,
// the editor driven with the mouse and keys: every kind of edit the editor
// makes keeps the editor at the first press, the status line naming the file
// and how to keep the edits, and the next press starts the level; a save or
// a Load, before the first press or after it, lets one press start it, a new
// edit after the warning warns again, an edit undone back to the file is
// none, a file Ctrl+S refuses names "Save as" instead, and an edit to a
// spawned entity, which Ctrl+S leaves out, names "Save Everything". A screen
// the game runs hides at once.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/ecs.h"
#include "editor/gizmo.h"
#include "game/editor_world.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "physics/rigid_body.h"
#include "reflection/prefabs.h"
#include "render/opengl_renderer.h"
#include "render/texture_component.h"
#include "support/gui_driver.h"
#include "support/test_files.h"

namespace {

using support::GuiDriver;

const ImVec2 kIdleMouse(1.0f, 700.0f);
const char* const kTriedLevel = "ZeroHourTower.json";
const char* const kCrateLevel = "CrateTower.json";
const char* const kSaveEverything = "\"Save Everything\"";

// The level as "Save Everything" writes it while a crate a spawner made is in
// it: the prefab's "Box", marked spawned, where the tower's spawner drops it.
std::string withASpawnedCrate(const std::string& level, const std::string& prefabs) {
    rapidjson::Document file, templates;
    file.Parse(level.c_str());
    templates.Parse(prefabs.c_str());
    if (!file.IsObject() || !templates.IsObject() || !templates.HasMember("Box")) return level;
    rapidjson::Document::AllocatorType& memory = file.GetAllocator();
    rapidjson::Value crate(templates["Box"], memory);
    crate["Component: BaseInfo"]["spawned"].SetBool(true);
    crate["Component: Transform"]["position"].CopyFrom(file["CrateSpawnerTower"]["Component: Transform"]["position"],
                                                       memory);
    file.AddMember("Box", crate, memory);
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    file.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string warningFor(const std::string& file, const std::string& keep = "Ctrl+S") {
    return "Unsaved edits to " + file + ": " + keep + " keeps them, Ctrl+Shift+J again plays without them";
}

class TryLevelTest : public EditorWorld {
public:
    // ---- the edits, each made on the Loaded level as a designer makes it
    void dragAValue() { dragTheRotationOf("Sky"); }
    void dragTheRotationOf(const char* entity);
    void clickACheckbox();
    void typeAName();
    // The entity's name replaced in "Properties" by typing.
    void renameTo(const char* entity, const char* name);
    void stepANumber();
    void tickAFlag();
    void pickAnEntry();
    void addAComponent();
    void removeAComponent();
    void addAScript();
    void makeABodyFromTheMenu();
    void cloneWithCtrlD() { cloneWithCtrlD("Sky"); }
    void cloneWithCtrlD(const char* entity);
    void deleteWithTheKey();
    void staticBodyWithCtrlShiftO();
    void dynamicBodyWithCtrlShiftP();
    void dragTheGizmo();
    void deleteFromTheRowsPopup();
    void groupTwoRows();
    void addANewEntity() { clickListButton("Add New Entity"); }
    void addANewTexturedEntity() { clickListButton("Add New Textured Entity"); }
    void addANewFolder() { clickListButton("Add New Folder"); }
    void deleteAllSpawned();
    void rotateTheCrate() { dragTheRotationOf("Box"); }
    void cloneTheCrate() { cloneWithCtrlD("Box"); }
    void copyAPrefab();
    void copyPrefab(bool player);
    void pickATexture();
    void undoPastASave();
    void deleteAGroupAfterASave();

    // ---- what may follow the warning
    void ctrlS() { gui.ctrlChord(GLFW_KEY_S); }
    void ctrlShiftS() { ctrlShift(GLFW_KEY_S); }
    void fileSave() { fileMenu("Save", "Overwrite"); }
    void fileSaveEverything() { fileMenu("Save Everything", "Overwrite"); }
    void saveAsANewName();
    void loadAgain() { load(kTriedLevel); }
    void loadAnotherLevel() { load("MistyMountains.json"); }

protected:
    void SetUp() override {
        EditorWorld::SetUp();
        useCopyOfShippedContent();
        context = GuiDriver::makeContext();
        gui.moveMouse(kIdleMouse);
        tryIt();
        ASSERT_TRUE(editorVisible);
        gui.frames(2);
    }
    void TearDown() override {
        ImGui::DestroyContext(context);
        EditorWorld::TearDown();
    }
    void drawEditor() override { editor->runFrame(); }

    // Ctrl+Shift+J, through the game's keys, a frame after the last click
    // (a key that comes with the release of a drag belongs to the GUI).
    void tryIt() {
        gui.frame();
        developerKey(GLFW_KEY_J);
    }
    void load(const std::string& file) {
        ASSERT_TRUE(gui.openMainMenu("Load") && gui.clickInTopPopup(file.c_str())) << file;
        gui.closePopups();
        ASSERT_EQ(editor->statusLine().rfind("Loaded " + file, 0), 0u) << editor->statusLine();
    }
    // The press kept the editor and the store as Load left it, warning.
    void expectWarned(const std::string& file, const std::string& keep = "Ctrl+S") {
        EXPECT_TRUE(editorVisible) << "hidden over unsaved edits";
        EXPECT_EQ(editor->statusLine(), warningFor(file, keep));
        EXPECT_EQ(editor->pendingScene(), file) << "the level started";
        EXPECT_TRUE(players().empty()) << "players spawned";
    }
    // The press hid the editor and the level Load put in the store started.
    void expectLevelStarted() {
        EXPECT_FALSE(editorVisible) << editor->statusLine();
        runFrames(2, kEditorFrame);
        EXPECT_EQ(getSceneManager()->currentScene, "Game");
        EXPECT_FALSE(players().empty()) << "no player spawned";
        EXPECT_TRUE(editor->pendingScene().empty());
    }
    void ctrlShift(int key) {
        gui.setModifiers(true, true);
        gui.tapKey(key);
        gui.setModifiers(false, false);
    }
    void fileMenu(const char* button, const char* confirm) {
        ASSERT_TRUE(gui.openMainMenu("File") && gui.clickInTopPopup(button) && gui.clickInTopPopup(confirm)) << button;
    }

    // ---- the entity list and "Properties"
    static ImGuiWindow* entityList() { return GuiDriver::windowStartingWith("test/Entities_"); }
    // The row the list draws for the entity (a group's row for its head).
    static ImGuiID rowOf(unsigned entity) {
        const std::vector<unsigned> all = ecs.getAllEntities();
        const int position = (int)(std::find(all.begin(), all.end(), entity) - all.begin());
        ImGuiWindow* list = entityList();
        const std::string& name = ecs.GetComponent<BaseInfo>(entity)->name;
        return list ? ImHashStr(name.c_str(), 0, ImHashData(&position, sizeof(position), list->ID)) : 0;
    }
    unsigned named(const char* name) {
        const unsigned id = entityNamed(name);
        EXPECT_NE(id, NO_ENTITY) << name;
        return id;
    }
    // A click on the entity's row; a row below the list's view (a crate
    // after the level's entities) after the wheel has scrolled to the end.
    void select(const char* name) {
        const unsigned id = named(name);
        ImGuiWindow* list = entityList();
        ASSERT_NE(list, nullptr);
        if (!gui.clickItemIn(list, rowOf(id))) {
            gui.wheel(ImVec2(list->Pos.x + 20.0f, list->Pos.y + 20.0f), -100.0f);
            ASSERT_TRUE(gui.clickItemIn(list, rowOf(id))) << name;
        }
        ASSERT_EQ(editor->selectedEntity, (int)id) << name;
    }
    void rightClickRow(unsigned entity) { ASSERT_TRUE(gui.clickItemIn(entityList(), rowOf(entity), 1)); }
    // A button below the rows, the list scrolled down to it with the wheel.
    void pressListButton(const char* label) {
        ImGuiWindow* list = entityList();
        ASSERT_NE(list, nullptr);
        gui.wheel(ImVec2(list->Pos.x + 20.0f, list->Pos.y + 20.0f), -100.0f);
        ASSERT_TRUE(gui.clickItemIn(list, ImHashStr(label, 0, list->ID))) << label;
    }
    // One that adds an entity.
    void clickListButton(const char* label) {
        const size_t before = ecs.getAllEntities().size();
        ASSERT_NO_FATAL_FAILURE(pressListButton(label));
        EXPECT_EQ(ecs.getAllEntities().size(), before + 1) << label;
    }
    // Selects the entity and opens the header of one of its components.
    void openComponent(const char* entity, const char* component) {
        ASSERT_NO_FATAL_FAILURE(select(entity));
        ASSERT_TRUE(gui.clickItem("Properties", GuiDriver::idIn("Properties", {component}))) << component;
    }
    static ImGuiID propertyId(const char* component, const char* property, const char* widget = nullptr) {
        const std::string pushed = std::string(component) + "_" + property;
        return GuiDriver::idIn("Properties", {pushed.c_str(), widget ? widget : property});
    }
    void clickProperty(const char* component, const char* property, const char* widget = nullptr) {
        ASSERT_TRUE(gui.clickItem("Properties", propertyId(component, property, widget))) << property;
    }
    void pickFromPropertiesMenu(const char* menu, const char* item) {
        ASSERT_TRUE(gui.clickItem("Properties", GuiDriver::idIn("Properties", {menu}))) << menu;
        ASSERT_TRUE(gui.clickInTopPopup(item)) << item;
    }
    // The id of a picture button drawn under `seed` showing GL view `view`.
    static ImGuiID pictureButtonId(ImGuiID seed, unsigned view) {
        void* texture = (void*)(std::intptr_t)view;
        return ImHashStr("#image", 0, ImHashData(&texture, sizeof(texture), seed));
    }
    static ImGuiID pushedInt(int value, ImGuiID seed) { return ImHashData(&value, sizeof(value), seed); }

    GuiDriver gui{[this] { runFrame(kEditorFrame); }};
    ImGuiContext* context = nullptr;
};

// ---- The edits ---------------------------------------------------------------

void TryLevelTest::dragTheRotationOf(const char* entity) {
    ASSERT_NO_FATAL_FAILURE(openComponent(entity, "Transform"));
    const ImVec2 at = gui.locate("Properties", propertyId("Transform", "rotation"));
    ASSERT_GE(at.x, 0.0f);
    gui.drag(at, ImVec2(30.0f, 0.0f));
    EXPECT_GT(ecs.GetComponent<Transform>(named(entity))->rotation, 0.0f);
}

void TryLevelTest::clickACheckbox() {
    ASSERT_NO_FATAL_FAILURE(openComponent("Sky", "BaseInfo"));
    clickProperty("BaseInfo", "active");
    EXPECT_FALSE(ecs.GetComponent<BaseInfo>((unsigned)editor->selectedEntity)->active);
}

void TryLevelTest::typeAName() {
    ASSERT_NO_FATAL_FAILURE(openComponent("Sky", "BaseInfo"));
    const unsigned sky = named("Sky");
    clickProperty("BaseInfo", "name");
    gui.tapKey(GLFW_KEY_END);
    gui.type("line");
    gui.tapKey(GLFW_KEY_ENTER);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(sky)->name, "Skyline");
}

void TryLevelTest::renameTo(const char* entity, const char* name) {
    const unsigned id = named(entity);
    ASSERT_NO_FATAL_FAILURE(select(entity));
    // The header stays open from one selection to the next.
    if (gui.locate("Properties", propertyId("BaseInfo", "name")).x < 0.0f) {
        ASSERT_TRUE(gui.clickItem("Properties", GuiDriver::idIn("Properties", {"BaseInfo"})));
    }
    clickProperty("BaseInfo", "name");
    gui.replaceFieldText(name);
    gui.tapKey(GLFW_KEY_ENTER);
    gui.moveMouse(kIdleMouse);
    gui.frame();
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(id)->name, name);
}

void TryLevelTest::stepANumber() {
    ASSERT_NO_FATAL_FAILURE(openComponent("Sky", "Texture"));
    clickProperty("Texture", "index", "+");
    EXPECT_EQ(ecs.GetComponent<Texture>(named("Sky"))->index, 1u);
}

void TryLevelTest::tickAFlag() {
    ASSERT_NO_FATAL_FAILURE(openComponent("Sky", "Texture"));
    clickProperty("Texture", "flags", "No Texture");
    EXPECT_NE(ecs.GetComponent<Texture>(named("Sky"))->flags & NO_TEXTURE, 0u);
}

// The tag's combo: an entry other than the level's "BACKGROUND" (recorded by
// no undo step).
void TryLevelTest::pickAnEntry() {
    ASSERT_NO_FATAL_FAILURE(openComponent("Sky", "BaseInfo"));
    clickProperty("BaseInfo", "tag", "Type");
    ImGuiWindow* combo = GuiDriver::topPopup();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(gui.clickItem(nullptr, ImHashStr("UI", 0, combo->ID)));
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(named("Sky"))->tag, UI);
}

void TryLevelTest::addAComponent() {
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    pickFromPropertiesMenu("Add Component", "RigidBody");
    EXPECT_NE(ecs.GetComponent<RigidBody>(named("Sky")), nullptr);
}

void TryLevelTest::removeAComponent() {
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    ASSERT_TRUE(gui.clickItem("Properties", GuiDriver::idIn("Properties", {"Texture"}), 1));
    ASSERT_TRUE(gui.clickInTopPopup("Delete Component"));
    gui.closePopups();
    EXPECT_EQ(ecs.GetComponent<Texture>(named("Sky")), nullptr);
}

void TryLevelTest::addAScript() {
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    pickFromPropertiesMenu("Add Script", "StubScript");
    const NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(named("Sky"));
    ASSERT_NE(scripts, nullptr);
    EXPECT_EQ(scripts->Scripts.back().name, "StubScript");
}

void TryLevelTest::makeABodyFromTheMenu() {
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    pickFromPropertiesMenu("Physics Shortcuts", "Static Object");
    EXPECT_NE(ecs.GetComponent<RigidBody>(named("Sky")), nullptr);
}

void TryLevelTest::cloneWithCtrlD(const char* entity) {
    ASSERT_NO_FATAL_FAILURE(select(entity));
    const size_t before = ecs.getAllEntities().size();
    gui.ctrlChord(GLFW_KEY_D);
    EXPECT_EQ(ecs.getAllEntities().size(), before + 1);
}

void TryLevelTest::deleteWithTheKey() {
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    gui.moveMouse(kIdleMouse);
    gui.tapKey(GLFW_KEY_DELETE);
    gui.frame();
    EXPECT_EQ(entityNamed("Sky"), NO_ENTITY);
}

void TryLevelTest::staticBodyWithCtrlShiftO() {
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    ctrlShift(GLFW_KEY_O);
    const RigidBody* body = ecs.GetComponent<RigidBody>(named("Sky"));
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isDynamic);
}

void TryLevelTest::dynamicBodyWithCtrlShiftP() {
    ASSERT_NO_FATAL_FAILURE(select("Floor"));
    ctrlShift(GLFW_KEY_P);
    EXPECT_TRUE(ecs.GetComponent<RigidBody>(named("Floor"))->isDynamic);
}

// The square handle of the first entity whose gizmo shows on the picture,
// clear of the editor's windows.
void TryLevelTest::dragTheGizmo() {
    for (unsigned id : ecs.getAllEntities()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || isPrefabName(info->name) || info->tag == PERSISTONSCENECHANGE || !ecs.GetComponent<Transform>(id))
            continue;
        editor->selectedEntity = (int)id;  // as a click on its row does
        gui.frame();
        const Vector2D before = ecs.GetComponent<Transform>(id)->position;
        const glm::vec2 centre = gizmo::worldToScreen({before.x, before.y});
        const ImVec2 handle(centre.x + 25.0f, centre.y - 25.0f);
        if (handle.x < 100.0f || handle.x > 1180.0f || handle.y < 100.0f || handle.y > 620.0f) continue;
        gui.moveMouse(handle);
        gui.frame();
        if (!gizmo::isOver()) continue;
        gui.drag(handle, ImVec2(40.0f, 0.0f));
        gui.moveMouse(kIdleMouse);
        EXPECT_NE(ecs.GetComponent<Transform>(id)->position.x, before.x) << info->name;
        return;
    }
    FAIL() << "no gizmo on the picture clear of the windows";
}

void TryLevelTest::deleteFromTheRowsPopup() {
    const unsigned sky = named("Sky");
    ASSERT_NO_FATAL_FAILURE(rightClickRow(sky));
    ASSERT_TRUE(gui.clickInTopPopup("Delete Entity"));
    gui.closePopups();
    EXPECT_FALSE(ecs.isLive(sky));
}

void TryLevelTest::groupTwoRows() {
    const unsigned target = named("SkyLimit"), dragged = named("Sky");
    const ImVec2 from = gui.locateIn(entityList(), rowOf(dragged));
    const ImVec2 to = gui.locateIn(entityList(), rowOf(target));
    ASSERT_TRUE(from.x >= 0.0f && to.x >= 0.0f);
    gui.drag(from, ImVec2(to.x - from.x, to.y - from.y));
    EXPECT_NE(ecs.GetComponent<BaseInfo>(target)->group, -1);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(dragged)->group, ecs.GetComponent<BaseInfo>(target)->group);
}

// The entity list's button, which leaves no spawned entity in the store.
void TryLevelTest::deleteAllSpawned() {
    ASSERT_NE(entityNamed("Box"), NO_ENTITY);
    ASSERT_NO_FATAL_FAILURE(pressListButton("Delete All Spawned Entities"));
    gui.frame();
    EXPECT_EQ(entityNamed("Box"), NO_ENTITY);
}

// "Create Copy" of the first listed prefab of the "Prefabs" window that is
// not a player (a player in the store is a started match, which no save
// writes).
void TryLevelTest::copyAPrefab() { copyPrefab(false); }

void TryLevelTest::copyPrefab(bool player) {
    size_t index = 0;
    for (; index < editor->prefabEntities.size(); ++index) {
        const unsigned prefab = editor->prefabEntities[index];
        if (ecs.GetComponent<Texture>(prefab) && (ecs.GetComponent<PlayerController>(prefab) != nullptr) == player)
            break;
    }
    ASSERT_LT(index, editor->prefabEntities.size());
    ImGuiWindow* pick = GuiDriver::windowStartingWith("Prefabs/Pick Prefab");
    ASSERT_NE(pick, nullptr);
    const size_t before = ecs.getAllEntities().size();
    ASSERT_TRUE(gui.clickItemIn(pick, pictureButtonId(pushedInt((int)index, pick->ID), 0)));
    ASSERT_TRUE(gui.clickInTopPopup("Create Copy"));
    gui.closePopups();
    EXPECT_EQ(ecs.getAllEntities().size(), before + 1);
}

// The texture browser's second picture given to the selection.
void TryLevelTest::pickATexture() {
    getRenderer().textureViews = {{1u, 11u}, {2u, 12u}};
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    ImGuiWindow* browser = GuiDriver::window("textureBrowser");
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(gui.clickItemIn(browser, pictureButtonId(pushedInt(2, browser->ID), 12u)));
    EXPECT_EQ(ecs.GetComponent<Texture>(named("Sky"))->textureID, 1u);
}

// Saved, then undone: the store no longer holds what the file holds.
void TryLevelTest::undoPastASave() {
    ASSERT_NO_FATAL_FAILURE(dragAValue());
    gui.ctrlChord(GLFW_KEY_S);
    ASSERT_EQ(editor->statusLine(), std::string("Saved bin/content/") + kTriedLevel);
    gui.moveMouse(kIdleMouse);
    gui.ctrlChord(GLFW_KEY_Z);
    EXPECT_EQ(ecs.GetComponent<Transform>(named("Sky"))->rotation, 0.0f);
}

void TryLevelTest::deleteAGroupAfterASave() {
    ASSERT_NO_FATAL_FAILURE(groupTwoRows());
    gui.ctrlChord(GLFW_KEY_S);
    ASSERT_EQ(editor->statusLine(), std::string("Saved bin/content/") + kTriedLevel);
    ASSERT_NO_FATAL_FAILURE(rightClickRow(named("SkyLimit")));
    ASSERT_TRUE(gui.clickInTopPopup("Delete Group"));
    gui.frame();
    EXPECT_EQ(entityNamed("Sky"), NO_ENTITY);
}

void TryLevelTest::saveAsANewName() {
    ASSERT_TRUE(gui.openMainMenu("File") && gui.clickInTopPopup("Save as") && gui.clickInTopPopup("New File Name"));
    gui.replaceFieldText("TowerCopy");
    ASSERT_TRUE(gui.clickInTopPopup("Save"));
    gui.closePopups();
    ASSERT_EQ(editor->statusLine(), "Saved bin/content/TowerCopy.json");
}

struct EditKind {
    const char* name;
    void (TryLevelTest::*edit)();
};

void PrintTo(const EditKind& kind, std::ostream* os) { *os << kind.name; }

const EditKind kEditKinds[] = {
    {"ValueDragged", &TryLevelTest::dragAValue},
    {"CheckboxClicked", &TryLevelTest::clickACheckbox},
    {"NameTyped", &TryLevelTest::typeAName},
    {"NumberStepped", &TryLevelTest::stepANumber},
    {"FlagTicked", &TryLevelTest::tickAFlag},
    {"EntryPicked", &TryLevelTest::pickAnEntry},
    {"ComponentAdded", &TryLevelTest::addAComponent},
    {"ComponentRemoved", &TryLevelTest::removeAComponent},
    {"ScriptAdded", &TryLevelTest::addAScript},
    {"BodyMadeFromTheMenu", &TryLevelTest::makeABodyFromTheMenu},
    {"CtrlD", &TryLevelTest::cloneWithCtrlD},
    {"DeleteKey", &TryLevelTest::deleteWithTheKey},
    {"CtrlShiftO", &TryLevelTest::staticBodyWithCtrlShiftO},
    {"CtrlShiftP", &TryLevelTest::dynamicBodyWithCtrlShiftP},
    {"GizmoDragged", &TryLevelTest::dragTheGizmo},
    {"DeleteEntityFromTheRow", &TryLevelTest::deleteFromTheRowsPopup},
    {"RowsGrouped", &TryLevelTest::groupTwoRows},
    {"NewEntity", &TryLevelTest::addANewEntity},
    {"NewTexturedEntity", &TryLevelTest::addANewTexturedEntity},
    {"NewFolder", &TryLevelTest::addANewFolder},
    {"PrefabCopied", &TryLevelTest::copyAPrefab},
    {"TexturePicked", &TryLevelTest::pickATexture},
    {"UndoPastASave", &TryLevelTest::undoPastASave},
    {"GroupDeletedAfterASave", &TryLevelTest::deleteAGroupAfterASave},
};

class EditOfALoadedLevel : public TryLevelTest, public ::testing::WithParamInterface<EditKind> {};

// ---- Every kind of edit ------------------------------------------------------

TEST_P(EditOfALoadedLevel, KeepsTheEditorOnceWithTheWarningAndTheNextPressStartsTheLevel) {
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    ASSERT_NO_FATAL_FAILURE((this->*GetParam().edit)());
    gui.moveMouse(kIdleMouse);
    gui.frames(2);
    tryIt();
    expectWarned(kTriedLevel);
    gui.frames(30);  // the second press is the next one, however late
    tryIt();
    expectLevelStarted();
    EXPECT_NE(editor->statusLine(), warningFor(kTriedLevel)) << "the warning outlived the hide";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EditOfALoadedLevel, ::testing::ValuesIn(kEditKinds),
                         [](const ::testing::TestParamInfo<EditKind>& info) { return info.param.name; });

// ---- What clears the warning -------------------------------------------------

struct KeepOrDrop {
    const char* name;
    void (TryLevelTest::*act)();
    bool fileKeepsTheEdit;  // the level's file holds the edit afterwards
};

void PrintTo(const KeepOrDrop& way, std::ostream* os) { *os << way.name; }

const KeepOrDrop kKeepOrDrop[] = {
    {"CtrlS", &TryLevelTest::ctrlS, true},
    {"CtrlShiftS", &TryLevelTest::ctrlShiftS, true},
    {"FileSave", &TryLevelTest::fileSave, true},
    {"FileSaveEverything", &TryLevelTest::fileSaveEverything, true},
    {"SaveAsANewName", &TryLevelTest::saveAsANewName, false},
    {"LoadAgain", &TryLevelTest::loadAgain, false},
    {"LoadAnotherLevel", &TryLevelTest::loadAnotherLevel, false},
};

class AfterTheWarning : public TryLevelTest, public ::testing::WithParamInterface<KeepOrDrop> {
protected:
    // Load, Ctrl+D, a warned press when asked, then the save or the Load: one
    // press starts the level, and the level's file holds the clone only when
    // it was saved over.
    void editThenOnePressStarts(bool warnedFirst) {
        const std::string path = std::string("bin/content/") + kTriedLevel;
        const std::string shipped = support::readFile(path);
        ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
        ASSERT_NO_FATAL_FAILURE(cloneWithCtrlD());
        if (warnedFirst) {
            tryIt();
            expectWarned(kTriedLevel);
        }
        ASSERT_NO_FATAL_FAILURE((this->*GetParam().act)());
        gui.closePopups();
        tryIt();
        expectLevelStarted();
        EXPECT_EQ(support::readFile(path) != shipped, GetParam().fileKeepsTheEdit);
    }
};

TEST_P(AfterTheWarning, ASaveOrALoadLetsOnePressStartTheLevel) { editThenOnePressStarts(true); }

INSTANTIATE_TEST_SUITE_P(Ways, AfterTheWarning, ::testing::ValuesIn(kKeepOrDrop),
                         [](const ::testing::TestParamInfo<KeepOrDrop>& info) { return info.param.name; });

// With no press before it, a save has to note what it wrote: else the store
// still differs from what Load put there, and the press warns.
class BeforeAnyPress : public AfterTheWarning {};

TEST_P(BeforeAnyPress, ASaveOrALoadLetsOnePressStartTheLevelWithNoWarning) { editThenOnePressStarts(false); }

INSTANTIATE_TEST_SUITE_P(Ways, BeforeAnyPress, ::testing::ValuesIn(kKeepOrDrop),
                         [](const ::testing::TestParamInfo<KeepOrDrop>& info) { return info.param.name; });

// ---- Spawned entities, which only "Save Everything" writes ---------------------

struct SpawnedEdit {
    const char* name;
    void (TryLevelTest::*edit)();
    bool spawnedEdited;  // the store's spawned entities differ from the file's afterwards
};

void PrintTo(const SpawnedEdit& edit, std::ostream* os) { *os << edit.name; }

const SpawnedEdit kSpawnedEdits[] = {
    {"CrateRotated", &TryLevelTest::rotateTheCrate, true},
    {"CrateCloned", &TryLevelTest::cloneTheCrate, true},
    {"SpawnedDeleted", &TryLevelTest::deleteAllSpawned, false},  // Ctrl+S writes none either
    {"SkyRotated", &TryLevelTest::dragAValue, false},
};

// A level whose file holds a spawned crate, Loaded and edited.
class EditBesideASpawnedCrate : public TryLevelTest, public ::testing::WithParamInterface<SpawnedEdit> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TryLevelTest::SetUp());
        writeContentFile(kCrateLevel, withASpawnedCrate(support::readFile(std::string("bin/content/") + kTriedLevel),
                                                        support::readFile(kPrefabFile)));
        ASSERT_NO_FATAL_FAILURE(load(kCrateLevel));
        ASSERT_NE(entityNamed("Box"), NO_ENTITY);
        ASSERT_TRUE(ecs.GetComponent<BaseInfo>(entityNamed("Box"))->spawned);
        ASSERT_NO_FATAL_FAILURE((this->*GetParam().edit)());
    }
    const char* keep() const { return GetParam().spawnedEdited ? kSaveEverything : "Ctrl+S"; }
    // The save the warning names.
    void saveAsNamed() {
        if (GetParam().spawnedEdited) {
            fileSaveEverything();
            gui.closePopups();
        } else {
            ctrlS();
        }
        ASSERT_EQ(editor->statusLine(), std::string("Saved bin/content/") + kCrateLevel);
    }
    // The file holds the store's spawned entities when "Save Everything"
    // wrote it, and none when Ctrl+S did.
    void expectSpawnedInFile() {
        size_t inStore = 0, inFile = 0;
        for (unsigned id : ecs.getAllEntities())
            inStore += ecs.GetComponent<BaseInfo>(id)->spawned && !isPrefabName(ecs.GetComponent<BaseInfo>(id)->name);
        const std::string file = support::readFile(std::string("bin/content/") + kCrateLevel);
        for (size_t at = 0; (at = file.find("\"spawned\": true", at)) != std::string::npos; ++at) ++inFile;
        EXPECT_EQ(inFile, GetParam().spawnedEdited ? inStore : 0u);
    }
};

// The warning names the save that keeps the edits: "Save Everything" when one
// is to a spawned entity. Ctrl+S leaves those out, so after it a press warns
// again; after the save named, one press starts the level.
TEST_P(EditBesideASpawnedCrate, TheWarningNamesTheSaveThatKeepsTheEdits) {
    tryIt();
    expectWarned(kCrateLevel, keep());
    if (GetParam().spawnedEdited) {
        ctrlS();
        ASSERT_EQ(editor->statusLine(), std::string("Saved bin/content/") + kCrateLevel);
        tryIt();
        expectWarned(kCrateLevel, keep());
    }
    ASSERT_NO_FATAL_FAILURE(saveAsNamed());
    expectSpawnedInFile();
    tryIt();
    expectLevelStarted();
}

TEST_P(EditBesideASpawnedCrate, TheSaveThatKeepsTheEditsLetsOnePressStartTheLevelWithNoWarning) {
    ASSERT_NO_FATAL_FAILURE(saveAsNamed());
    expectSpawnedInFile();
    tryIt();
    expectLevelStarted();
}

INSTANTIATE_TEST_SUITE_P(Edits, EditBesideASpawnedCrate, ::testing::ValuesIn(kSpawnedEdits),
                         [](const ::testing::TestParamInfo<SpawnedEdit>& info) { return info.param.name; });

// ---- Which presses warn --------------------------------------------------------

// Selecting, opening headers, Ctrl+Z with nothing to undo and a prefab saved
// edit nothing a save writes: one press starts the level. A new Load over the
// match, edited, warns.
TEST_F(TryLevelTest, OnlyAnEditedLoadHoldsThePressBack) {
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    ASSERT_NO_FATAL_FAILURE(openComponent("Sky", "Transform"));
    ASSERT_TRUE(gui.clickItem("Properties", GuiDriver::idIn("Properties", {"BaseInfo"})));
    gui.moveMouse(kIdleMouse);
    gui.ctrlChord(GLFW_KEY_Z);
    ASSERT_NO_FATAL_FAILURE(rightClickRow(named("Sky")));
    ASSERT_TRUE(gui.clickInTopPopup("Save as Prefab"));
    gui.closePopups();
    gui.frames(10);
    ASSERT_EQ(editor->statusLine(), "Saved prefab " + kPrefabFile);
    tryIt();
    expectLevelStarted();

    tryIt();
    ASSERT_TRUE(editorVisible);
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    ASSERT_NO_FATAL_FAILURE(cloneWithCtrlD());
    tryIt();
    expectWarned(kTriedLevel);
}

// The warning is for the store as it stood: an edit after it warns again, and
// the press after that starts the level.
TEST_F(TryLevelTest, AnEditAfterTheWarningWarnsAgain) {
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    ASSERT_NO_FATAL_FAILURE(dragAValue());
    tryIt();
    expectWarned(kTriedLevel);
    ASSERT_NO_FATAL_FAILURE(cloneWithCtrlD());
    tryIt();
    expectWarned(kTriedLevel);
    ASSERT_NO_FATAL_FAILURE(clickACheckbox());
    tryIt();
    expectWarned(kTriedLevel);
    tryIt();
    expectLevelStarted();
}

// What counts is what a save would write: edits undone back to the file
// are none. A drag and a clone, the drag undone: the clone warns; the clone
// deleted too: one press starts the level.
TEST_F(TryLevelTest, EditsUndoneBackToTheFileAreNone) {
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    ASSERT_NO_FATAL_FAILURE(dragAValue());
    ASSERT_NO_FATAL_FAILURE(cloneWithCtrlD());
    const unsigned clone = ecs.getAllEntities().back();
    gui.moveMouse(kIdleMouse);
    gui.ctrlChord(GLFW_KEY_Z);
    ASSERT_EQ(ecs.GetComponent<Transform>(named("Sky"))->rotation, 0.0f);
    tryIt();
    expectWarned(kTriedLevel);
    editor->selectedEntity = (int)clone;  // as a click on its row does
    gui.tapKey(GLFW_KEY_DELETE);
    gui.frame();
    ASSERT_FALSE(ecs.isLive(clone));
    tryIt();
    expectLevelStarted();
}

// A level Load could not read whole is never saved over, so the warning
// offers "Save as"; a match the game runs, or a Loaded level a player was
// copied into, hides at once, edited or not: no save keeps its edits.
TEST_F(TryLevelTest, TheWarningOffersWhatKeepsTheEditsAndWithoutOneOnePressHides) {
    writeContentFile("slips.json", withHandEditSlips(support::readFile(std::string("bin/content/") + kTriedLevel)));
    ASSERT_NO_FATAL_FAILURE(load("slips.json"));
    ASSERT_NO_FATAL_FAILURE(cloneWithCtrlD());
    tryIt();
    expectWarned("slips.json", "\"Save as\" a new name");
    tryIt();
    expectLevelStarted();

    runUntilFight();
    tryIt();
    ASSERT_TRUE(editorVisible);
    ASSERT_NO_FATAL_FAILURE(select("Floor"));
    gui.ctrlChord(GLFW_KEY_D);
    tryIt();
    EXPECT_FALSE(editorVisible) << editor->statusLine();

    tryIt();
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    ASSERT_NO_FATAL_FAILURE(copyPrefab(true));
    ASSERT_FALSE(players().empty());
    tryIt();
    EXPECT_FALSE(editorVisible) << editor->statusLine();
}

// Names typed in "Properties" that no file keeps, a persistent entity's and
// a template's: Ctrl+S refuses each, naming the entity, and leaves the
// level's file; Ctrl+Shift+J keeps the editor and says that no save keeps
// the edits until the entity is renamed (it named Ctrl+S, which was refused
// again); the next press plays the level without them.
TEST_F(TryLevelTest, ANameNoFileKeepsIsRefusedAndTheWarningNamesNoSave) {
    const std::string path = std::string("bin/content/") + kTriedLevel;
    const std::string shipped = support::readFile(path);
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    const struct {
        const char* entity;
        const char* name;
        std::string why;
    } renames[] = {
        {"WallWest", "RoundManager", "has the name of a persistent entity, so Load would not make it; rename it"},
        {"Floor", "FloorPREFAB",
         "has \"PREFAB\" in its name, which marks a prefab template, so the file would lose it; rename it"},
    };
    for (const auto& rename : renames) {
        SCOPED_TRACE(rename.name);
        ASSERT_NO_FATAL_FAILURE(renameTo(rename.entity, rename.name));
        ctrlS();
        const std::string entity = std::string("entity \"") + rename.name + "\"";
        EXPECT_EQ(editor->statusLine(), "Not saved: " + path + ": " + entity + " " + rename.why);
        EXPECT_TRUE(support::readFile(path) == shipped) << "Ctrl+S wrote over the level";
        tryIt();
        EXPECT_TRUE(editorVisible);
        EXPECT_EQ(editor->statusLine(), std::string("Unsaved edits to ") + kTriedLevel + ": no save keeps them until " +
                                            entity + " is renamed, Ctrl+Shift+J again plays without them");
        if (&rename == &renames[1]) break;
        gui.moveMouse(kIdleMouse);
        gui.ctrlChord(GLFW_KEY_Z);
        ASSERT_NE(entityNamed(rename.entity), NO_ENTITY) << "Ctrl+Z left the name";
    }
    tryIt();
    expectLevelStarted();
    EXPECT_TRUE(support::readFile(path) == shipped);
}

// A level entity renamed like a prefab template ("FloorPREFAB") stays in the
// entity list, so once another row is selected it is selected again from
// its row and named back; Ctrl+S then writes the level as it was shipped.
TEST_F(TryLevelTest, ATemplateNamedEntityIsSelectedFromTheListAndNamedBack) {
    const std::string path = std::string("bin/content/") + kTriedLevel;
    const std::string shipped = support::readFile(path);
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    const unsigned floor = named("Floor");
    ASSERT_NO_FATAL_FAILURE(renameTo("Floor", "FloorPREFAB"));
    ASSERT_NO_FATAL_FAILURE(select("Sky"));
    ASSERT_TRUE(gui.clickItemIn(entityList(), rowOf(floor))) << "FloorPREFAB is not listed";
    ASSERT_EQ(editor->selectedEntity, (int)floor);
    clickProperty("BaseInfo", "name");
    gui.replaceFieldText("Floor");
    gui.tapKey(GLFW_KEY_ENTER);
    gui.moveMouse(kIdleMouse);
    gui.frame();
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(floor)->name, "Floor");
    ctrlS();
    EXPECT_EQ(editor->statusLine(), "Saved " + path);
    EXPECT_TRUE(support::readFile(path) == shipped) << "the level changed";
}

// Ctrl+D of a level entity keeps its name, whatever it holds: named exactly
// "PREFAB" (listed, marked), its copy is "PREFAB" too. "Create Copy" of a
// prefab template names the copy as the prefab, its name less the mark.
TEST_F(TryLevelTest, ACopyKeepsTheNameOfAnEntityAndATemplatesLosesTheMark) {
    ASSERT_NO_FATAL_FAILURE(load(kTriedLevel));
    const unsigned sky = named("Sky");
    ASSERT_NO_FATAL_FAILURE(renameTo("Sky", "PREFAB"));
    ASSERT_NO_FATAL_FAILURE(select("Floor"));
    ASSERT_TRUE(gui.clickItemIn(entityList(), rowOf(sky))) << "PREFAB is not listed";
    ASSERT_EQ(editor->selectedEntity, (int)sky);
    const std::vector<unsigned> before = ecs.getAllEntities();
    gui.ctrlChord(GLFW_KEY_D);
    const std::vector<unsigned> after = ecs.getAllEntities();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(after.back())->name, "PREFAB");

    ASSERT_NO_FATAL_FAILURE(copyAPrefab());
    const unsigned copy = ecs.getAllEntities().back();
    const std::string& copied = ecs.GetComponent<BaseInfo>(copy)->name;
    bool aPrefab = false;
    for (unsigned prefab : editor->prefabEntities)
        aPrefab = aPrefab || ecs.GetComponent<BaseInfo>(prefab)->name == copied + "PREFAB";
    EXPECT_TRUE(aPrefab) << copied;
    EXPECT_EQ(copied.find("PREFAB"), std::string::npos) << copied;
}

}  // namespace
