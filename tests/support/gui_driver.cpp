// The GUI driver's input writing, widget search and clicks.
#include "support/gui_driver.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace support {

namespace {

// The key map the GLFW back end sets: GUI keys at GLFW key codes.
void mapKeys(ImGuiIO& io) {
    // Only these keys are mapped: navigation, editing, Enter, Escape, and the letters of the Ctrl
    // shortcuts (select all, copy, paste, cut, redo, undo).
    const std::pair<ImGuiKey_, int> keys[] = {
        {ImGuiKey_Tab, GLFW_KEY_TAB},         {ImGuiKey_LeftArrow, GLFW_KEY_LEFT},
        {ImGuiKey_RightArrow, GLFW_KEY_RIGHT}, {ImGuiKey_UpArrow, GLFW_KEY_UP},
        {ImGuiKey_DownArrow, GLFW_KEY_DOWN},  {ImGuiKey_Home, GLFW_KEY_HOME},
        {ImGuiKey_End, GLFW_KEY_END},         {ImGuiKey_Delete, GLFW_KEY_DELETE},
        {ImGuiKey_Backspace, GLFW_KEY_BACKSPACE}, {ImGuiKey_Enter, GLFW_KEY_ENTER},
        {ImGuiKey_Escape, GLFW_KEY_ESCAPE},   {ImGuiKey_A, GLFW_KEY_A},
        {ImGuiKey_C, GLFW_KEY_C},             {ImGuiKey_V, GLFW_KEY_V},
        {ImGuiKey_X, GLFW_KEY_X},             {ImGuiKey_Y, GLFW_KEY_Y},
        {ImGuiKey_Z, GLFW_KEY_Z},
    };
    // With the map set, KeysDown is indexed by GLFW key codes, which setKey and tapKey rely on.
    for (const auto& [gui, glfw] : keys) io.KeyMap[gui] = glfw;
}

// Moving over a menu in a window opens it on hover; such popups are closed
// again so they neither block a search nor stay open afterwards.
class NewPopupCloser {
public:
    // Records how many popups are open when the closer is made, before the probe moves the mouse.
    NewPopupCloser() : popups(GImGui->OpenPopupStack.Size) {}
    void operator()() const {
        // Only popups opened since then are closed; those the test opened itself stay open.
        if (GImGui->OpenPopupStack.Size > popups) ImGui::ClosePopupToLevel(popups, true);
    }

private:
    int popups;
};

}  // namespace

GuiDriver::GuiDriver(std::function<void()> frame) : runFrame(std::move(frame)) {}

ImGuiContext* GuiDriver::makeContext() {
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // With no layout or log file, a test leaves no files behind and starts from no saved window
    // positions.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    mapKeys(io);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Building the font atlas here lets the first frame start without the back end that would
    // otherwise build it.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    return context;
}

void GuiDriver::frames(int count) const {
    for (int i = 0; i < count; ++i) runFrame();
}

void GuiDriver::moveMouse(ImVec2 at) { ImGui::GetIO().MousePos = at; }

// The mouse moves a frame before the press, so the widget is hovered when the button goes down, as
// with a real hand.
void GuiDriver::click(ImVec2 at, int button) {
    moveMouse(at);
    frame();
    ImGui::GetIO().MouseDown[button] = true;
    frame();
    ImGui::GetIO().MouseDown[button] = false;
    frame();
}

void GuiDriver::heldClick(ImVec2 at, float seconds, int button) {
    moveMouse(at);
    frame();
    ImGuiIO& io = ImGui::GetIO();
    io.MouseDown[button] = true;
    // With DeltaTime 1/60, holding for 0.2 seconds runs about 12 frames with the button down.
    for (float held = 0.0f; held < seconds; held += io.DeltaTime) frame();
    io.MouseDown[button] = false;
    frame();
}

void GuiDriver::wheel(ImVec2 at, float steps) {
    moveMouse(at);
    ImGui::GetIO().MouseWheel = steps;
    frame();
}

// After a hover frame and a press frame, the mouse moves a quarter of `by` each frame: from (100,
// 100) by (40, 0) it visits x 110, 120, 130 and 140.
void GuiDriver::drag(ImVec2 at, ImVec2 by) {
    moveMouse(at);
    frame();
    ImGui::GetIO().MouseDown[0] = true;
    frame();
    for (int step = 1; step <= 4; ++step) {
        moveMouse(ImVec2(at.x + by.x * step / 4.0f, at.y + by.y * step / 4.0f));
        frame();
    }
    ImGui::GetIO().MouseDown[0] = false;
    frame();
}

// `key` is a GLFW code; mapKeys has made those the indices the GUI reads.
void GuiDriver::setKey(int key, bool down) { ImGui::GetIO().KeysDown[key] = down; }

void GuiDriver::tapKey(int key) {
    setKey(key, true);
    frame();
    setKey(key, false);
    frame();
}

void GuiDriver::setModifiers(bool ctrl, bool shift) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeyShift = shift;
}

