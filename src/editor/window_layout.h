// First-use places of the editor's windows, around the game: the tool window
// on the left, "Properties" on the right, and along the whole bottom edge
// "Prefabs", the texture browser (the widest, so its rows of 15 pictures stay
// recognisable) and the sprite-sheet browser. The game stays visible in the
// middle. The layout file keeps whatever the user moves afterwards.
#pragma once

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
