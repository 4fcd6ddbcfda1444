// The "Properties" window driven with the mouse and keys: edits, undo
// commands, the component and script menus, and undo after the store moved.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>

#include "physics/rigid_body.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

namespace {

class InspectorTest : public EditorTest {
protected:
    // Selects the entity and opens the header of one of its components.
    void openComponent(unsigned entity, const char* component) {
        // Selects and runs a frame so the Properties window shows this entity's headers before the
        // click.
        editor->selectedEntity = (int)entity;
        frame();
        ASSERT_TRUE(clickItem("Properties", idIn("Properties", {component}))) << component;
    }
    // Widget ids sit under a pushed "<component>_<property>" scope. The label defaults to the
    // property name; sub-widgets such as "+", "-", "Type" or a flag name override it.
    static ImGuiID propertyId(const char* component, const char* property, const char* widget = nullptr) {
        const std::string pushed = std::string(component) + "_" + property;
        return idIn("Properties", {pushed.c_str(), widget ? widget : property});
    }
    // Releases the modifiers afterwards so later clicks and keys arrive plain.
    void undoChord() {
        setModifiers(true, false);
        tapKey(GLFW_KEY_Z);
        setModifiers(false, false);
    }
};

TEST_F(InspectorTest, OneClickOnABoolRecordsOneCommandAndCtrlZRestoresIt) {
    const unsigned e = makeEntity("crate");
    openComponent(e, "BaseInfo");
    // One click flips active from true to false and records exactly one command.
    ASSERT_TRUE(clickItem("Properties", propertyId("BaseInfo", "active")));
    EXPECT_FALSE(ecs.GetComponent<BaseInfo>(e)->active);
    ASSERT_EQ(editor->undoHistory.size(), 1u);
    undoChord();
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(e)->active);
    EXPECT_TRUE(editor->undoHistory.empty());
}

TEST_F(InspectorTest, OneDragRecordsOneCommandHoldingTheValueFromBeforeTheDrag) {
    const unsigned e = makeEntity("crate");
    ecs.GetComponent<BaseInfo>(e)->group = 4;
    openComponent(e, "BaseInfo");
    const ImVec2 at = locate("Properties", propertyId("BaseInfo", "group"));
    ASSERT_GE(at.x, 0.0f);
    // group starts at 4 and a 30-pixel drag raises it. The whole drag records a single command
    // that holds 4, the value before the drag.
    drag(at, ImVec2(30.0f, 0.0f));
    EXPECT_GT(ecs.GetComponent<BaseInfo>(e)->group, 4);
    ASSERT_EQ(editor->undoHistory.size(), 1u);
    undoChord();
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->group, 4);
}

TEST_F(InspectorTest, HistoryKeepsTheNewestHundredAndUndoesBackToTheFirstEdit) {
    const unsigned e = makeEntity("sprite");
    ecs.AddComponent<Texture>(e);
    openComponent(e, "Texture");
    const ImVec2 plus = locate("Properties", propertyId("Texture", "index", "+"));
    ASSERT_GE(plus.x, 0.0f);
    // 101 clicks take index from 0 to 101, but the history keeps only the newest 100. The first
    // edit's command is dropped, so 100 undos stop at 1, not 0.
    for (int i = 0; i < 101; ++i) click(plus);
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->index, 101u);
    EXPECT_EQ(editor->undoHistory.size(), 100u);
    moveMouse(ImVec2(640.0f, 700.0f));
    for (int i = 0; i < 100; ++i) undoChord();
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->index, 1u);  // the state after the first edit
    EXPECT_TRUE(editor->undoHistory.empty());
}

TEST_F(InspectorTest, MinusAtZeroDoesNothingAndRecordsNothing) {
    const unsigned e = makeEntity("sprite");
    ecs.AddComponent<Texture>(e);
    openComponent(e, "Texture");
    // index is unsigned and at 0. The click must neither wrap it nor record a command.
    ASSERT_TRUE(clickItem("Properties", propertyId("Texture", "index", "-")));
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->index, 0u);
    EXPECT_TRUE(editor->undoHistory.empty());
}