void GuiDriver::type(const std::string& text) {
    for (char c : text) {
        // Going through unsigned char keeps bytes above 127 from sign-extending into huge
        // character values.
        ImGui::GetIO().AddInputCharacter((unsigned)(unsigned char)c);
        frame();
    }
}

void GuiDriver::ctrlChord(int key) {
    setModifiers(true, false);
    tapKey(key);
    // The modifiers are cleared after the tap, so Ctrl does not stay held for later input.
    setModifiers(false, false);
}

void GuiDriver::replaceFieldText(const std::string& text) {
    // Ctrl+A selects the whole field so that the Backspace that follows deletes all of it.
    ctrlChord(GLFW_KEY_A);
    tapKey(GLFW_KEY_BACKSPACE);
    type(text);
}

void GuiDriver::closePopups() {
    // Level 0 closes every open popup; the frame that follows applies the closing.
    if (GImGui->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, true);
    frame();
}

bool GuiDriver::clickAway(std::initializer_list<ImVec2> places, const std::function<bool()>& clear) {
    for (ImVec2 at : places) {
        moveMouse(at);
        frame();
        // A place is skipped when any window is hovered or the caller's `clear` test fails; only
        // the first free place is clicked.
        if (GImGui->HoveredWindow || (clear && !clear())) continue;
        click(at);
        // True only when the click left no popup open.
        return GImGui->OpenPopupStack.Size == 0;
    }
    return false;
}

// Each part is hashed with the previous id as its seed, as the GUI's id stack does: idIn("W",
// {"a", "OK"}) is hash("OK", hash("a", hash("W"))).
ImGuiID GuiDriver::idIn(const char* windowName, std::initializer_list<const char*> path) {
    ImGuiID id = ImHashStr(windowName);
    for (const char* part : path) id = ImHashStr(part, 0, id);
    return id;
}

ImGuiWindow* GuiDriver::window(const char* name) { return ImGui::FindWindowByName(name); }

ImGuiWindow* GuiDriver::topPopup() {
    ImGuiContext& g = *GImGui;
    return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
}

ImGuiWindow* GuiDriver::windowStartingWith(const std::string& prefix) {
    // Windows are tried in the order the context's window list holds them, and the first match
    // wins.
    for (ImGuiWindow* w : GImGui->Windows)
        if (std::string(w->Name).rfind(prefix, 0) == 0) return w;
    return nullptr;
}

ImVec2 GuiDriver::locate(const char* windowName, ImGuiID id) {
    return locateIn(windowName ? window(windowName) : topPopup(), id);
}

ImVec2 GuiDriver::locateIn(ImGuiWindow* w, ImGuiID id, bool fine) {
    // A missing window gives the same (-1, -1) as a widget that is not found.
    if (!w) return ImVec2(-1.0f, -1.0f);
    // Probing moves the mouse; its position is saved so the caller's mouse is put back afterwards.
    const ImVec2 restore = ImGui::GetIO().MousePos;
    auto known = places.find(id);
    ImVec2 found(-1.0f, -1.0f);
    // The remembered place costs one frame to confirm; only when the widget is no longer under it
    // does the sweep run.
    if (known != places.end() && hovers(known->second, id)) found = known->second;
    else found = sweep(w, id, fine);
    // A found place is remembered; a failed search drops any stale entry, so it is not tried first
    // again.
    if (found.x >= 0.0f) places[id] = found;
    else places.erase(id);
    moveMouse(restore);
    return found;
}

bool GuiDriver::hovers(ImVec2 at, ImGuiID id) { return widgetAt(at) == id; }

ImGuiID GuiDriver::widgetAt(ImVec2 at) {
    // The closer is made before the hover frame, so popups that the hover itself opens are closed
    // again.
    const NewPopupCloser closeNewPopups;
    moveMouse(at);
    frame();
    const ImGuiID hovered = GImGui->HoveredId;
    closeNewPopups();
    return hovered;
}

// Columns: a few pixels in (labels, small buttons), then across; a fine
// sweep adds a column every 5 pixels.
ImVec2 GuiDriver::sweep(ImGuiWindow* w, ImGuiID id, bool fine) {
    // Values below 1 are fractions of the window's width: in a 400-pixel window, 0.3 is 120 pixels
    // in from the left.
    std::vector<float> columns = {12.0f, 30.0f, 45.0f, 60.0f, 80.0f, 0.3f, 0.55f, 0.8f};
    if (fine)
        for (float x = 4.0f; x < w->Size.x; x += 5.0f) columns.push_back(x);
    for (float column : columns) {
        // Pixel columns are offsets from the window's left edge.
        const float x = w->Pos.x + (column < 1.0f ? w->Size.x * column : column);
        float first = -1.0f, last = -1.0f;
        // Rows are probed every 3 pixels from 2 pixels below the top, and each probe costs a
        // frame.
        for (float y = w->Pos.y + 2.0f; y < w->Pos.y + w->Size.y; y += 3.0f) {
            if (hovers(ImVec2(x, y), id)) {
                if (first < 0.0f) first = y;
                last = y;
            } else if (first >= 0.0f) {
                // The scan stops at the end of the first run of hits, so only the first matching
                // widget in a column is measured.
                break;
            }
        }
        // The middle of the run is returned: hits from y 110 to 125 give 117.5.
        if (first >= 0.0f) return ImVec2(x, (first + last) / 2.0f);
    }
    return ImVec2(-1.0f, -1.0f);
}

