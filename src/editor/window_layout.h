// First-use places of the editor's windows, around the game: the tool window
// on the left, "Properties" on the right, and along the whole bottom edge
// "Prefabs", the texture browser (the widest, so its rows of 15 pictures stay
// recognisable) and the sprite-sheet browser. The game stays visible in the
// middle. The layout file keeps whatever the user moves afterwards.
//
// The windows stay in view. When the room below the main menu bar changes
// (the game window resized, F11 into or out of full screen, the editor's font
// size changed, which changes the bar's height) each window's place and size
// follow it in proportion, so the windows keep their arrangement and F11 or
// the font size out and back puts them where they were. Then, and when a
// window is first seen in that room (a layout file from a larger screen), a
// window not wholly inside the display below the bar is moved inside, and
// shrunk where it is larger than that room. Between such changes a window
// stays where the user puts it, partly out of view too.
#pragma once

#include <map>

enum class EditorWindow { Tools, Properties, Prefabs, TextureBrowser, SpriteSheetBrowser };

struct EditorWindowRect {
    float x, y, width, height;
};

// The first-use rectangle of a window on a display of that size (pixels,
// origin at the top left).
EditorWindowRect firstUseRect(EditorWindow window, float displayWidth, float displayHeight);

// Sets the next window's position and size for its first use ever, from the
// GUI's display size.
void placeWindowOnFirstUse(EditorWindow window);

// The rectangle inside the room from `top` to the display's bottom edge:
// shrunk to the room where larger, then moved in by the least distance. A
// rectangle already inside comes back as it is.
EditorWindowRect keptInside(EditorWindowRect rect, float displayWidth, float displayHeight, float top);

// The room windows are kept in: a display of that size (pixels) below a menu
// bar that ends at `top`.
struct WindowRoom {
    float width, height, top;
    bool operator==(const WindowRoom& other) const {
        return width == other.width && height == other.height && top == other.top;
    }
};

// The rectangle of the room `from` carried over to the room `to` in
// proportion: across the whole width, and down the room below the bar. Its
// edges are rounded to whole pixels.
EditorWindowRect scaledToDisplay(EditorWindowRect rect, WindowRoom from, WindowRoom to);

// Moves the GUI's movable top-level windows (not menus, popups, tooltips or
// child regions) back inside the display below the main menu bar, each once
// per room it is seen in, carried over in proportion from the last room it
// was kept in.
class WindowsInView {
public:
    // Once a GUI frame, after the frame began and before the windows are
    // drawn, so that a size change never shows a window out of view.
    void keep();

private:
    // The room each window (by GUI id) was last kept inside.
    std::map<unsigned, WindowRoom> keptAt;
};