TEST_F(InspectorTest, ReadOnlyPropertyCannotBeChanged) {
    const unsigned e = makeEntity("crate");
    openComponent(e, "BaseInfo");
    // spawned is shown disabled: the hover reports HoveredIdDisabled, and a click neither changes
    // the value nor records anything.
    const ImVec2 at = locate("Properties", propertyId("BaseInfo", "spawned"));
    ASSERT_GE(at.x, 0.0f);
    moveMouse(at);
    frame();
    EXPECT_TRUE(GImGui->HoveredIdDisabled);
    click(at);
    EXPECT_FALSE(ecs.GetComponent<BaseInfo>(e)->spawned);
    EXPECT_TRUE(editor->undoHistory.empty());
}

TEST_F(InspectorTest, ShaderFlagCheckboxesOwnTheirBits) {
    const unsigned e = makeEntity("sprite");
    // flags starts at 2. Clicking "No Texture" gives 3, so its bit is 1; clicking "Non Diagetic"
    // then clears bit 2, giving 1. Each checkbox touches only its own bit and records one command,
    // and undo reverts the second click, giving 3.
    ecs.AddComponent<Texture>(e)->flags = 2;  // "Non Diagetic"
    openComponent(e, "Texture");
    ASSERT_TRUE(clickItem("Properties", propertyId("Texture", "flags", "No Texture")));
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->flags, 3u);
    ASSERT_TRUE(clickItem("Properties", propertyId("Texture", "flags", "Non Diagetic")));
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->flags, 1u);
    EXPECT_EQ(editor->undoHistory.size(), 2u);
    undoChord();
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->flags, 3u);
}

TEST_F(InspectorTest, PickingAnEnumerationEntrySetsItAndRecordsNothing) {
    const unsigned e = makeEntity("crate");
    openComponent(e, "BaseInfo");
    ASSERT_TRUE(clickItem("Properties", propertyId("BaseInfo", "tag", "Type")));
    ImGuiWindow* combo = topPopup();
    ASSERT_NE(combo, nullptr);
    // Combo rows are hashed from their label in the popup's own id scope. Picking an entry sets
    // the tag without recording any undo command.
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("UI", 0, combo->ID)));
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->tag, UI);
    EXPECT_TRUE(editor->undoHistory.empty());
}

// The Type combo lists every Type but PERSISTONSCENECHANGE for a scene
// entity; a persistent entity's Type is shown disabled: its list does not
// open, and the Type stays.
TEST_F(InspectorTest, TheTypeComboOffersNoPersistentTypeAndKeepsAPersistentEntitysType) {
    const unsigned crate = makeEntity("crate");
    openComponent(crate, "BaseInfo");
    ASSERT_TRUE(clickItem("Properties", propertyId("BaseInfo", "tag", "Type")));
    ImGuiWindow* combo = topPopup();
    ASSERT_NE(combo, nullptr);
    std::vector<ImGuiID> offered;
    for (const char* type : {"MAP", "FIST", "UI", "BACKGROUND", "FOLDER", "DEFAULT"})
        offered.push_back(ImHashStr(type, 0, combo->ID));
    // Exactly these six rows, in this order; PERSISTONSCENECHANGE is not among them.
    EXPECT_EQ(gui.rowsOfTopPopup(), offered);
    // Closes the combo so the persistent-entity half starts with no popup open.
    closePopups();

    const unsigned keeper = makeEntity("keeper");
    ecs.GetComponent<BaseInfo>(keeper)->tag = PERSISTONSCENECHANGE;
    editor->selectedEntity = (int)keeper;
    frame();
    const ImVec2 at = locate("Properties", propertyId("BaseInfo", "tag", "Type"));
    ASSERT_GE(at.x, 0.0f);
    moveMouse(at);
    frame();
    EXPECT_TRUE(GImGui->HoveredIdDisabled);
    click(at);
    EXPECT_EQ(topPopup(), nullptr);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(keeper)->tag, PERSISTONSCENECHANGE);
}

TEST_F(InspectorTest, AddingAComponentTheEntityHasPrintsAWarningAndChangesNothing) {
    const unsigned e = makeEntity("crate");
    editor->selectedEntity = (int)e;
    frame();
    const std::vector<std::string> before = ecs.getComponentNames(e);
    // CoutCapture collects standard output, where the warning is printed.
    CoutCapture out;
    ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"Add Component"})));
    ImGuiWindow* menu = topPopup();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("Transform", 0, menu->ID)));
    EXPECT_NE(out.text().find("\nWARNING ALREADY EXISTS Transform\n"), std::string::npos);
    EXPECT_EQ(ecs.getComponentNames(e), before);
}

