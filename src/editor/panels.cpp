// The editor's smaller panels.
#include "editor/editor.h"

// Each of these bodies is empty, so calling one draws nothing and changes no editor state.
void Editor::drawEntitiesPanel() {}
void Editor::saveAsPrefab(int) {}
void Editor::drawFileMenu() {}
void Editor::drawSettings() {}
void Editor::drawPrefabsWindow() {}
void Editor::drawTextureBrowser() {}
void Editor::drawSpriteSheetBrowser() {}
