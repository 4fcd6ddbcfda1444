// The editor's fonts: its own TrueType font first (the one every window uses)
// when the file is sound, then always the GUI's built-in font. The GUI's font
// reader trusts a file's tables and reads wherever they point, so a file is
// checked before the GUI sees it: its table directory must lie inside the
// file, the tables the reader needs must be there, and FreeType must read
// every glyph the GUI takes from it. A damaged file is reported with its path
// and left out; a missing one is left out without a word.
#pragma once

#include <string>

struct ImFontAtlas;

// What is wrong with the font file at `path`; empty when the GUI may read it.
std::string fontFileProblem(const std::string& path);

// Adds the font at `path` (size in pixels) when it is sound, then the
// built-in font. Returns whether the file's font was added.
bool addEditorFonts(ImFontAtlas& atlas, const std::string& path, float size);
