// The editor's font: a damaged file is reported with its path and the GUI
// runs on its built-in font; a sound file is used; a missing one is skipped
// without a word.
#include "editor_fixture.h"

#include "editor/editor_font.h"

#include <cstdint>
#include <filesystem>

namespace {

const std::string kShippedFont = std::string(TB_SOURCE_DIR) + "/bin/content/fonts/Baloo-Regular.ttf";

void put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A TrueType offset table naming seven tables, each placed past the end of
// the 124 bytes the file holds.
std::string headerPointingPastTheEnd() {
    std::string bytes(124, '\0');
    put32(bytes, 0, 0x00010000u);
    bytes[5] = 7;  // number of tables
    const char* tags[] = {"cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp"};
    for (int i = 0; i < 7; ++i) {
        const size_t record = 12 + 16 * static_cast<size_t>(i);
        bytes.replace(record, 4, tags[i]);
        put32(bytes, record + 8, 4096u + 512u * static_cast<uint32_t>(i));  // offset
        put32(bytes, record + 12, 256u);                                     // length
    }
    return bytes;
}

class EditorFontTest : public EditorTest {
protected:
    // Rebuilds the GUI's fonts from `path` as the editor's start-up does, then
    // runs an editor frame on them. Returns what was printed.
    std::string useFont(const std::string& path, bool& added) {
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->Clear();
        testing::internal::CaptureStderr();
        added = addEditorFonts(*io.Fonts, path, 18.0f);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(pixels, nullptr) << path;
        makeEntity("Visible");
        frames(2);
        ImGuiWindow* tools = window("test");
        EXPECT_TRUE(tools && tools->LastFrameActive == ImGui::GetFrameCount()) << path;  // drawn this frame
        EXPECT_EQ(ImGui::GetFont(), io.Fonts->Fonts[0]) << path;
        return printed;
    }
};

TEST_F(EditorFontTest, ADamagedFontIsReportedAndTheBuiltInFontIsUsed) {
    const std::string shipped = readFile(kShippedFont);
    ASSERT_GT(shipped.size(), 1000u);
    std::string noise(4096, '\0');
    uint32_t state = 12345u;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {{"text.ttf", "hello world"},
                          {"header.ttf", headerPointingPastTheEnd()},
                          {"half.ttf", shipped.substr(0, shipped.size() / 2)},
                          {"noise.ttf", noise}};
    for (const Case& c : cases) {
        writeFile(c.name, c.bytes);
        bool added = true;
        const std::string printed = useFont(c.name, added);
        EXPECT_FALSE(added) << c.name;
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1) << c.name;
        EXPECT_NE(printed.find(std::string("'") + c.name + "'"), std::string::npos) << printed;
        EXPECT_NE(fontFileProblem(c.name), "") << c.name;
    }
    EXPECT_EQ(std::string(headerPointingPastTheEnd()).size(), 124u);

    std::filesystem::create_directory("folder.ttf");
    bool added = true;
    EXPECT_NE(useFont("folder.ttf", added).find("'folder.ttf'"), std::string::npos);
    EXPECT_FALSE(added);
}

TEST_F(EditorFontTest, ASoundFontIsUsedAndAMissingOneIsSkippedSilently) {
    bool added = false;
    EXPECT_EQ(useFont(kShippedFont, added), "");
    EXPECT_TRUE(added);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 2);

    EXPECT_EQ(useFont("absent.ttf", added), "");
    EXPECT_FALSE(added);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
}

}  // namespace
