// A copy of the shipped content that cannot draw: each shader file the
// renderer builds its programs from missing, empty, cut in half, with a
// syntax error or without its main function, each program's pair declaring
// one uniform of two types, and a texture batch none of whose pictures loads.
// Before, the game went on with no sprite, no text or a white screen; now the
// renderer's start-up names the file and why, and the game ends with exit
// code 1 and that one line, before anything after the renderer is loaded.
// Every case is asked of the renderer's start-up in-process, on a hidden
// window's context; the real game binary is started for one shader case and
// one batch case. (A texture batch that is not JSON, or lists no texture, is
// told before the window opens: see content_folder_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/process_helpers.h"
#include "assets/asset_library.h"
#include "assets/asset_texture.h"
#include "render/opengl_renderer.h"
#include "support/gl_window.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace {

namespace fs = std::filesystem;

const fs::path kShaders = fs::path(TB_SOURCE_DIR) / "bin/content/shaders";

// A way the game's content cannot draw: the files it changes (paths in the
// content folder, and what they hold) and removes, and what the line that
// ends the start must hold.
struct DrawCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> removed;
    std::vector<std::string> lineHolds;
};

// The shader files of the renderer's programs: pairs of a ".vert" and a
// ".frag" file of one name.
std::vector<std::string> shaderPrograms() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kShaders))
        if (entry.path().extension() == ".vert") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string quotedShader(const std::string& file) { return "\"bin/content/shaders/" + file + "\""; }

std::string linkLine(const std::string& program) {
    return "The shaders " + quotedShader(program + ".vert") + " and " + quotedShader(program + ".frag") +
           " do not link (";
}

// Every shader file damaged in every way, and every pair mismatched.
std::vector<DrawCase> shaderCases() {
    std::vector<DrawCase> cases;
    for (const std::string& program : shaderPrograms()) {
        for (const char* extension : {".vert", ".frag"}) {
            const std::string file = program + extension, path = "shaders/" + file;
            const std::string text = support::readFile(kShaders / file);
            std::string renamed = text;
            const size_t main = renamed.find("void main()");
            if (main != std::string::npos) renamed.replace(main, 11, "void notMain()");
            const std::string shader = "The shader " + quotedShader(file);
            cases.push_back({file + ":missing", {}, {path}, {shader + " cannot be read (No such file or directory)"}});
            cases.push_back({file + ":empty", {{path, ""}}, {}, {quotedShader(file)}});
            cases.push_back({file + ":cut", {{path, text.substr(0, text.size() / 2)}}, {}, {quotedShader(file)}});
            cases.push_back({file + ":syntax", {{path, text + "\nvoid broken( {\n"}}, {}, {shader + " does not compile ("}});
            cases.push_back({file + ":no_main", {{path, renamed}}, {}, {linkLine(program), "lacks `main'"}});
        }
        const std::string vert = support::readFile(kShaders / (program + ".vert"));
        const std::string frag = support::readFile(kShaders / (program + ".frag"));
        cases.push_back({program + ":mismatch",
                         {{"shaders/" + program + ".vert", vert + "\nuniform float tbMismatch;\n"},
                          {"shaders/" + program + ".frag", frag + "\nuniform int tbMismatch;\n"}},
                         {},
                         {linkLine(program), "tbMismatch"}});
    }
    return cases;
}

// Texture batches whose every element names no picture that loads.
std::vector<DrawCase> batchCases() {
    const std::string batch = "textures/texturebatch.json";
    const std::vector<std::string> line = {"The texture batch \"bin/content/" + batch + "\" registers no texture"};
    return {
        {"batch:pictures_missing", {{batch, R"([{"ID": "a", "Path": "nowhere.png"}, {"ID": "b", "Path": "x.png"}])"}}, {}, line},
        {"batch:not_pictures", {{batch, R"([{"ID": "a", "Path": "bin/content/men2.json"}])"}}, {}, line},
        {"batch:no_path", {{batch, R"([{"ID": "a"}, {"ID": "b", "X": 2}])"}}, {}, line},
        {"batch:path_not_a_string", {{batch, R"([{"ID": "a", "Path": 7}])"}}, {}, line},
    };
}

// Every case: shaders first, then batches.
std::vector<DrawCase> everyCase() {
    std::vector<DrawCase> cases = shaderCases();
    for (DrawCase& c : batchCases()) cases.push_back(std::move(c));
    return cases;
}

bool isShaderCase(const DrawCase& c) { return c.name.compare(0, 6, "batch:") != 0; }

