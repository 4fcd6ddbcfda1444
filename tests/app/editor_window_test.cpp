// The editor in the real game: Ctrl+Shift+J shows the menu bar and the
// windows over the game and a second press hides them (the splash may have
// moved on to the menu behind them by then), the texture browser shows the
// game's pictures at a size one can tell apart, Alt+F4 still exits
// with code 0, the layout file is written where git ignores it, a content
// folder without the editor's font still runs (the GUI's own font stands in),
// and F11 with the editor shown keeps its windows inside the smaller window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/process_helpers.h"
#include "editor/window_layout.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = -1, g = -1, b = -1;
};

Rgb rgb(const std::string& text) {
    Rgb c;
    std::sscanf(text.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b);
    return c;
}

// The dark style's window background is nearly opaque near-black.
bool isWindowBackground(const Rgb& c) { return c.r >= 0 && c.r <= 40 && c.g <= 40 && c.b <= 40; }

std::map<std::string, std::string> editorSession(const std::string& folder, const std::string& shot) {
    return runAndCollect("cd '" + folder + "' && '" + std::string(TB_SOURCE_DIR) + "/tools/own_display.sh' 1920x1080x24 bash '" +
                         std::string(TB_SOURCE_DIR) + "/tests/app/window_session.sh' '" + gameBinaryPath() +
                         "' editor " + shot);
}

void expectShownThenHidden(std::map<std::string, std::string>& r) {
    EXPECT_EQ(r["shown_menu"], "36,36,36");  // the dark style's opaque menu bar
    for (const char* where : {"menu", "left", "right"}) {
        const std::string key = std::string("_") + where;
        EXPECT_NE(r["shown" + key], r["before" + key]) << where;
        EXPECT_NE(r["hidden" + key], r["shown" + key]) << where;
    }
    EXPECT_TRUE(isWindowBackground(rgb(r["shown_left"]))) << r["shown_left"];
    EXPECT_TRUE(isWindowBackground(rgb(r["shown_right"]))) << r["shown_right"];
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["sanitizer_reports"], "0");
}

// The share of the texture browser's inside (below its title bar) covered by
// vivid colour: the pictures' own, where the dark window and its buttons
// have none. Tiny or empty buttons leave almost nothing.
double browserPictureShare(std::map<std::string, std::string> r, const std::string& shot) {
    int width = 0, height = 0, x = 0, y = 0;
    if (std::sscanf(r["geometry"].c_str(), "%dx%d", &width, &height) != 2) return -1.0;
    if (std::sscanf(r["origin"].c_str(), "%d,%d", &x, &y) != 2) return -1.0;
    const EditorWindowRect b = firstUseRect(EditorWindow::TextureBrowser, (float)width, (float)height);
    const std::string crop = std::to_string((int)b.width - 24) + "x" + std::to_string((int)b.height - 40) + "+" +
                             std::to_string(x + (int)b.x + 8) + "+" + std::to_string(y + (int)b.y + 32);
    auto m = runAndCollect("echo share=$(convert '" + shot + "' -crop " + crop +
                           " +repage -fx '(saturation>0.5 && lightness>0.3 && lightness<0.85)?1:0'"
                           " -format '%[fx:mean]' info:)");
    return m["share"].empty() ? -1.0 : std::atof(m["share"].c_str());
}

TEST(EditorWindow, CtrlShiftJShowsAndHidesTheEditorAndTheLayoutFileIsIgnored) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    const std::string shot = "/tmp/tb_editor_test_" + std::to_string(::getpid()) + ".png";
    const fs::path layout = fs::path(TB_SOURCE_DIR) / "bin" / "data" / "imgui.ini";
    fs::remove(layout);
    auto r = editorSession(TB_SOURCE_DIR, shot);
    ASSERT_NE(r["window"], "none");
    expectShownThenHidden(r);
    EXPECT_GT(browserPictureShare(r, shot + ".shown.png"), 0.03);
    EXPECT_TRUE(fs::exists(layout));
    auto status = runAndCollect(std::string("cd '") + TB_SOURCE_DIR +
                                "' && echo changed=$(git status --porcelain --untracked-files=all -- bin | wc -l)");
    EXPECT_EQ(status["changed"], "0");
    for (const char* suffix : {"", ".shown.png", ".hidden.png"}) std::remove((shot + suffix).c_str());
}

