// The editor's layout file in a real GUI with its back ends, on a hidden
// 1280x720 window, in a working folder of the test's own: a layout file that
// cannot be read (a FIFO, a folder, a file over the limit, a link that never
// ends) or holds nothing usable leaves the editor's first frame to show every
// window at its first-use place, never waiting on the file; the layout a
// session leaves comes back at the next start; a write that fails leaves the
// old file whole.
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/app_state.h"
#include "editor/editor.h"
#include "editor/layout_file.h"
#include "editor/window_layout.h"
#include "platform/window_record.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

constexpr float kWidth = 1280.0f, kHeight = 720.0f;

struct NamedWindow {
    EditorWindow window;
    const char* name;
};
const NamedWindow kWindows[] = {{EditorWindow::Tools, "test"},
                                {EditorWindow::Properties, "Properties"},
                                {EditorWindow::Prefabs, "Prefabs"},
                                {EditorWindow::TextureBrowser, "textureBrowser"},
                                {EditorWindow::SpriteSheetBrowser, "spriteSheetBrowser"}};

// A layout that puts "Properties" at (40, 60), 300 x 200.
const std::string kMovedProperties = "[Window][Properties]\nPos=40,60\nSize=300,200\nCollapsed=0\n\n";

// Keeps a FIFO from holding a test for good: unless `ended` comes first, a
// minute on it opens the FIFO at both ends, so that a reader or a writer
// waiting on it goes on (the reader reads an empty file, the writer's text
// goes into the pipe); `held` then tells.
class FifoWatch {
public:
    explicit FifoWatch(std::string path) : path_(std::move(path)), thread_([this] { watch(); }) {}
    ~FifoWatch() {
        ended();
        thread_.join();
    }
    void ended() {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        wake_.notify_all();
    }
    bool held() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; })) return;
        held_ = true;
        // The read end stays open until the end, so that a writer let through
        // never writes to a FIFO without a reader. The write end is opened and
        // closed again and again: a reader may not be waiting yet.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
        while (!done_) {
            const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            wake_.wait_for(lock, std::chrono::milliseconds(100));
        }
        if (reader >= 0) ::close(reader);
    }
    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool held_ = false;
    std::thread thread_;
};

class EditorLayoutFile : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        support::GLWindowOptions options;
        options.width = int(kWidth);
        options.height = int(kHeight);
        options.title = "editor layout file test";
        window = support::openGLWindow(options);
        if (!window) GTEST_SKIP() << "no display for a GL window";
        getWindow().glfwWindow = window;
        getWindow().focused = true;
        previous = fs::current_path();
        folder = support::makeTempFolder("editor_layout_");
        ASSERT_FALSE(folder.empty());
        fs::current_path(folder);
        fs::create_directories("bin/data");
    }
    void TearDown() override {
        stop();
        if (window) glfwDestroyWindow(window);
        if (!previous.empty()) fs::current_path(previous);
        if (!folder.empty()) support::removeFolder(folder);
        resetProcessState();
    }

    void start() {
        editor = std::make_unique<Editor>(static_cast<Engine*>(nullptr), nullptr);
        editor->init(window);
    }
    void stop() {
        if (editor) editor->shutdown();
        editor.reset();
    }
    // The editor shown for one frame, as the first Ctrl+Shift+J shows it.
    void showOneFrame() { editor->update(); }

    // Where `name` stands after the last frame, or an empty rectangle.
    static EditorWindowRect placeOf(const char* name) {
        const ImGuiWindow* w = ImGui::FindWindowByName(name);
        if (!w) return {-1.0f, -1.0f, 0.0f, 0.0f};
        return {w->Pos.x, w->Pos.y, w->SizeFull.x, w->SizeFull.y};
    }
    // The GUI places windows on whole pixels.
    static void expectPlace(const char* name, const EditorWindowRect& want, const std::string& what) {
        const EditorWindowRect got = placeOf(name);
        auto near = [](float a, float b) { return std::fabs(a - b) < 1.0f; };
        EXPECT_TRUE(near(got.x, want.x) && near(got.y, want.y) && near(got.width, want.width) &&
                    near(got.height, want.height))
            << what << ": " << name << " at " << got.x << "," << got.y << " size " << got.width << "x"
            << got.height << ", not " << want.x << "," << want.y << " size " << want.width << "x" << want.height;
    }
    // Moves "Properties" as a drag of the user's does, marking the layout changed.
    static void moveProperties(float x, float y) {
        ImGui::SetWindowPos("Properties", ImVec2(x, y));
        ImGui::MarkIniSettingsDirty();
    }

    GLFWwindow* window = nullptr;
    fs::path previous, folder;
    std::unique_ptr<Editor> editor;
};

