// The "Settings" window, the "Prefabs" window, the texture browser, and every
// editor window after the display changes size.
#include "editor_fixture.h"

#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "render/texture_component.h"

namespace {

// An image button's id: the pushed ids, then the texture, then "#image".
ImGuiID imageButtonId(ImGuiID seed, int pushed, unsigned view) {
    // Rebuilds the id an editor image button gets: the int index pushed under the window's id,
    // then the texture handle's bytes, then the "#image" label. If any link differs from what the
    // editor pushes, locateIn finds nothing and reports a negative x, which is what the "no
    // button" checks rely on.
    const ImGuiID scope = ImHashData(&pushed, sizeof(pushed), seed);
    // The view number is widened through intptr_t to a pointer so that the hashed bytes are as
    // wide as a pointer-sized texture handle; hashing the unsigned itself would give a different
    // id.
    void* texture = (void*)(std::intptr_t)view;
    return ImHashStr("#image", 0, ImHashData(&texture, sizeof(texture), scope));
}

// Fixture for the Settings window: the editor draws with the fixture's renderer, and one frame
// runs so the windows exist before a test looks them up.
class SettingsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor->renderer = &renderer;
        frame();
    }
    void pressOpenSettings() {
        ImGuiWindow* bar = window("##MainMenuBar");
        // The menu item's id is "Settings" hashed under "##menubar", which is hashed under the bar
        // window's id; a negative x means the item was not found.
        const ImVec2 menu = locateIn(bar, ImHashStr("Settings", 0, ImHashStr("##menubar", 0, bar->ID)), true);
        ASSERT_GE(menu.x, 0.0f);
        click(menu);
        ASSERT_TRUE(clickInTopPopup("Open Settings"));
        // Closes any menu left open so the next pressOpenSettings starts from a closed menu bar.
        closePopups();
    }
    bool pickCategory(const char* name) {
        // ImGui names a child window "Parent/Child_" followed by its id, so the list is found by
        // prefix; false when the list window or the item is missing.
        ImGuiWindow* list = windowStartingWith("Settings/Pick Category_");
        return list && clickItemIn(list, ImHashStr(name, 0, list->ID));
    }
    ImVec2 onPage(const char* label) {
        ImGuiWindow* page = windowStartingWith("Settings/Settings_");
        // Returns (-1,-1) when the page window is missing, the same not-found value locateIn
        // gives, so callers only compare x with 0.
        return page ? locateIn(page, ImHashStr(label, 0, page->ID)) : ImVec2(-1.0f, -1.0f);
    }
    OpenGLRenderer renderer;
    // Attached to the renderer only inside tests. Those tests reset renderer.postProcessor to
    // nullptr before they end, because post is destroyed before renderer.
    PostProcessor post;
};

TEST_F(SettingsTest, OpenSettingsTogglesTheWindowAndTheCategoryIsRemembered) {
    pressOpenSettings();
    EXPECT_TRUE(editor->showSettings);
    ASSERT_TRUE(pickCategory("Game"));
    EXPECT_GE(onPage("Chance for Exploding Boxes").x, 0.0f);
    pressOpenSettings();
    EXPECT_FALSE(editor->showSettings);
    pressOpenSettings();
    // The Game page shows again without a second pickCategory: the chosen category outlives
    // closing the window.
    EXPECT_GE(onPage("Chance for Exploding Boxes").x, 0.0f);
}

TEST_F(SettingsTest, EnablePostProcessingSwitchesTheRendererFlag) {
    pressOpenSettings();
    EXPECT_LT(onPage("Enable Post Processing").x, 0.0f);  // no post-processor: the page is empty
    renderer.postProcessor = &post;
    // One frame so the page is redrawn now that a post-processor is attached.
    frame();
    const ImVec2 box = onPage("Enable Post Processing");
    ASSERT_GE(box.x, 0.0f);
    const bool before = renderer.postProcessingEnabled;
    click(box);
    EXPECT_NE(renderer.postProcessingEnabled, before);
    renderer.postProcessor = nullptr;
}