// A working folder whose content folder links to the shipped files, less the
// font file `leftOut` ("" for none); the editor's layout file goes to its own
// "bin/data".
void linkShippedContent(const fs::path& folder, const std::string& leftOut) {
    const fs::path content = fs::path(TB_SOURCE_DIR) / "bin" / "content";
    fs::create_directories(folder / "bin" / "content" / "fonts");
    for (const auto& entry : fs::directory_iterator(content))
        if (entry.path().filename() != "fonts") fs::create_symlink(entry.path(), folder / "bin" / "content" / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(content / "fonts"))
        if (entry.path().filename() != leftOut)
            fs::create_symlink(entry.path(), folder / "bin" / "content" / "fonts" / entry.path().filename());
}

TEST(EditorWindow, RunsInAContentFolderWithoutTheEditorFont) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    const support::TempFolder temp("tb_nofont_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path folder = temp.path;
    linkShippedContent(folder, "Baloo-Regular.ttf");
    const std::string shot = (folder / "shot.png").string();
    auto r = editorSession(folder.string(), shot);
    ASSERT_NE(r["window"], "none");
    expectShownThenHidden(r);
    EXPECT_TRUE(fs::exists(folder / "bin" / "data" / "imgui.ini"));
}

// The windows' rectangles in a layout file: name -> x, y, width, height.
std::map<std::string, std::array<int, 4>> layoutWindows(const fs::path& file) {
    std::map<std::string, std::array<int, 4>> windows;
    std::ifstream in(file);
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.rfind("[Window][", 0) == 0) name = line.substr(9, line.size() - 10);
        int a = 0, b = 0;
        if (name.empty() || std::sscanf(line.c_str() + (line.find('=') + 1), "%d,%d", &a, &b) != 2) continue;
        if (line.rfind("Pos=", 0) == 0) windows[name][0] = a, windows[name][1] = b;
        if (line.rfind("Size=", 0) == 0) windows[name][2] = a, windows[name][3] = b;
    }
    return windows;
}

// F11 out of full screen with the editor shown: the window is smaller than
// the screen the editor's windows were placed on, and each of them is moved
// inside it (the layout file written at exit holds where they were).
TEST(EditorWindow, F11WithTheEditorShownKeepsEveryEditorWindowInsideTheSmallerWindow) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    const support::TempFolder temp("tb_editor_f11_");
    ASSERT_FALSE(temp.path.empty());
    const fs::path folder = temp.path;
    linkShippedContent(folder, "");
    const std::string shot = (folder / "shot.png").string();
    auto r = runAndCollect("cd '" + folder.string() + "' && '" + std::string(TB_SOURCE_DIR) +
                           "/tools/own_display.sh' 1920x1080x24 bash '" + std::string(TB_SOURCE_DIR) +
                           "/tests/app/window_session.sh' '" + gameBinaryPath() + "' editorf11 " + shot);
    ASSERT_NE(r["window"], "none");
    ASSERT_EQ(r["editor_shown"], "1");
    ASSERT_EQ(r["after_f11"], "1600x900");
    EXPECT_EQ(r["editor_windowed"], "1");
    EXPECT_EQ(r["exit"], "0");
    EXPECT_EQ(r["sanitizer_reports"], "0");
    const auto windows = layoutWindows(folder / "bin" / "data" / "imgui.ini");
    for (const char* name : {"test", "Properties", "Prefabs", "textureBrowser", "spriteSheetBrowser"}) {
        auto found = windows.find(name);
        ASSERT_NE(found, windows.end()) << name << " not in the layout file";
        const auto& [x, y, width, height] = found->second;
        EXPECT_TRUE(x >= 0 && y >= 0 && x + width <= 1600 && y + height <= 900)
            << name << " at " << x << "," << y << " size " << width << "x" << height;
    }
}

}  // namespace
