// The status line at the right end of the menu bar: a message too wide for
// the room left it is cut between whole characters and ends in "...", the
// whole message shown while the mouse is over it; one that fits is shown as
// it is.
#include "editor_fixture.h"

#include "editor/status_line.h"

namespace {

// Seven pixels a byte: the widths of a text's starts grow with their length,
// as the editor font's do.
float byteWidth(const std::string& text) { return 7.0f * static_cast<float>(text.size()); }

// Whether `part` ends inside a UTF-8 character of `whole`, of which it is a start.
bool cutsACharacter(const std::string& whole, size_t length) {
    return length < whole.size() && (static_cast<unsigned char>(whole[length]) & 0xC0) == 0x80;
}

TEST(StatusLine, AMessageIsCutToTheLongestStartThatFitsWithItsEllipsis) {
    const std::string saved = "Saved bin/content/ZeroHourTower.json";
    const std::string accented = "Not saved: entity \xC3\xA9\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC is named";
    const struct {
        const char* name;
        std::string text;
        float room;
    } cases[] = {
        {"fits whole", saved, 7.0f * saved.size()},
        {"one byte short", saved, 7.0f * saved.size() - 1.0f},
        {"half the room", saved, 7.0f * saved.size() / 2.0f},
        {"room for the ellipsis alone", saved, 21.0f},
        {"less room than the ellipsis", saved, 5.0f},
        {"two-byte letters", accented, 7.0f * 22.0f},
        {"inside a two-byte letter", accented, 7.0f * 23.0f},
        {"inside a three-byte letter", accented, 7.0f * 28.0f},
        {"inside a three-byte letter, one further", accented, 7.0f * 29.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = fittedStatus(c.text, c.room, byteWidth);
        if (byteWidth(c.text) <= c.room) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        const size_t kept = shown.size() - 3;
        EXPECT_EQ(shown.substr(0, kept), c.text.substr(0, kept)) << "not a start of the message";
        EXPECT_FALSE(cutsACharacter(c.text, kept)) << shown;
        if (kept == 0) continue;
        EXPECT_LE(byteWidth(shown), c.room);
        // No longer start of whole characters fits.
        size_t next = kept + 1;
        while (cutsACharacter(c.text, next)) ++next;
        EXPECT_GT(byteWidth(c.text.substr(0, next) + "..."), c.room) << "a longer start fits: " << shown;
    }
}

class StatusLineTest : public EditorTest {
protected:
    // Hovers the right end of the menu bar, where the status line ends.
    bool tooltipOverTheStatusLine() {
        ImGuiWindow* bar = window("##MainMenuBar");
        if (!bar) return false;
        moveMouse(ImVec2(ImGui::GetIO().DisplaySize.x - 30.0f, bar->Pos.y + bar->Size.y / 2.0f));
        frames(2);
        ImGuiWindow* tip = windowStartingWith("##Tooltip_");
        return tip && tip->Active;
    }
};

// A long file name saved on a window 1024 pixels wide: the message does not
// fit beside the menus. Hovered, it shows whole, inside the display; a
// message that fits shows no tooltip.
TEST_F(StatusLineTest, AMessageTooWideForTheMenuBarShowsWholeWhileHovered) {
    ImGui::GetIO().DisplaySize = ImVec2(1024.0f, 768.0f);
    const std::string longName(120, 'x');
    editor->saveSceneAs(longName, false);
    ASSERT_EQ(editor->statusLine(), "Saved bin/content/" + longName + ".json");
    frames(2);
    ASSERT_TRUE(tooltipOverTheStatusLine()) << "no tooltip with the whole message";
    const ImGuiWindow* tip = windowStartingWith("##Tooltip_");
    EXPECT_LE(tip->Pos.x + tip->Size.x, 1024.0f);
    EXPECT_GE(tip->Pos.x, 0.0f);
    editor->saveSceneAs("a", false);
    ASSERT_EQ(editor->statusLine(), "Saved bin/content/a.json");
    moveMouse(ImVec2(500.0f, 500.0f));
    frames(2);
    EXPECT_FALSE(tooltipOverTheStatusLine()) << "a tooltip over a message that fits";
}

}  // namespace