TEST_F(SettingsTest, EffectEditsGoThroughThePropertyDrawerAndUndo) {
    renderer.postProcessor = &post;
    pressOpenSettings();
    ImGuiWindow* page = windowStartingWith("Settings/Settings_");
    ASSERT_NE(page, nullptr);
    // The checkbox id is "Invert" hashed under "Effects_Invert", which is hashed under the page
    // window's id.
    ASSERT_TRUE(clickItemIn(page, ImHashStr("Invert", 0, ImHashStr("Effects_Invert", 0, page->ID))));
    EXPECT_TRUE(post.invert);
    // A single click records exactly one undo entry, and undoing it restores the field.
    ASSERT_EQ(editor->undoHistory.size(), 1u);
    editor->undo();
    EXPECT_FALSE(post.invert);
    renderer.postProcessor = nullptr;
}

TEST_F(SettingsTest, DebugDrawingCheckboxes) {
    pressOpenSettings();
    ASSERT_TRUE(pickCategory("Editor"));
    click(onPage("Enable Debug Collisions Drawing"));
    EXPECT_TRUE(debugDrawCollisions);
    // The two checkboxes are independent: setting the collisions flag leaves the quadtree flag
    // unset.
    EXPECT_FALSE(debugDrawQuadtree);
    click(onPage("Enable Debug Quadtree Drawing"));
    EXPECT_TRUE(debugDrawQuadtree);
}

class PrefabsWindowTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Three views; the tests expect prefab i's button to show view 11+i.
        renderer.textureViews = {{1, 11}, {2, 12}, {3, 13}};
        editor->renderer = &renderer;
        for (int i = 0; i < 4; ++i) {
            // The stored names end in "PREFAB"; the copy made from prefab1 is named "prefab1", so
            // the copy drops that suffix.
            const unsigned id = ecs.createEntity("prefab" + std::to_string(i) + "PREFAB");
            // Templates are inactive; a copy made from one comes out active.
            ecs.GetComponent<BaseInfo>(id)->active = false;
            ecs.AddComponent<Transform>(id);
            // Only prefabs 0 to 2 get a Texture, so prefab 3 gets no image button.
            if (i < 3) ecs.AddComponent<Texture>(id, i);
            editor->prefabEntities.push_back(id);  // as the prefab loader lists its templates
            // The template is listed both in the editor's list and in the store's list.
            ecs.prefabEntities.push_back(id);
        }
        frame();
    }
    ImGuiWindow* picker() { return windowStartingWith("Prefabs/Pick Prefab_"); }
    OpenGLRenderer renderer;
};

TEST_F(PrefabsWindowTest, TexturedPrefabsShowButtonsAndCreateCopyClonesTheClickedOne) {
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(locateIn(picker(), imageButtonId(picker()->ID, i, 11u + i)).x, 0.0f) << i;
    // Prefab 3 has no texture, so no button with view 0 exists at index 3.
    EXPECT_LT(locateIn(picker(), imageButtonId(picker()->ID, 3, 0u)).x, 0.0f);
    ASSERT_TRUE(clickItemIn(picker(), imageButtonId(picker()->ID, 1, 12u)));
    const size_t before = ecs.getAllEntities().size();
    ASSERT_TRUE(clickInTopPopup("Create Copy"));
    ASSERT_EQ(ecs.getAllEntities().size(), before + 1);
    // The copy is expected to be the last entity in the store.
    const BaseInfo* copy = ecs.GetComponent<BaseInfo>(ecs.getAllEntities().back());
    EXPECT_EQ(copy->name, "prefab1");
    EXPECT_TRUE(copy->active);
}

