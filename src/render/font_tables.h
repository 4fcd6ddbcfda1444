// The checks every font file of the program passes before a font reader sees
// it, the game's text fonts and the editor's alike: its table directory lies
// inside the file, the tables the readers need are there and long enough, its
// character maps and glyph locations lie inside their tables. FreeType and the
// GUI's own reader both trust these tables: a font failing them (a swapped
// flag, a count past its table) reads glyphs from the wrong places, and at
// best draws every character as nothing.
#pragma once

#include <string>
#include <vector>

// What is wrong with the tables of the font in `bytes` ("its glyph locations
// run past their table"); empty when they hold together.
std::string fontTablesProblem(const std::vector<unsigned char>& bytes);
