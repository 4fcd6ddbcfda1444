// Drives a GUI context without back ends the way a user does: the tests write
// the GUI's input themselves (mouse, GLFW key codes, typed characters) and
// run one GUI frame of their own per step through the `frame` they give.
//
// Widgets are found the way a user finds them: the mouse sweeps a window
// until the GUI reports the wanted widget under it. A widget found once is
// looked for at the same place first (one frame) before a sweep; a place
// where the widget is not under the mouse any more is forgotten. A row of a
// list that scrolls is found by reading the row under the mouse and turning
// the wheel toward the wanted one.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace support {

class GuiDriver {
public:
    explicit GuiDriver(std::function<void()> frame);

    // A new current GUI context for a 1280 x 720 display at 60 frames a
    // second: no layout or log file, the GLFW key map, the font atlas built.
    static ImGuiContext* makeContext();

    void frame() const { runFrame(); }
    void frames(int count) const;
    // Moves the mouse (display pixels).
    void moveMouse(ImVec2 at);
    // Move, press, release over frames: a full click.
    void click(ImVec2 at, int button = 0);
    // Move, press, hold for `seconds` of frames, release: a click as a real
    // mouse makes it, whose button stays down for a while.
    void heldClick(ImVec2 at, float seconds, int button = 0);
    // Turns the mouse wheel over `at` by `steps` notches (negative: down).
    void wheel(ImVec2 at, float steps);
    // Press at `at`, move by `by` over four frames, release: one drag.
    void drag(ImVec2 at, ImVec2 by);
    // Presses a key (GLFW code) for one frame and releases it.
    void tapKey(int key);
    void setKey(int key, bool down);
    void setModifiers(bool ctrl, bool shift);
    // One character a frame.
    void type(const std::string& text);
    // Ctrl held over one tap of the key.
    void ctrlChord(int key);
    // The text field being edited gets `text` in place of its own: Ctrl+A,
    // Backspace, then `text` typed.
    void replaceFieldText(const std::string& text);
    // Closes every open popup, as a click outside them does.
    void closePopups();
    // Closes every open popup with a real click on the first of `places`
    // where no window is under the mouse and `clear` holds (what else must
    // not be there, such as handles drawn over the picture). False when no
    // place was free or a popup is still open after the click.
    bool clickAway(std::initializer_list<ImVec2> places, const std::function<bool()>& clear = {});

    // The id of a widget: the window's id, then each pushed id string, then
    // the label.
    static ImGuiID idIn(const char* window, std::initializer_list<const char*> path);
    static ImGuiWindow* window(const char* name);
    // The first window whose name starts with `prefix` (child windows are
    // named "<parent>/<child>_<id>").
    static ImGuiWindow* windowStartingWith(const std::string& prefix);
    static ImGuiWindow* topPopup();

    // The centre of the widget with that id in the named window (or the
    // topmost popup when `window` is null); (-1, -1) when it is not found.
    ImVec2 locate(const char* window, ImGuiID id);
    // The same in a given window; `fine` adds a sweep of the whole window in
    // small steps for widgets the few columns miss.
    ImVec2 locateIn(ImGuiWindow* window, ImGuiID id, bool fine = false);
    // locate + click; false when the widget is not found.
    bool clickItem(const char* window, ImGuiID id, int button = 0);
    bool clickItemIn(ImGuiWindow* window, ImGuiID id, int button = 0);
    // Opens the menu of that name on the main menu bar; false when the bar
    // or the menu is not there. With `heldSeconds` the button stays down that
    // long before it is released, as a hand clicks.
    bool openMainMenu(const char* name, float heldSeconds = 0.0f);
    // Clicks the widget of that label in the topmost popup; false when there
    // is no popup or no such widget in it.
    bool clickInTopPopup(const char* label);
    // Clicks the row labelled `label` in the topmost popup, a list whose rows
    // carry `rows` in order and that may scroll: the row under the mouse
    // tells where the list stands, the next look goes that many rows on, and
    // the wheel turns the list while the wanted row is out of sight. False
    // when there is no popup, `label` is not one of `rows`, or the row cannot
    // be brought under the mouse.
    bool clickInTopList(const std::vector<std::string>& rows, const std::string& label);

    // What the topmost popup lists, read as a user reads a list of one
    // widget per line (a combo's entries): the widget under the mouse at
    // each line down the popup, top to bottom, each once; empty when no
    // popup is open. A popup whose list scrolls is read as far as it shows.
    std::vector<ImGuiID> rowsOfTopPopup();

private:
    // The widget is under the mouse at `at` (one frame).
    bool hovers(ImVec2 at, ImGuiID id);
    // The widget under the mouse at `at` (one frame); 0 for none.
    ImGuiID widgetAt(ImVec2 at);
    ImVec2 sweep(ImGuiWindow* window, ImGuiID id, bool fine);

    std::function<void()> runFrame;
    std::map<ImGuiID, ImVec2> places;  // where each widget was found last
};

}  // namespace support
