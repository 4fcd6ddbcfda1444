// Every writer of a file the game reads back, against the size limit its
// reader reads: a text of exactly the limit (the largest file read) is
// written and the reader takes the file; one byte over is refused, the file
// left byte for byte (or not made), and the refusal gives both sizes where
// the designer acted (the status line, the File menu's popup) and on
// standard error.
//
// The cases cross a hand-written list of the writers with the two sizes.
// Each pads one long text (a TextComponent's text, a window's name in the
// layout) to the size wanted: a first write with no padding tells the size of
// the rest, and every byte of padding adds one byte to the file.
#include "editor_fixture.h"

#include <GLFW/glfw3.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

#include "ecs/base_info.h"
#include "ecs/transform.h"
#include "editor/layout_file.h"
#include "game/options.h"
#include "platform/content_file.h"
#include "reflection/atomic_file.h"
#include "reflection/prefabs.h"
#include "reflection/scene_loader.h"
#include "reflection/scene_writer.h"
#include "render/texture_component.h"

namespace {

namespace fs = std::filesystem;

// The readers' limits and how a refusal gives them and the size one byte over.
struct Limit {
    long long bytes;
    const char* inWords;
    const char* overInWords;
};
const Limit kSceneLimit = {16777216, "16,777,216 bytes (16.8 MB)", "16,777,217 bytes (16.8 MB)"};
const Limit kLayoutLimit = {1048576, "1,048,576 bytes (1.0 MB)", "1,048,577 bytes (1.0 MB)"};
const Limit kOptionsLimit = {4096, "4,096 bytes (4.1 kB)", "4,097 bytes (4.1 kB)"};

std::string overLimitWords(const Limit& limit) {
    return std::string("the file would be ") + limit.overInWords + ", over the " + limit.inWords + " the game reads";
}

std::optional<std::string> fileIfAny(const std::string& path) {
    if (!fs::exists(path)) return std::nullopt;
    return readFile(path);
}

// The text as the writer's form would not have it: no blank between tokens.
std::string compact(const std::string& pretty) {
    rapidjson::Document document;
    document.Parse(pretty.c_str(), pretty.size());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

class ReadLimitTest;

// One writer: what it writes, how the padding gets in, the designer's act,
// and where the outcome is told.
struct Writer {
    const char* what;
    const char* file;
    const Limit* limit;
    // Puts the store and the files the padding lives in as the act finds
    // them, `pad` bytes of padding in.
    void (*prepare)(ReadLimitTest&, size_t pad);
    // The designer's act; what it tells where it was done ("" when it tells
    // nowhere but on standard error).
    std::string (*act)(ReadLimitTest&);
    const char* writtenWords;  // told when written ("" nothing)
    const char* refusedStart;  // the refusal's words before the sizes
    // The game's reader takes the file written.
    bool (*reads)(const std::string& path);
};

bool sceneReaderTakes(const std::string& path) {
    rapidjson::Document document;
    return !readSceneFile(path, document);
}

bool layoutReaderTakes(const std::string& path) {
    testing::internal::CaptureStderr();
    loadEditorLayout(path);
    return testing::internal::GetCapturedStderr().empty();
}

class ReadLimitTest : public EditorTest, public testing::WithParamInterface<std::tuple<const Writer*, int>> {
public:
    using EditorTest::editor;
    using EditorTest::frames;
    using EditorTest::gui;
    // File > `button`, then the popup's `confirm` when given.
    void fileMenu(const char* button, const char* confirm) {
        ASSERT_TRUE(gui.openMainMenu("File"));
        ASSERT_TRUE(clickInTopPopup(button)) << button;
        if (confirm) {
            ASSERT_TRUE(clickInTopPopup(confirm)) << confirm;
        }
    }
    // File > "Save as" the name, and "Overwrite" when the file exists.
    void saveAs(const std::string& name) {
        fileMenu("Save as", nullptr);
        ASSERT_TRUE(clickInTopPopup("New File Name"));
        replaceFieldText(name);
        ASSERT_TRUE(clickInTopPopup("Save"));
        if (editor->fileMenuNotice() == "bin/content/" + name + ".json exists.") {
            ASSERT_TRUE(clickInTopPopup("Overwrite"));
        }
    }
    // The popup's line, which must say what the status line says.
    std::string toldInPopup() {
        EXPECT_EQ(editor->fileMenuNotice(), editor->statusLine());
        return editor->statusLine();
    }
    // A store of a few entities, one of them a sign whose text is `pad` bytes.
    static void signScene(size_t pad) {
        resetEcsState();
        const unsigned floor = ecs.createEntity("Floor");
        ecs.AddComponent<Transform>(floor, Vector2D(0.0f, -300.0f), Vector2D(1200.0f, 40.0f), 0);
        const unsigned sign = ecs.createEntity("Sign");
        ecs.AddComponent<Transform>(sign, Vector2D(0.0f, 200.0f), Vector2D(300.0f, 60.0f), 0);
        ecs.AddComponent<TextComponent>(sign)->text = std::string(pad, 's');
    }
    // The prefab file holding a crate and a sign whose text is `pad` bytes,
    // as the writer writes it (`pretty`) or in one line.
    static void signPrefabs(size_t pad, bool pretty) {
        const std::string text = "{\"Crate\": {}, \"Sign\": {\"Component: Transform\": {\"position\": {\"x\": 0.0, "
                                 "\"y\": 200.0}, \"size\": {\"x\": 300.0, \"y\": 60.0}, \"rotation\": 0.0}, "
                                 "\"Component: TextComponent\": {\"text\": \"" +
                                 std::string(pad, 's') + "\"}}}";
        writeFile(kPrefabFile, pretty ? renderedPretty(text) : compact(text));
    }
    static std::string renderedPretty(const std::string& text) {
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        rapidjson::StringBuffer buffer;
        JsonWriter writer(buffer);
        document.Accept(writer);
        return std::string(buffer.GetString(), buffer.GetSize());
    }
    // A crate in the store, as a designer places it.
    static unsigned crate() {
        const unsigned id = ecs.createEntity("Crate");
        ecs.AddComponent<Transform>(id, Vector2D(50.0f, 25.0f), Vector2D(100.0f, 100.0f), 0);
        return id;
    }
    // Right-click the row > "Save as Prefab" (as the row's button does), and
    // "OK" when the prefab file holds its name.
    std::string saveAsPrefab(unsigned entity, bool answersOk) {
        editor->selectedEntity = (int)entity;
        editor->saveAsPrefab((int)entity);
        frame();
        EXPECT_EQ(editor->confirmPrefabOverwrite, answersOk) << "the question";
        if (answersOk) {
            ImGuiWindow* modal = window("OverWritePrefab?");
            EXPECT_TRUE(modal && clickItemIn(modal, ImHashStr("OK", 0, modal->ID))) << "no OK";
            frame();
        }
        return editor->statusLine();
    }
    // Starts the case again from an empty store and a new editor.
    void startAgain() {
        closePopups();
        resetEcsState();
        editor = std::make_unique<Editor>(static_cast<Engine*>(nullptr), nullptr);
        editor->sceneFile = "level.json";
        frame();
    }
};

void paddedScene(ReadLimitTest&, size_t pad) { ReadLimitTest::signScene(pad); }

const Writer kWriters[] = {
    {"Ctrl+S", "bin/content/level.json", &kSceneLimit, paddedScene,
     [](ReadLimitTest& t) {
         t.gui.ctrlChord(GLFW_KEY_S);
         return t.editor->statusLine();
     },
     "Saved bin/content/level.json", "Not saved: bin/content/level.json: ", sceneReaderTakes},
    {"File > Save > Overwrite", "bin/content/level.json", &kSceneLimit,
     paddedScene,
     [](ReadLimitTest& t) {
         t.fileMenu("Save", "Overwrite");
         return t.toldInPopup();
     },
     "Saved bin/content/level.json", "Not saved: bin/content/level.json: ", sceneReaderTakes},
    {"File > Save Everything > Overwrite", "bin/content/level.json", &kSceneLimit,
     paddedScene,
     [](ReadLimitTest& t) {
         t.fileMenu("Save Everything", "Overwrite");
         return t.toldInPopup();
     },
     "Saved bin/content/level.json", "Not saved: bin/content/level.json: ", sceneReaderTakes},
    {"File > Save as a new name", "bin/content/copy.json", &kSceneLimit,
     [](ReadLimitTest&, size_t pad) {
         ReadLimitTest::signScene(pad);
         fs::remove("bin/content/copy.json");
     },
     [](ReadLimitTest& t) {
         t.saveAs("copy");
         return t.toldInPopup();
     },
     "Saved bin/content/copy.json", "Not saved: bin/content/copy.json: ", sceneReaderTakes},
    {"File > Save as an existing name > Overwrite", "bin/content/copy.json", &kSceneLimit,
     [](ReadLimitTest&, size_t pad) {
         ReadLimitTest::signScene(pad);
         if (!fs::exists("bin/content/copy.json")) writeFile("bin/content/copy.json", "{}");
     },
     [](ReadLimitTest& t) {
         t.saveAs("copy");
         return t.toldInPopup();
     },
     "Saved bin/content/copy.json", "Not saved: bin/content/copy.json: ", sceneReaderTakes},
    {"the scene writer alone", "bin/content/level.json", &kSceneLimit,
     paddedScene,
     [](ReadLimitTest&) {
         saveEntitiesTo("bin/content/level.json", -1, SaveOptions());
         return std::string();
     },
     "", "Not saved: bin/content/level.json: ", sceneReaderTakes},
    {"Save as Prefab of a new name", "bin/content/prefab.json", &kSceneLimit,
     [](ReadLimitTest&, size_t pad) {
         resetEcsState();
         ReadLimitTest::signPrefabs(pad, true);
         ecs.createEntity("Barrel");
     },
     [](ReadLimitTest& t) { return t.saveAsPrefab((unsigned)ecs.findEntityByName("Barrel"), false); },
     "Saved prefab bin/content/prefab.json", "Not saved: bin/content/prefab.json: ", sceneReaderTakes},
    {"Save as Prefab over its name > OK", "bin/content/prefab.json", &kSceneLimit,
     [](ReadLimitTest&, size_t pad) {
         resetEcsState();
         ReadLimitTest::signPrefabs(pad, true);
         ReadLimitTest::crate();
     },
     [](ReadLimitTest& t) { return t.saveAsPrefab((unsigned)ecs.findEntityByName("Crate"), true); },
     "Saved prefab bin/content/prefab.json", "Not saved: bin/content/prefab.json: ", sceneReaderTakes},
    // A prefab file written in one line grows by the indentation of the
    // writer's form when a member is taken out of it.
    {"a prefab taken out of a file written in one line", "bin/content/prefab.json", &kSceneLimit,
     [](ReadLimitTest&, size_t pad) {
         resetEcsState();
         ReadLimitTest::signPrefabs(pad, false);
         ReadLimitTest::crate();
     },
     [](ReadLimitTest&) {
         deletePrefab((unsigned)ecs.findEntityByName("Crate"));
         return std::string();
     },
     "", "Not deleted: bin/content/prefab.json: ", sceneReaderTakes},
    {"the editor's layout", "bin/data/imgui.ini", &kLayoutLimit,
     [](ReadLimitTest& t, size_t pad) {
         ImGui::ClearIniSettings();
         fs::create_directories("bin/data");
         const std::string sign = "[Window][Sign" + std::string(pad, 's') + "]\n";
         writeFile(kEditorLayoutFile, sign + "Pos=60,60\nSize=32,32\nCollapsed=0\n\n");
         loadEditorLayout(kEditorLayoutFile);
         t.frames(2);
     },
     [](ReadLimitTest&) {
         saveEditorLayout(kEditorLayoutFile);
         return std::string();
     },
     "", "The editor's layout was not saved to 'bin/data/imgui.ini': ", layoutReaderTakes},
};

// Each writer once with no padding (the size of the rest), then padded to the
// limit plus the case's offset.
TEST_P(ReadLimitTest, TheFileIsWrittenUpToItsReadersLimitAndRefusedOneByteOver) {
    const Writer& writer = *std::get<0>(GetParam());
    const int offset = std::get<1>(GetParam());
    const long long size = writer.limit->bytes + offset;
    startAgain();
    writer.prepare(*this, 0);
    testing::internal::CaptureStderr();
    const std::string told = writer.act(*this);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(fs::exists(writer.file)) << told;
    const long long rest = (long long)fs::file_size(writer.file);
    EXPECT_EQ(told, writer.writtenWords);

    startAgain();
    writer.prepare(*this, (size_t)(size - rest));
    const std::optional<std::string> before = fileIfAny(writer.file);
    testing::internal::CaptureStderr();
    const std::string shown = writer.act(*this);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (offset <= 0) {
        ASSERT_TRUE(fs::exists(writer.file));
        EXPECT_EQ((long long)fs::file_size(writer.file), size);
        EXPECT_TRUE(writer.reads(writer.file)) << "the game does not read the file written";
        EXPECT_EQ(shown, writer.writtenWords);
        return;
    }
    const std::string refusal = writer.refusedStart + overLimitWords(*writer.limit);
    EXPECT_TRUE(fileIfAny(writer.file) == before) << "the file changed";
    if (*writer.writtenWords) {
        EXPECT_EQ(shown, refusal);
    }
    EXPECT_NE(printed.find(refusal + "\n"), std::string::npos) << printed;
}

class ReadLimitLevelTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        editor->sceneFile = "level.json";
        frame();
    }
};