// A prefab file may hold a persistent member (written by hand): a copy of
// its template would outlive every scene change, so "Create Copy" makes
// none, and the status line says why.
TEST_F(PrefabsWindowTest, CreateCopyOfAPersistentPrefabMakesNoneAndSaysWhy) {
    ecs.GetComponent<BaseInfo>(editor->prefabEntities[1])->tag = PERSISTONSCENECHANGE;
    ASSERT_TRUE(clickItemIn(picker(), imageButtonId(picker()->ID, 1, 12u)));
    const size_t before = ecs.getAllEntities().size();
    // The reason is printed to stderr as well as shown on the status line, so stderr is captured
    // to compare it.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(clickInTopPopup("Create Copy"));
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string why = "Not copied: \"prefab1\" is persistent (Type PERSISTONSCENECHANGE), and a copy would "
                            "be a second one that no scene change removes";
    EXPECT_EQ(ecs.getAllEntities().size(), before);
    EXPECT_EQ(editor->statusLine(), why);
    EXPECT_EQ(printed, why + "\n");
    // Another prefab is copied as before.
    closePopups();
    ASSERT_TRUE(clickItemIn(picker(), imageButtonId(picker()->ID, 2, 13u)));
    ASSERT_TRUE(clickInTopPopup("Create Copy"));
    EXPECT_EQ(ecs.getAllEntities().size(), before + 1);
}

TEST_F(PrefabsWindowTest, TabsShowTheChosenPrefabsComponentsAndAnIndexBeyondAShorterListShowsNone) {
    ImGuiWindow* prefabs = window("Prefabs");
    // The tab id is "Texture" hashed under "Components", which is hashed under the Prefabs
    // window's id.
    const ImGuiID textureTab = ImHashStr("Texture", 0, ImHashStr("Components", 0, prefabs->ID));
    ASSERT_TRUE(clickItemIn(picker(), imageButtonId(picker()->ID, 2, 13u)));
    closePopups();
    EXPECT_GE(locateIn(prefabs, textureTab, true).x, 0.0f);
    // The picked index stays 2 while the list now holds one entry, so no components are shown
    // instead of reading past the end.
    editor->prefabEntities.resize(1);  // the chosen index 2 now lies beyond the list
    frames(2);
    EXPECT_LT(locateIn(prefabs, textureTab, true).x, 0.0f);
    editor->prefabEntities.clear();
    frames(2);
    EXPECT_LT(locateIn(prefabs, textureTab, true).x, 0.0f);
}

class TextureBrowserTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Keys 1 to 20 map to views 101 to 120; button(k) pushes k and hashes view 100+k.
        for (unsigned key = 1; key <= 20; ++key) renderer.textureViews[key] = 100 + key;
        editor->renderer = &renderer;
        frame();
    }
    ImVec2 button(unsigned key) {
        ImGuiWindow* w = window("textureBrowser");
        return locateIn(w, imageButtonId(w->ID, (int)key, 100 + key), true);
    }
    OpenGLRenderer renderer;
};

TEST_F(TextureBrowserTest, FifteenButtonsARowAndAClickGivesTheTexture) {
    // With fifteen buttons a row, buttons 1 and 15 share a row and button 16 opens the next one
    // near the first's x (within 4 px).
    const ImVec2 first = button(1), fifteenth = button(15), sixteenth = button(16);
    ASSERT_GE(sixteenth.x, 0.0f);
    EXPECT_EQ(fifteenth.y, first.y);
    EXPECT_GT(sixteenth.y, first.y);
    EXPECT_NEAR(sixteenth.x, first.x, 4.0f);
    const unsigned e = makeEntity("sprite");
    // The texture starts at id 9, index 3; the test expects key 5's button to set textureID 4 and
    // reset the index to 0.
    ecs.AddComponent<Texture>(e, 9)->index = 3;
    editor->selectedEntity = (int)e;
    frame();
    click(button(5));
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->textureID, 4u);
    EXPECT_EQ(ecs.GetComponent<Texture>(e)->index, 0u);
}

// The display changes size with the editor shown: a window resized, or F11
// into or out of full screen.
struct SizeChange {
    // Display sizes before and after the change, in pixels.
    ImVec2 from, to;
};

// Builds the parameter's test name; {1600,900}→{1000,600} gives "1600x900_to_1000x600". The floats
// are truncated to int so the name holds only letters, digits and underscores.
std::string describe(const SizeChange& c) {
    auto size = [](ImVec2 s) { return std::to_string((int)s.x) + "x" + std::to_string((int)s.y); };
    return size(c.from) + "_to_" + size(c.to);
}
// gtest uses this to print the parameter in failure messages instead of raw bytes.
void PrintTo(const SizeChange& c, std::ostream* out) { *out << describe(c); }
std::string changeName(const testing::TestParamInfo<SizeChange>& info) { return describe(info.param); }

