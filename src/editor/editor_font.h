// The editor's fonts: its own TrueType font first (the one every window uses)
// when the file is sound, then always the GUI's built-in font, both made into
// the GUI's atlas by its FreeType font builder (the GUI's own reader trusts a
// file's tables and reads wherever they point). A file is checked before the
// GUI sees it: its tables must hold together, as every font's must
// (render/font_tables.h), and FreeType must read and draw every glyph the GUI
// takes from it, none far larger than the font's size. A damaged file, or one
// the atlas still cannot be made from, is reported with its path and left out
// (the atlas then holds the built-in font alone); a missing one is left out
// without a word.
#pragma once

#include <imgui.h>

#include <string>

// What is wrong with the font file at `path` for use at `size` pixels with the
// glyphs of `ranges` (the GUI's pairs of first and last character, ended by
// 0); empty when the GUI may read it.
std::string fontFileProblem(const std::string& path, float size, const ImWchar* ranges);

// Sets the atlas's builder to FreeType's and adds the font at `path` (size in
// pixels, the GUI's default glyph ranges) when it is sound, then the built-in
// font, and builds the atlas.
// Returns whether the file's font was added.
bool addEditorFonts(ImFontAtlas& atlas, const std::string& path, float size);