INSTANTIATE_TEST_SUITE_P(Writers, ReadLimitTest,
                         testing::Combine(testing::Range(&kWriters[0], &kWriters[0] + std::size(kWriters)),
                                          testing::Values(0, 1)),
                         [](const testing::TestParamInfo<ReadLimitTest::ParamType>& info) {
                             std::string name;
                             for (const char* c = std::get<0>(info.param)->what; *c; ++c)
                                 if (std::isalnum((unsigned char)*c)) name += *c;
                             const int offset = std::get<1>(info.param);
                             return name + (offset == 0 ? "_AtLimit" : "_ByteOver");
                         });

// A level written in one line, within the limit, whose writer's form is one
// byte over it (a level of thousands of walls written compact is one): it
// loads whole; Ctrl+S is refused and leaves it byte for byte; after an edit
// the warning before a hide says that no save keeps it rather than naming
// one, and indeed neither Ctrl+S nor "Save as" writes (every route of a save
// meets the limit in the writers' cases above).
TEST_F(ReadLimitLevelTest, ALevelWhoseWritersFormPassesTheLimitLoadsAndNoSaveLosesIt) {
    ReadLimitTest::signScene(0);
    ASSERT_TRUE(saveEntitiesTo("bin/content/level.json", -1, SaveOptions()).written());
    const long long rest = (long long)fs::file_size("bin/content/level.json");
    ReadLimitTest::signScene((size_t)(kSceneLimit.bytes + 1 - rest));
    const std::string level = compact(renderedSave(-1, SaveOptions()));
    ASSERT_LT((long long)level.size(), kSceneLimit.bytes);
    writeFile("bin/content/level.json", level);
    resetEcsState();

    CoutCapture out;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(editor->loadSceneFile("level.json"));
    EXPECT_EQ(editor->statusLine(), "Loaded level.json");
    const std::string refusal = "Not saved: bin/content/level.json: " + overLimitWords(kSceneLimit);
    ctrlChord(GLFW_KEY_S);
    EXPECT_EQ(editor->statusLine(), refusal);
    ecs.GetComponent<Transform>((unsigned)ecs.findEntityByName("Floor"))->rotation = 1.0f;  // as long as 0.0
    EXPECT_FALSE(editor->readyToHide());
    EXPECT_EQ(editor->statusLine(), "Unsaved edits to level.json: no save keeps them until the scene fits in the " +
                                        std::string(kSceneLimit.inWords) +
                                        " the game reads, Ctrl+Shift+J again plays without them");
    const struct {
        const char* what;
        std::function<void()> save;
        const char* path;
    } saves[] = {
        {"Ctrl+S", [this] { ctrlChord(GLFW_KEY_S); }, "bin/content/level.json"},
        {"Save as", [this] { editor->saveSceneAs("copy", false); }, "bin/content/copy.json"},
    };
    for (const auto& save : saves) {
        save.save();
        EXPECT_EQ(editor->statusLine(), "Not saved: " + std::string(save.path) + ": " + overLimitWords(kSceneLimit))
            << save.what;
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(readFile("bin/content/level.json") == level) << "the level changed";
    EXPECT_FALSE(fs::exists("bin/content/copy.json"));
    EXPECT_NE(printed.find(refusal + "\n"), std::string::npos) << printed;
}

// The options file holds five numbers: the options screen writes at most
// eleven bytes ("1 1 1 10 10"), far below its reader's limit. Its commit
// names that limit all the same: a text of the limit is written and read,
// one byte over is refused and leaves the file.
TEST_F(ReadLimitLevelTest, TheOptionsFilesCommitStopsAtItsReadersLimit) {
    EXPECT_EQ(formatOptions(OptionValues()).size(), 11u);
    const std::string path = "bin/content/options.txt";
    ASSERT_TRUE(writeOptionsFile(path, OptionValues()));
    const std::string before = readFile(path);
    for (const int offset : {-1, 0, 1}) {
        SCOPED_TRACE(offset);
        const std::string text = "0 1 0 7 3" + std::string((size_t)(kOptionsLimit.bytes + offset - 9), ' ');
        std::string problem;
        const Commit commit = commitTextFile(path, text, kOptionsFileLimit, &problem);
        if (offset > 0) {
            EXPECT_EQ(commit, Commit::OverReadLimit);
            EXPECT_EQ(problem, overLimitWords(kOptionsLimit));
            EXPECT_EQ(readFile(path), before);
            continue;
        }
        EXPECT_EQ(commit, Commit::Written) << problem;
        testing::internal::CaptureStderr();
        const OptionFields fields = readOptionFields(path);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fields[3], 7);
        ASSERT_TRUE(writeOptionsFile(path, OptionValues()));
    }
}

}  // namespace
