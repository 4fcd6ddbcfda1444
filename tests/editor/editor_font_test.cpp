// The editor's font: a damaged file is reported with its path and the GUI
// runs on its built-in font; a sound file is used, built by FreeType; a
// missing one is skipped without a word.
#include "editor_fixture.h"

#include "editor/editor_font.h"

#include <imgui_freetype.h>

#include <algorithm>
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

uint32_t get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

uint16_t get16(const std::string& bytes, size_t at) { return uint16_t(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1])); }

void put16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value);
}

// Where the table with that tag starts and how long it is (0, 0 when absent).
std::pair<size_t, size_t> tableOf(const std::string& font, const char* tag) {
    for (size_t i = 0, count = get16(font, 4); i < count; ++i) {
        const size_t record = 12 + 16 * i;
        if (font.compare(record, 4, tag) == 0) return {get32(font, record + 8), get32(font, record + 12)};
    }
    return {0, 0};
}

// The shipped font with every Unicode character map of format 4 declaring
// 32,767 segments (segCountX2 0xFFFE), far more than its table holds. The
// GUI's own reader then stopped the program (an assertion, or reading far
// past the file).
std::string withSegmentCountFffe(std::string font) {
    const auto [cmap, length] = tableOf(font, "cmap");
    for (size_t i = 0, maps = get16(font, cmap + 2); i < maps; ++i) {
        const size_t at = cmap + get32(font, cmap + 4 + 8 * i + 4);
        if (get16(font, at) == 4) put16(font, at + 6, 0xFFFE);
    }
    return font;
}

// The shipped font (short glyph locations) with every glyph location after
// the first pointing past the end of the glyph outlines, still in order. The
// GUI's own reader then read far past the file (SEGV).
std::string withLocationsPastTheOutlines(std::string font) {
    const auto [loca, length] = tableOf(font, "loca");
    const size_t count = length / 2;
    for (size_t i = 1; i < count; ++i) put16(font, loca + 2 * i, uint16_t(0xFFFF - (count - i)));
    return font;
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
        EXPECT_EQ(io.Fonts->FontBuilderIO, ImGuiFreeType::GetBuilderForFreeType()) << path;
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
        EXPECT_NE(fontFileProblem(c.name, 18.0f, ImGui::GetIO().Fonts->GetGlyphRangesDefault()), "") << c.name;
    }
    EXPECT_EQ(std::string(headerPointingPastTheEnd()).size(), 124u);

    std::filesystem::create_directory("folder.ttf");
    bool added = true;
    EXPECT_NE(useFont("folder.ttf", added).find("'folder.ttf'"), std::string::npos);
    EXPECT_FALSE(added);
}

// Damaged so that FreeType still reads every glyph, both once passed the
// check and crashed the editor's start. Each is now reported and the editor
// draws its frame on the built-in font.
TEST_F(EditorFontTest, CharacterMapsAndGlyphLocationsPastTheirTablesAreReported) {
    const std::string shipped = readFile(kShippedFont);
    ASSERT_GT(tableOf(shipped, "loca").second, 100u);
    ASSERT_EQ(get16(shipped, tableOf(shipped, "head").first + 50), 0);  // short glyph locations
    struct Case { const char* name; std::string bytes; const char* reason; };
    const Case cases[] = {
        {"cmap_fffe.ttf", withSegmentCountFffe(shipped), "its character map runs past its table"},
        {"loca_past_glyf.ttf", withLocationsPastTheOutlines(shipped), "its glyph locations point past its glyph outlines"}};
    for (const Case& c : cases) {
        ASSERT_NE(c.bytes, shipped) << c.name;
        writeFile(c.name, c.bytes);
        bool added = true;
        const std::string printed = useFont(c.name, added);
        EXPECT_FALSE(added) << c.name;
        EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1) << c.name;
        EXPECT_EQ(printed, std::string("Editor font '") + c.name + "' not loaded: " + c.reason +
                               "; using the built-in font\n");
    }
}

// Glyphs FreeType reads and draws but far larger than the 18 pixels asked
// for, each the shipped font with a few bytes changed. All passed the check;
// the GUI's FreeType builder holds a glyph in a buffer of 256 KiB and wrote
// the two larger ones past its end at start-up. Each is now reported, the
// editor draws its frame in the built-in font, and the shipped font is used
// again afterwards.
TEST_F(EditorFontTest, AGlyphFarLargerThanItsSizeIsReported) {
    const std::string shipped = readFile(kShippedFont);
    struct Case { const char* name; size_t at; std::string was, becomes; const char* codepoint; };
    const Case cases[] = {
        // A point flag of "A" loses its short-x bit, so the coordinates after
        // it are misread: 434 x 321 pixels, and the accented A's built on it.
        {"flag_481.ttf", 481, "\x36", "\x20", "U+0041"},
        // The same flag as 0xF1: 40 x 124 pixels.
        {"flag_481_f1.ttf", 481, "\x36", "\xF1", "U+0041"},
        // A hinting instruction of "A" changed: drawn hinted, as the builder
        // draws it, 948 pixels high; unhinted it is as before.
        {"hinting.ttf", 431, "\x4A", "\x4B", "U+0041"},
        // The accent of A acute placed 32767 font units right of and above
        // its letter: 472 x 485 pixels.
        {"accent_far.ttf", 566, std::string("\x01\xF8\x00\x00", 4), "\x7F\xFF\x7F\xFF", "U+00C1"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(shipped.compare(c.at, c.was.size(), c.was), 0) << c.name;  // the shipped font is the one known
        writeFile(c.name, std::string(shipped).replace(c.at, c.was.size(), c.becomes));
        bool added = true;
        const std::string printed = useFont(c.name, added);
        EXPECT_FALSE(added) << c.name;
        ASSERT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1) << c.name;
        EXPECT_STREQ(ImGui::GetFont()->ConfigData->Name, "ProggyClean.ttf, 13px") << c.name;
        const std::string expected = std::string("Editor font '") + c.name + "' not loaded: the glyph of " +
                                     c.codepoint + " is far larger than its size (";
        EXPECT_EQ(printed.substr(0, expected.size()), expected) << printed;
        const std::string tail = "; using the built-in font\n";
        EXPECT_TRUE(printed.size() > tail.size() && printed.compare(printed.size() - tail.size(), tail.size(), tail) == 0)
            << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
    bool added = false;
    EXPECT_EQ(useFont(kShippedFont, added), "");
    EXPECT_TRUE(added);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 2);
}

TEST_F(EditorFontTest, ASoundFontIsUsedAndAMissingOneIsSkippedSilently) {
    bool added = false;
    EXPECT_EQ(useFont(kShippedFont, added), "");
    EXPECT_TRUE(added);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 2);
    EXPECT_STREQ(ImGui::GetFont()->ConfigData->Name, "Baloo-Regular.ttf, 18px");

    EXPECT_EQ(useFont("absent.ttf", added), "");
    EXPECT_FALSE(added);
    EXPECT_EQ(ImGui::GetIO().Fonts->Fonts.Size, 1);
}

}  // namespace
