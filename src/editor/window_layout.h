// First-use places of the editor's windows, around the game: the tool window
// on the left, "Properties" on the right, and along the whole bottom edge
// "Prefabs", the texture browser (the widest, so its rows of 15 pictures stay
// recognisable) and the sprite-sheet browser. The game stays visible in the
// middle. The layout file keeps whatever the user moves afterwards.
//
// The windows stay in view. When the display changes size (the game window
// resized, F11 into or out of full screen) each window's place and size
// follow it in proportion, so the windows keep their arrangement and F11 out
// and back puts them where they were. Then, and when a window is first seen
// at the display's size (a layout file from a larger screen), a window not
// wholly inside the display below the main menu bar is moved inside, and
// shrunk where it is larger than that room. Between size changes a window
// stays where the user puts it, partly out of view too.
#pragma once

#include <map>
#include <utility>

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

// The rectangle of a display of size `from` carried over to one of size `to`
// in proportion: across the whole width, and down the room below `top`.
// Rounded to whole pixels.
EditorWindowRect scaledToDisplay(EditorWindowRect rect, float fromWidth, float fromHeight, float toWidth,
                                 float toHeight, float top);

// Moves the GUI's movable top-level windows (not menus, popups, tooltips or
// child regions) back inside the display below the main menu bar, each once
// per display size it is seen at, carried over in proportion from the last
// size it was kept at.
class WindowsInView {
public:
    // Once a GUI frame, after the frame began and before the windows are
    // drawn, so that a size change never shows a window out of view.
    void keep();

private:
    // The display size each window (by GUI id) was last kept inside.
    std::map<unsigned, std::pair<float, float>> keptAt;
};
