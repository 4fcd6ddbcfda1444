// The editor's chords (latched once per press, silent while a text field is
// being typed in) and the quick save's refusal to drop a persistent entity.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>

#include "physics/rigid_body.h"

namespace {

class HotKeyTest : public EditorTest {
protected:
    // Unlike the gizmo fixture, this selects without running a frame; each test drives its own
    // frames.
    unsigned selectNew(const std::string& name) {
        const unsigned e = makeEntity(name, {0.0f, 0.0f}, {40.0f, 20.0f});
        editor->selectedEntity = (int)e;
        return e;
    }
};

TEST_F(HotKeyTest, ChordFiresOnceWhenTheKeyComesBeforeTheModifiers) {
    const unsigned e = selectNew("block");
    // O goes down first and the modifiers come later, so the chord has to be recognised when
    // Ctrl+Shift arrives, not only on the key press.
    setKey(GLFW_KEY_O, true);
    frames(2);
    EXPECT_EQ(ecs.GetComponent<RigidBody>(e), nullptr);  // plain O does nothing
    setModifiers(true, true);
    frame();
    ASSERT_NE(ecs.GetComponent<RigidBody>(e), nullptr);
    EXPECT_FALSE(ecs.GetComponent<RigidBody>(e)->isDynamic);
    // Marks the body as dynamic. A second firing resets this to false, as the re-press at the end
    // shows, so true after three held frames proves the chord fired once.
    ecs.GetComponent<RigidBody>(e)->isDynamic = true;
    frames(3);  // still held: no second firing
    EXPECT_TRUE(ecs.GetComponent<RigidBody>(e)->isDynamic);
    setKey(GLFW_KEY_O, false);
    frame();
    setKey(GLFW_KEY_O, true);
    frame();
    EXPECT_FALSE(ecs.GetComponent<RigidBody>(e)->isDynamic);
}

TEST_F(HotKeyTest, ChordsNeedBothModifiers) {
    struct Case {
        int key;
        bool ctrl, shift;
        bool fires;
    };
    // Both P and O are expected to add a RigidBody, and only when Ctrl and Shift are both held.
    const Case cases[] = {
        {GLFW_KEY_P, false, false, false}, {GLFW_KEY_P, true, false, false},
        {GLFW_KEY_P, false, true, false},  {GLFW_KEY_P, true, true, true},
        {GLFW_KEY_O, true, false, false},  {GLFW_KEY_O, true, true, true},
    };
    for (const Case& c : cases) {
        const unsigned e = selectNew("block");
        setModifiers(c.ctrl, c.shift);
        tapKey(c.key);
        // Modifiers are released after every case so the next case starts with a clean key state.
        setModifiers(false, false);
        EXPECT_EQ(ecs.GetComponent<RigidBody>(e) != nullptr, c.fires) << c.key << " " << c.ctrl << c.shift;
    }
}

TEST_F(HotKeyTest, HeldZUndoesOneCommand) {
    const unsigned e = selectNew("block");
    // Each command holds the group value to restore, 1 and then 2. Undoing the newest sets group
    // to 2, and undoing the older one sets it to 1.
    for (int value : {1, 2}) {
        UndoCommand command;
        command.entity = e;
        command.ownerName = "BaseInfo";
        command.property = "group";
        command.value = value;
        editor->pushUndo(command);
    }
    setModifiers(true, false);
    setKey(GLFW_KEY_Z, true);
    // Five frames of a held Ctrl+Z undo only one command: group becomes 2 and one entry is left.
    frames(5);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->group, 2);
    EXPECT_EQ(editor->undoHistory.size(), 1u);
    setKey(GLFW_KEY_Z, false);
    frame();
    setKey(GLFW_KEY_Z, true);
    frame();
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->group, 1);
}