class WindowsInViewTest : public EditorTest, public testing::WithParamInterface<SizeChange> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ImGui::GetIO().DisplaySize = GetParam().from;
        editor->showSettings = true;
        // Settings is shown so that it is one of the checked windows, and three frames let the
        // layout settle at the starting size.
        frames(3);
    }
    void changeSize() {
        ImGui::GetIO().DisplaySize = GetParam().to;
        frames(2);
    }
    // Drags the window by its title bar.
    void dragTitle(const char* name, ImVec2 by) {
        ImGuiWindow* w = window(name);
        // Grabs the title bar 40 px in from the window's left edge, halfway down the bar.
        drag(ImVec2(w->Pos.x + 40.0f, w->Pos.y + w->TitleBarHeight() / 2.0f), by);
    }
    // The whole window rectangle must fit: left and right within the display, top at or below
    // `top`, bottom within the display height.
    static bool inside(const ImGuiWindow* w, float top, ImVec2 display) {
        return w->Pos.x >= 0.0f && w->Pos.y >= top && w->Pos.x + w->Size.x <= display.x &&
               w->Pos.y + w->Size.y <= display.y;
    }
    // Each editor window lies inside the display, below the menu bar.
    void expectAllInside() {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGuiWindow* bar = window("##MainMenuBar");
        ASSERT_NE(bar, nullptr);
        // Windows must start below the main menu bar, not merely below the display's top.
        const float top = bar->Pos.y + bar->Size.y;
        for (const char* name : kWindows) {
            const ImGuiWindow* w = window(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(inside(w, top, display)) << name << " at " << w->Pos.x << "," << w->Pos.y << " size "
                                                 << w->Size.x << "x" << w->Size.y << " on " << display.x << "x"
                                                 << display.y;
        }
    }
    static constexpr const char* kWindows[] = {"test", "Properties", "Prefabs", "textureBrowser",
                                               "spriteSheetBrowser", "Settings"};

    static ImRect rectOf(const char* name) { return window(name)->Rect(); }
    // True when the rectangles are separated along at least one axis; edges that touch count as
    // apart because the tests use <=.
    static bool apart(const ImRect& a, const ImRect& b) {
        return a.Max.x <= b.Min.x || b.Max.x <= a.Min.x || a.Max.y <= b.Min.y || b.Max.y <= a.Min.y;
    }
};

// Inside, and arranged as before: windows side by side stay apart (the
// columns do not come to cover the row below them).
TEST_P(WindowsInViewTest, EveryWindowIsInsideTheDisplayAfterItsSizeChangesAndKeepsItsArrangement) {
    std::vector<std::pair<const char*, const char*>> apartBefore;
    for (const char* a : kWindows)
        for (const char* b : kWindows)
            if (std::string(a) < b && apart(rectOf(a), rectOf(b))) apartBefore.push_back({a, b});
    // Guards against a vacuous pass when no pair was apart to begin with.
    ASSERT_FALSE(apartBefore.empty());
    changeSize();
    expectAllInside();
    for (const auto& [a, b] : apartBefore) EXPECT_TRUE(apart(rectOf(a), rectOf(b))) << a << " now overlaps " << b;
}

// F11 out of full screen and back: every window is where it was, give or
// take the whole pixels each way rounds to.
TEST_P(WindowsInViewTest, ASizeChangeAndBackPutsEveryWindowBack) {
    std::vector<ImRect> before;
    for (const char* name : kWindows) before.push_back(rectOf(name));
    changeSize();
    // Goes straight back to the starting size, as leaving full screen with F11 would.
    ImGui::GetIO().DisplaySize = GetParam().from;
    frames(2);
    for (size_t i = 0; i < before.size(); ++i) {
        const ImRect now = rectOf(kWindows[i]);
        // A tolerance of 2 px covers the rounding to whole pixels in each direction.
        EXPECT_NEAR(now.Min.x, before[i].Min.x, 2.0f) << kWindows[i];
        EXPECT_NEAR(now.Min.y, before[i].Min.y, 2.0f) << kWindows[i];
        EXPECT_NEAR(now.Max.x, before[i].Max.x, 2.0f) << kWindows[i];
        EXPECT_NEAR(now.Max.y, before[i].Max.y, 2.0f) << kWindows[i];
    }
}

