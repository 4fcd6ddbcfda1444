// First-use places of the editor's windows, in columns around the game: the
// tool window on the left, "Properties" on the right, "Prefabs" and the
// browsers along the bottom, the game visible in the middle. The layout file
// keeps whatever the user moves afterwards.
#pragma once

enum class EditorWindow { Tools, Properties, Prefabs, TextureBrowser, SpriteSheetBrowser };

// Sets the next window's position and size for its first use ever, from the
// GUI's display size.
void placeWindowOnFirstUse(EditorWindow window);