// Every way the file can be made so that no layout comes of it: each gives
// the first-use place of every window in the first frame, and only the files
// that cannot be read are named on standard error.
TEST_F(EditorLayoutFile, AFileWithoutAUsableLayoutGivesEveryWindowItsFirstUsePlace) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        bool told;  // named on standard error
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, true},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, true},
        {"over the size limit",
         [](const std::string& p) {
             std::string text = kMovedProperties + "[Padding][Padding]\n";
             text += std::string(size_t(kEditorLayoutFileLimit) - text.size() + 1, 'x');
             support::writeFile(p, text);
         },
         true},
        {"a link to itself", [](const std::string& p) { fs::create_symlink(fs::path(p).filename(), p); }, true},
        {"missing", [](const std::string&) {}, false},
        {"empty", [](const std::string& p) { support::writeFile(p, ""); }, false},
        {"not a layout", [](const std::string& p) { support::writeFile(p, std::string("\x89PNG\r\n\x1a\n\0\0{[", 13)); }, false},
        {"the window's name misspelt",
         [](const std::string& p) { support::writeFile(p, "[Window][Propertise]\nPos=40,60\nSize=300,200\n"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(kEditorLayoutFile);
        FifoWatch watch(kEditorLayoutFile);
        testing::internal::CaptureStderr();
        start();
        showOneFrame();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(watch.held()) << "the first frame waited on the layout file";
        for (const NamedWindow& w : kWindows) expectPlace(w.name, firstUseRect(w.window, kWidth, kHeight), c.what);
        EXPECT_EQ(told.find("layout file '" + kEditorLayoutFile + "' was not read") != std::string::npos, c.told)
            << told;
        stop();
        watch.ended();
        EXPECT_FALSE(watch.held()) << "the shut-down waited on the layout file";
        std::error_code ignored;
        fs::remove_all(kEditorLayoutFile, ignored);
    }
}

// A layout written by one session is the next one's, both when the GUI asks
// for the save a moment after a window moved and at shut-down. In the next
// session a write past the file-size limit (as a full disk fails it), at
// either moment, leaves that layout whole and tells why.
TEST_F(EditorLayoutFile, TheLayoutASessionLeavesComesBackAndAFailedWriteLeavesItWhole) {
    start();
    ImGui::GetIO().IniSavingRate = 0.0001f;  // the save the GUI asks for comes in the next frame
    showOneFrame();
    moveProperties(40.0f, 60.0f);
    showOneFrame();
    EXPECT_NE(support::readFile(kEditorLayoutFile).find("[Window][Properties]\nPos=40,60\n"), std::string::npos)
        << support::readFile(kEditorLayoutFile);
    moveProperties(80.0f, 100.0f);
    stop();  // without a frame: the shut-down writes it

    start();
    ImGui::GetIO().IniSavingRate = 0.0001f;
    showOneFrame();
    const EditorWindowRect first = firstUseRect(EditorWindow::Properties, kWidth, kHeight);
    expectPlace("Properties", {80.0f, 100.0f, first.width, first.height}, "the next start");
    expectPlace("Prefabs", firstUseRect(EditorWindow::Prefabs, kWidth, kHeight), "the next start");
    const std::string kept = support::readFile(kEditorLayoutFile);
    ASSERT_NE(kept.find("[Window][Properties]\nPos=80,100\n"), std::string::npos) << kept;

    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Room for the reason on standard error (captured in a file), not for a
    // layout of the editor's windows.
    const rlimit small{200, limit.rlim_max};
    for (const bool atShutDown : {false, true}) {
        SCOPED_TRACE(atShutDown ? "the save at shut-down" : "the save a moved window asks for");
        moveProperties(200.0f, 150.0f);
        ::setrlimit(RLIMIT_FSIZE, &small);
        testing::internal::CaptureStderr();
        if (atShutDown)
            stop();
        else
            showOneFrame();
        const std::string told = testing::internal::GetCapturedStderr();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_EQ(support::readFile(kEditorLayoutFile), kept);
        EXPECT_NE(told.find("layout was not saved to '" + kEditorLayoutFile + "': File too large"), std::string::npos)
            << told;
    }
    std::signal(SIGXFSZ, previousHandler);
}

}  // namespace