// A designer's own placement, partly out of view, also after the display grows.
using DraggedOutTest = WindowsInViewTest;

TEST_P(DraggedOutTest, WindowsTheDesignerDraggedPartlyOutComeBackInside) {
    // Moves Properties 250 px right, test 200 px left and Prefabs 150 px down, each partly off the
    // display.
    dragTitle("Properties", ImVec2(250.0f, 0.0f));
    dragTitle("test", ImVec2(-200.0f, 0.0f));
    dragTitle("Prefabs", ImVec2(0.0f, 150.0f));
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Where the designer put them they stay while the size stays.
    for (const char* name : {"Properties", "test", "Prefabs"})
        EXPECT_FALSE(inside(window(name), 0.0f, display)) << name << " was not dragged out";
    changeSize();
    expectAllInside();
}

// A layout file written on a larger screen, read at the start of a run on a
// smaller one: the windows it places beyond the display come into view.
using LayoutFileTest = EditorTest;

// Properties ends at x 1920 and textureBrowser at y 1080, so both lie partly beyond any display
// narrower or shorter than that.
TEST_F(LayoutFileTest, WindowsItPlacesBeyondASmallerDisplayComeIntoView) {
    ImGui::LoadIniSettingsFromMemory("[Window][Properties]\nPos=1580,24\nSize=340,1000\nCollapsed=0\n\n"
                                     "[Window][textureBrowser]\nPos=576,860\nSize=1056,220\nCollapsed=0\n");
    // Three frames so the loaded layout is applied and then corrected.
    frames(3);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGuiWindow* bar = window("##MainMenuBar");
    for (const char* name : {"Properties", "textureBrowser"}) {
        const ImGuiWindow* w = window(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_GE(w->Pos.x, 0.0f) << name;
        EXPECT_GE(w->Pos.y, bar->Pos.y + bar->Size.y) << name;
        EXPECT_LE(w->Pos.x + w->Size.x, display.x) << name;
        EXPECT_LE(w->Pos.y + w->Size.y, display.y) << name;
    }
}

// The editor's font raised or lowered with the editor shown, on displays of
// 16:9 and of other shapes: the main menu bar grows or shrinks with the font.
struct FontChange {
    ImVec2 display;
    // Font sizes in pixels before and after the change.
    int from, to;
};

// For example, display 1600x900 with fonts 18 to 36 gives "1600x900_font_18_to_36".
std::string fontChangeName(const testing::TestParamInfo<FontChange>& info) {
    const FontChange& c = info.param;
    return std::to_string((int)c.display.x) + "x" + std::to_string((int)c.display.y) + "_font_" +
           std::to_string(c.from) + "_to_" + std::to_string(c.to);
}

class FontSizeWindowsTest : public EditorTest, public testing::WithParamInterface<FontChange> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        ImGui::GetIO().DisplaySize = GetParam().display;
        editor->fontSize = GetParam().from;
        editor->showSettings = true;
        // Settings is shown so it is checked too, and three frames let the layout settle at the
        // starting font.
        frames(3);
    }
    void setFont(int size) {
        editor->fontSize = size;
        frames(2);
    }
    static ImGuiWindow* bar() { return window("##MainMenuBar"); }
    static float barBottom() { return bar()->Pos.y + bar()->Size.y; }
    static constexpr const char* kWindows[] = {"test", "Properties", "Prefabs", "textureBrowser",
                                               "spriteSheetBrowser", "Settings"};
};