// Changes the content folder `content` as the case says; `undo` puts back
// the shipped files.
void apply(const fs::path& content, const DrawCase& c) {
    for (const auto& [path, text] : c.files) support::writeFile(content / path, text);
    for (const std::string& path : c.removed) fs::remove(content / path);
}

void undo(const fs::path& content, const DrawCase& c) {
    const fs::path shipped = fs::path(TB_SOURCE_DIR) / "bin/content";
    for (const auto& [path, text] : c.files) fs::copy_file(shipped / path, content / path, fs::copy_options::overwrite_existing);
    for (const std::string& path : c.removed) fs::copy_file(shipped / path, content / path);
}

// What the renderer's start-up answers on the working folder's content, as
// the game's start runs it (a library that makes the fallback texture);
// `errors` gets what it printed on standard error meanwhile.
std::string rendererAnswer(std::string& errors) {
    AssetLibrary library;
    library.setDefaultMaker(ASSET_TEXTURE, makeDefaultTexture);
    OpenGLRenderer renderer;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::string answer = renderer.init(library);
    errors = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return answer;
}

TEST(CannotDraw, AShaderOrTextureBatchThatCannotDrawIsNamedByTheRendererStartUp) {
    ASSERT_EQ(shaderPrograms(), (std::vector<std::string>{"mainShader", "postprocessing", "textShader", "textprocessing"}));
    GLFWwindow* window = support::openGLWindow({64, 64, "cannot draw"});
    if (!window) GTEST_SKIP() << "no display for a GL window";
    const support::TempFolder temp("tb_cannot_draw_");
    ASSERT_FALSE(temp.path.empty());
    fs::copy(fs::path(TB_SOURCE_DIR) / "bin", temp.path / "bin", fs::copy_options::recursive);
    const fs::path content = temp.path / "bin" / "content";
    const fs::path previous = fs::current_path();
    fs::current_path(temp.path);
    std::string errors;
    EXPECT_EQ(rendererAnswer(errors), "") << "the shipped content draws";
    for (const DrawCase& c : everyCase()) {
        SCOPED_TRACE(c.name);
        apply(content, c);
        const std::string answer = rendererAnswer(errors);
        undo(content, c);
        for (const std::string& part : c.lineHolds) EXPECT_NE(answer.find(part), std::string::npos) << answer;
        // A shader's line is all the start says on standard error; the
        // pictures that did not load are each told besides.
        if (isShaderCase(c)) {
            EXPECT_EQ(errors, "");
        }
    }
    fs::current_path(previous);
    glfwDestroyWindow(window);
}

// The game itself started on a copy that cannot draw, for the last program's
// shader and for a batch: it ends with exit code 1 and the one line, with
// nothing after the renderer loaded.
TEST(CannotDraw, AShaderOrTextureBatchThatCannotDrawEndsTheStartWithOneLineNamingIt) {
    if (gameBinaryPath().empty()) GTEST_SKIP() << "game binary not built";
    const support::TempFolder temp("tb_cannot_draw_");
    ASSERT_FALSE(temp.path.empty());
    std::vector<DrawCase> cases;
    for (DrawCase& c : everyCase())
        if (c.name == "textShader.frag:syntax" || c.name == "batch:pictures_missing") cases.push_back(std::move(c));
    ASSERT_EQ(cases.size(), 2u);
    for (const DrawCase& c : cases) {
        const fs::path folder = temp.path / "cases" / c.name;
        fs::create_directories(folder);
        for (const auto& [path, text] : c.files) {
            fs::create_directories((folder / "content" / path).parent_path());
            support::writeFile(folder / "content" / path, text);
        }
        std::string removed;
        for (const std::string& path : c.removed) removed += path + "\n";
        if (!removed.empty()) support::writeFile(folder / "remove", removed);
    }
    auto r = runAndCollect("tools/own_display.sh 1280x720x24 bash tests/app/cannot_draw_session.sh '" +
                           gameBinaryPath() + "' '" + TB_SOURCE_DIR + "' '" + (temp.path / "cases").string() + "'");
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = r[c.name + ".line"];
        EXPECT_EQ(r.count(c.name + ".ended"), 0u) << "the game kept running";
        EXPECT_EQ(r[c.name + ".exit"], "1");
        EXPECT_EQ(r[c.name + ".stops"], "1");
        for (const std::string& part : c.lineHolds) EXPECT_NE(line.find(part), std::string::npos) << line;
        EXPECT_EQ(r[c.name + ".went_on"], "0");
        EXPECT_EQ(r[c.name + ".sanitizer"], "0");
        if (isShaderCase(c)) {
            EXPECT_EQ(r[c.name + ".err_lines"], "1");
        }
    }
}

}  // namespace