TEST_F(InspectorTest, AddComponentAddsATypeTheEntityLacks) {
    const unsigned e = makeEntity("crate");
    editor->selectedEntity = (int)e;
    frame();
    ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"Add Component"})));
    ASSERT_TRUE(clickInTopPopup("RigidBody"));
    EXPECT_NE(ecs.GetComponent<RigidBody>(e), nullptr);
}

TEST_F(InspectorTest, BaseInfoCannotBeDeletedButOtherComponentsCan) {
    const unsigned e = makeEntity("crate");
    editor->selectedEntity = (int)e;
    frame();
    // The extra argument 1 opens the header's popup. For BaseInfo the popup has no "Delete
    // Component" item, so locate returns a negative x.
    ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"BaseInfo"}), 1));
    ImGuiWindow* popup = topPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_LT(locate(nullptr, ImHashStr("Delete Component", 0, popup->ID)).x, 0.0f);
    closePopups();
    ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"Transform"}), 1));
    popup = topPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(clickItem(nullptr, ImHashStr("Delete Component", 0, popup->ID)));
    EXPECT_EQ(ecs.GetComponent<Transform>(e), nullptr);
    EXPECT_NE(ecs.GetComponent<BaseInfo>(e), nullptr);
}

// The same script added twice gives two entries; the list does not merge duplicates.
TEST_F(InspectorTest, AddScriptTwiceGivesTwoEntries) {
    const unsigned e = makeEntity("crate");
    editor->selectedEntity = (int)e;
    frame();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"Add Script"})));
        ASSERT_TRUE(clickInTopPopup("InspectorTestScript"));
    }
    const NativeScriptComponent* scripts = ecs.GetComponent<NativeScriptComponent>(e);
    ASSERT_NE(scripts, nullptr);
    ASSERT_EQ(scripts->Scripts.size(), 2u);
    EXPECT_EQ(scripts->Scripts[0].name, "InspectorTestScript");
    EXPECT_EQ(scripts->Scripts[1].name, "InspectorTestScript");
}

TEST_F(InspectorTest, EntityNamedLikeItsScriptShowsTheScriptTreeAndItsEditsUndo) {
    const unsigned e = makeEntity("InspectorTestScript");
    ecs.AddComponent<NativeScriptComponent>(e);
    ecs.addScript(e, "InspectorTestScript");
    openComponent(e, "BaseInfo");
    // When the entity's name matches its script, the name text field is replaced by a tree node
    // carrying the script's name.
    EXPECT_LT(locate("Properties", propertyId("BaseInfo", "name")).x, 0.0f);  // no text field
    const ImGuiID tree = idIn("Properties", {"BaseInfo_name", "InspectorTestScript"});
    ASSERT_TRUE(clickItem("Properties", tree));
    // The checkbox id nests three scopes: the tree node, then "InspectorTestScript_armed", then
    // the "armed" label.
    const ImGuiID armed = ImHashStr("armed", 0, ImHashStr("InspectorTestScript_armed", 0, tree));
    ASSERT_TRUE(clickItem("Properties", armed));
    auto* script = static_cast<InspectorTestScript*>(
        ecs.GetComponent<NativeScriptComponent>(e)->getScript("InspectorTestScript"));
    EXPECT_TRUE(script->armed);
    ASSERT_EQ(editor->undoHistory.size(), 1u);
    // The edit is recorded as a Script-owned command, and undoing it leaves the entity's name
    // alone.
    EXPECT_EQ(editor->undoHistory.back().owner, UndoOwner::Script);
    undoChord();
    EXPECT_FALSE(script->armed);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->name, "InspectorTestScript");
}

TEST_F(InspectorTest, LongNameSurvivesSelectionAndTyping) {
    // A 150-character name must survive several frames untouched. Typing after End appends, giving
    // 151 characters.
    const std::string longName(150, 'n');
    const unsigned e = makeEntity(longName);
    openComponent(e, "BaseInfo");
    frames(3);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->name, longName);
    ASSERT_TRUE(clickItem("Properties", propertyId("BaseInfo", "name")));
    tapKey(GLFW_KEY_END);
    type("x");
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->name, longName + "x");
}