// Every window below the bar and inside the display, side by side as before;
// the lower half of "File" opens the menu; the font size back puts every
// window where it was.
TEST_P(FontSizeWindowsTest, EveryWindowStaysBelowTheMenuBarAndComesBackWithTheFont) {
    std::vector<ImRect> before;
    for (const char* name : kWindows) before.push_back(window(name)->Rect());
    const float barBefore = barBottom();
    setFont(GetParam().to);
    // Without a change in the bar's height the test would prove nothing about windows keeping
    // clear of it.
    ASSERT_NE(barBottom(), barBefore) << "the bar did not change with the font";
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    for (size_t i = 0; i < std::size(kWindows); ++i) {
        const ImRect now = window(kWindows[i])->Rect();
        EXPECT_GE(now.Min.y, barBottom()) << kWindows[i] << " reaches into the menu bar";
        EXPECT_GE(now.Min.x, 0.0f) << kWindows[i];
        EXPECT_LE(now.Max.x, display.x) << kWindows[i];
        EXPECT_LE(now.Max.y, display.y) << kWindows[i];
        for (size_t j = i + 1; j < std::size(kWindows); ++j) {
            // Only pairs that were apart before are checked. ImRect::Overlaps uses strict
            // comparisons, so windows that merely touch do not count as overlapping.
            if (before[i].Overlaps(before[j])) continue;
            EXPECT_FALSE(now.Overlaps(window(kWindows[j])->Rect())) << kWindows[i] << " now overlaps " << kWindows[j];
        }
    }
    const ImVec2 file = locateIn(bar(), ImHashStr("File", 0, ImHashStr("##menubar", 0, bar()->ID)), true);
    ASSERT_GE(file.x, 0.0f);
    // Clicks 2 px above the bar's bottom edge at File's x, so the lower part of a grown bar must
    // still open the menu.
    click(ImVec2(file.x, barBottom() - 2.0f));
    ImGuiWindow* menu = topPopup();
    ASSERT_NE(menu, nullptr) << "the lower half of \"File\" took no click";
    // "Save as" confirms that the menu that opened is File and not a neighbour.
    EXPECT_GE(locateIn(menu, ImHashStr("Save as", 0, menu->ID)).x, 0.0f) << "the open menu is not \"File\"";
    closePopups();

    setFont(GetParam().from);
    for (size_t i = 0; i < std::size(kWindows); ++i) {
        const ImRect now = window(kWindows[i])->Rect();
        EXPECT_NEAR(now.Min.x, before[i].Min.x, 2.0f) << kWindows[i];
        EXPECT_NEAR(now.Min.y, before[i].Min.y, 2.0f) << kWindows[i];
        EXPECT_NEAR(now.Max.x, before[i].Max.x, 2.0f) << kWindows[i];
        EXPECT_NEAR(now.Max.y, before[i].Max.y, 2.0f) << kWindows[i];
    }
}

// Four displays times six font pairs make 24 cases, including growth from 18 to 100 and shrinking
// from 60 to 12.
std::vector<FontChange> fontChanges() {
    const ImVec2 displays[] = {{1600.0f, 900.0f}, {1920.0f, 1080.0f}, {1280.0f, 1024.0f}, {1024.0f, 768.0f}};
    const std::pair<int, int> sizes[] = {{18, 36}, {18, 24}, {18, 60}, {18, 100}, {36, 18}, {60, 12}};
    std::vector<FontChange> changes;
    for (const ImVec2& display : displays)
        for (const auto& [from, to] : sizes) changes.push_back({display, from, to});
    return changes;
}
INSTANTIATE_TEST_SUITE_P(FontSizes, FontSizeWindowsTest, testing::ValuesIn(fontChanges()), fontChangeName);

// The last case narrows the display while making it taller.
const SizeChange kShrinks[] = {{{1600.0f, 900.0f}, {1000.0f, 600.0f}},
                                {{1920.0f, 1080.0f}, {1600.0f, 900.0f}},
                                {{1280.0f, 1024.0f}, {1000.0f, 600.0f}},
                                {{1600.0f, 900.0f}, {1280.0f, 1024.0f}}};
INSTANTIATE_TEST_SUITE_P(SizeChanges, WindowsInViewTest, testing::ValuesIn(kShrinks), changeName);
// The dragged-window cases add a growth from 1600x900 to 1920x1080 to the four changes above.
INSTANTIATE_TEST_SUITE_P(SizeChanges, DraggedOutTest,
                         testing::Values(kShrinks[0], kShrinks[1], kShrinks[2], kShrinks[3],
                                         SizeChange{{1600.0f, 900.0f}, {1920.0f, 1080.0f}}),
                         changeName);

}  // namespace