TEST_F(HotKeyTest, CtrlSAndCtrlShiftSSaveTheScene) {
    selectNew("block");
    editor->sceneFile = "level.json";
    for (bool shift : {false, true}) {
        // The file is removed before each chord, so a hit on "block" proves that this chord wrote
        // it.
        std::remove("bin/content/level.json");
        setModifiers(true, shift);
        tapKey(GLFW_KEY_S);
        setModifiers(false, false);
        EXPECT_NE(readFile("bin/content/level.json").find("\"block\""), std::string::npos) << shift;
    }
}

TEST_F(HotKeyTest, CtrlSLeavesAFileWithAPersistentMemberAlone) {
    selectNew("block");
    // The scene file holds an entity tagged PERSISTONSCENECHANGE. Saving over it must leave the
    // bytes as they were and explain on standard error with a message containing "persistent".
    const std::string original =
        "{\"RoundManager\": {\"Component: BaseInfo\": {\"name\": \"RoundManager\", "
        "\"tag\": \"PERSISTONSCENECHANGE\"}}}";
    writeFile("bin/content/SplashScreen.json", original);
    editor->sceneFile = "SplashScreen.json";
    testing::internal::CaptureStderr();
    setModifiers(true, false);
    tapKey(GLFW_KEY_S);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile("bin/content/SplashScreen.json"), original);
    EXPECT_NE(printed.find("persistent"), std::string::npos);
}

TEST_F(HotKeyTest, DeleteQueuesTheSelectionAndKeepsIt) {
    const unsigned e = selectNew("block");
    tapKey(GLFW_KEY_DELETE);
    // Delete only queues the entity for destruction; nothing is destroyed during the frame, and
    // the selection stays.
    EXPECT_EQ(ecs.destroyQueue, std::vector<unsigned>{e});
    EXPECT_EQ(editor->selectedEntity, (int)e);
}

TEST_F(HotKeyTest, CtrlDClonesTheSelectionWithoutSelectingTheClone) {
    const unsigned e = selectNew("block");
    const size_t before = ecs.getAllEntities().size();
    setModifiers(true, false);
    setKey(GLFW_KEY_D, true);
    // Ctrl+D is held for three frames but adds exactly one entity. The clone comes last in
    // getAllEntities, carries the same name, and the original stays selected.
    frames(3);
    EXPECT_EQ(ecs.getAllEntities().size(), before + 1);
    EXPECT_EQ(editor->selectedEntity, (int)e);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(ecs.getAllEntities().back())->name, "block");
}

TEST_F(HotKeyTest, WhileTypingInTheNameFieldDeleteAndCtrlZEditTheText) {
    const unsigned e = selectNew("block");
    UndoCommand unrelated;
    unrelated.entity = e;
    unrelated.ownerName = "BaseInfo";
    unrelated.property = "group";
    // The value 7 would be written by an editor undo. group staying -1 later shows that Ctrl+Z did
    // not reach the editor's history.
    unrelated.value = 7;
    editor->pushUndo(unrelated);
    frame();
    // The first click opens the BaseInfo header and the second focuses its name text field.
    ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"BaseInfo"})));
    ASSERT_TRUE(clickItem("Properties", idIn("Properties", {"BaseInfo_name", "name"})));
    tapKey(GLFW_KEY_HOME);
    // Home then Delete removes the first letter, turning "block" into "lock". It must not queue
    // the entity for destruction.
    tapKey(GLFW_KEY_DELETE);
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->name, "lock");
    setModifiers(true, false);
    tapKey(GLFW_KEY_Z);
    setModifiers(false, false);
    frame();
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->name, "block");  // the field's own undo
    EXPECT_TRUE(ecs.destroyQueue.empty());
    EXPECT_EQ(ecs.GetComponent<BaseInfo>(e)->group, -1);
    ASSERT_EQ(editor->undoHistory.size(), 2u);  // the unrelated one and the typing
    EXPECT_EQ(editor->undoHistory.front().property, "group");
}

}  // namespace