TEST_F(InspectorTest, NestedEditRecordsTheWholeTopLevelValue) {
    const unsigned e = makeEntity("smoke");
    ecs.AddComponent<ParticleEmitter>(e)->particleProps.r = 0.5f;
    openComponent(e, "ParticleEmitter");
    const ImGuiID r = idIn("Properties", {"ParticleEmitter_particleProps", "_r", "r"});
    const ImVec2 at = locate("Properties", r);
    ASSERT_GE(at.x, 0.0f);
    // Dragging the nested r records one command for the whole top-level particleProps, so undo
    // restores r to exactly 0.5.
    drag(at, ImVec2(40.0f, 0.0f));
    EXPECT_NE(ecs.GetComponent<ParticleEmitter>(e)->particleProps.r, 0.5f);
    ASSERT_EQ(editor->undoHistory.size(), 1u);
    EXPECT_EQ(editor->undoHistory.back().property, "particleProps");
    undoChord();
    EXPECT_EQ(ecs.GetComponent<ParticleEmitter>(e)->particleProps.r, 0.5f);
}

// The edited entity's components move when its component set changes and
// when entities of the same set come and go; undo finds them again, and a
// command whose component is gone is dropped without writing anywhere.
TEST_F(InspectorTest, UndoFollowsTheEntityAcrossArchetypesOrDropsTheCommand) {
    const unsigned first = makeEntity("first");
    const unsigned e = makeEntity("edited");
    openComponent(e, "BaseInfo");
    ASSERT_TRUE(clickItem("Properties", propertyId("BaseInfo", "active")));
    ASSERT_FALSE(ecs.GetComponent<BaseInfo>(e)->active);
    // Destroying an earlier entity, adding a RigidBody to e, and adding a later entity with the
    // same component set all move e's components. The undo must still find e's BaseInfo.
    ecs.destroyQueue.push_back(first);
    ecs.flushDestroyQueue();
    ecs.AddComponent<RigidBody>(e);
    const unsigned later = makeEntity("later");
    ecs.AddComponent<RigidBody>(later);
    editor->undo();
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(e)->active);
    // The later entity shares e's set, so this checks that its own active value is untouched.
    EXPECT_TRUE(ecs.GetComponent<BaseInfo>(later)->active);

    UndoCommand gone;
    gone.entity = e;
    gone.ownerName = "RigidBody";
    gone.property = "mass";
    gone.value = 99.0f;
    editor->pushUndo(gone);
    // After this, the command's component no longer exists on e. The undo drops it, and later's
    // mass must not become 99.
    ecs.RemoveComponent<RigidBody>(e);
    ecs.AddComponent<RigidBody>(later);
    const RigidBody before = *ecs.GetComponent<RigidBody>(later);
    editor->undo();
    EXPECT_TRUE(editor->undoHistory.empty());
    EXPECT_EQ(ecs.GetComponent<RigidBody>(later)->mass, before.mass);
}

// A command that can no longer be replayed is dropped by its own Ctrl+Z
// press; the older edit below it waits for the next press.
TEST_F(InspectorTest, UndoOfACommandThatCannotBeReplayedUndoesNothingElse) {
    const unsigned kept = makeEntity("kept", {5.0f, 5.0f});
    const unsigned gone = makeEntity("gone", {7.0f, 7.0f});
    for (unsigned e : {kept, gone}) {
        // kind 1 marks a Transform drag command holding the position and size to restore. The one
        // for gone is pushed last, so it is undone first.
        UndoCommand drag;
        drag.kind = 1;
        drag.entity = e;
        drag.ownerName = "Transform";
        drag.position = {1.0f, 1.0f};
        drag.size = {10.0f, 10.0f};
        editor->pushUndo(drag);
    }
    ecs.destroyQueue.push_back(gone);
    ecs.flushDestroyQueue();
    setModifiers(true, false);
    tapKey(GLFW_KEY_Z);
    // The first press only drops gone's command; kept stays at 5 and one command is left. The
    // second press restores kept to 1.
    EXPECT_EQ(ecs.GetComponent<Transform>(kept)->position.x, 5.0f);
    EXPECT_EQ(editor->undoHistory.size(), 1u);
    tapKey(GLFW_KEY_Z);
    setModifiers(false, false);
    EXPECT_EQ(ecs.GetComponent<Transform>(kept)->position.x, 1.0f);
    EXPECT_TRUE(editor->undoHistory.empty());
}

}  // namespace