bool GuiDriver::clickItem(const char* windowName, ImGuiID id, int button) {
    // A null window name means the topmost popup.
    return clickItemIn(windowName ? window(windowName) : topPopup(), id, button);
}

bool GuiDriver::clickItemIn(ImGuiWindow* w, ImGuiID id, int button) {
    const ImVec2 at = locateIn(w, id);
    if (at.x < 0.0f) return false;
    click(at, button);
    return true;
}

bool GuiDriver::openMainMenu(const char* name, float heldSeconds) {
    ImGuiWindow* bar = window("##MainMenuBar");
    if (!bar) return false;
    // Menus on the bar are hashed under the bar's "##menubar" id, which is itself hashed under the
    // bar window's id.
    const ImVec2 at = locateIn(bar, ImHashStr(name, 0, ImHashStr("##menubar", 0, bar->ID)));
    if (at.x < 0.0f) return false;
    if (heldSeconds > 0.0f) heldClick(at, heldSeconds);
    else click(at);
    return true;
}

bool GuiDriver::clickInTopPopup(const char* label) {
    ImGuiWindow* popup = topPopup();
    // The label is hashed under the popup's own id, as the popup's direct widgets are.
    return popup && clickItemIn(popup, ImHashStr(label, 0, popup->ID));
}

// The look starts in the middle of what the list shows. Rows follow each
// other a line of the list's font and the item spacing apart; a look that
// lands on another row than expected corrects from there.
bool GuiDriver::clickInTopList(const std::vector<std::string>& rows, const std::string& label) {
    ImGuiWindow* list = topPopup();
    const auto wanted = std::find(rows.begin(), rows.end(), label);
    if (!list || wanted == rows.end()) return false;
    const int target = int(wanted - rows.begin());
    std::map<ImGuiID, int> rowOf;
    // The row index is recovered from the widget id, so whichever row is under the mouse tells
    // where the list stands.
    for (size_t i = 0; i < rows.size(); ++i) rowOf.emplace(ImHashStr(rows[i].c_str(), 0, list->ID), int(i));
    const float pitch = list->CalcFontSize() + GImGui->Style.ItemSpacing.y;
    const float x = list->Pos.x + list->Size.x / 2.0f;
    // Each round of looks starts at the middle of the visible part of the list.
    float y = (list->InnerClipRect.Min.y + list->InnerClipRect.Max.y) / 2.0f;
    // The look count is capped at the number of rows plus four, so a list that never settles
    // cannot loop for ever.
    for (int look = 0; look < int(rows.size()) + 4; ++look) {
        const auto seen = rowOf.find(widgetAt(ImVec2(x, y)));
        // A probe that lands on no known row gives up rather than guessing.
        if (seen == rowOf.end()) return false;
        if (seen->second == target) {
            click(ImVec2(x, y));
            return true;
        }
        // From row 3 with target 7 and a pitch of 20, the next look is 80 pixels further down.
        const float next = y + float(target - seen->second) * pitch;
        if (next > list->InnerClipRect.Min.y && next < list->InnerClipRect.Max.y) {
            y = next;
            continue;
        }
        // A negative step scrolls down, toward later rows; the next look starts again from the
        // middle.
        wheel(ImVec2(x, y), target > seen->second ? -1.0f : 1.0f);
        y = (list->InnerClipRect.Min.y + list->InnerClipRect.Max.y) / 2.0f;
    }
    return false;
}

std::vector<ImGuiID> GuiDriver::rowsOfTopPopup() {
    std::vector<ImGuiID> rows;
    // A popup opened by the last frame is laid out whole by the next.
    frame();
    ImGuiWindow* list = topPopup();
    if (!list) return rows;
    const ImVec2 restore = ImGui::GetIO().MousePos;
    const float pitch = list->CalcFontSize() + GImGui->Style.ItemSpacing.y;
    const float x = list->Pos.x + list->Size.x / 2.0f;
    // Probing stays inside the window padding, so each probe lands on a row and not on the popup's
    // border.
    const float top = list->InnerRect.Min.y + list->WindowPadding.y;
    const float bottom = list->InnerRect.Max.y - list->WindowPadding.y;
    // Probes start half a font line down and go one pitch at a time; they stop early if a probe
    // closes the popup or another takes its place.
    for (float y = top + list->CalcFontSize() / 2.0f; y < bottom && topPopup() == list; y += pitch) {
        const ImGuiID row = widgetAt(ImVec2(x, y));
        // Empty spots (id 0) are skipped, and a row hit by two probes in a row is kept once.
        if (row != 0 && (rows.empty() || rows.back() != row)) rows.push_back(row);
    }
    // Probing moved the mouse; it is put back where the caller left it.
    moveMouse(restore);
    return rows;
}

}  // namespace support
