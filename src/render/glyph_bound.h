// The bounds every font's glyphs are held to, the game's text fonts and the
// editor's alike: no glyph of a font drawn at a pixel size may be more than a
// few times that size on either side. No undamaged font's glyph reaches one
// and a half times it; a damaged font (a scale in its font matrix, a tiny em,
// a misread point) can make each glyph thousands of pixels wide, and a bitmap
// of that for every character takes gigabytes. A glyph is measured by its
// outline's box, which loading it gives without drawing it, so a glyph beyond
// the bound is never drawn. The game's text fonts are held the other way too:
// their printable ASCII characters must not all draw nothing or far smaller
// than their size (a huge em, glyphs read from the wrong places), or their
// text would show as nothing.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>

// How many times its pixel size a glyph's side may be.
inline constexpr int kGlyphSizeFactor = 4;

// Width and height of a glyph in whole pixels.
struct GlyphSide {
    FT_Pos width = 0;
    FT_Pos height = 0;
};

// The largest glyph side, in pixels, a font drawn at `pixels` may have.
FT_Pos largestGlyphSide(uint32_t pixels);

// The whole pixels a box in 26.6 fixed point touches.
GlyphSide pixelSide(const FT_BBox& box);
// The glyph loaded in `slot`: its outline's control box when it is an outline
// (nothing is drawn), its bitmap's size when it is one, else nothing.
GlyphSide glyphSide(const FT_GlyphSlotRec& slot);

// Empty when `side` stays within `largest`; otherwise why the glyph of `code`
// drawn at `pixels` is refused ("the glyph of U+0041 is far larger than its
// size (434 x 321 pixels at 18)").
std::string glyphSideProblem(FT_ULong code, GlyphSide side, uint32_t pixels, FT_Pos largest);

// Whether `code` is a printable ASCII character other than the space, "!" to
// "~", which every font draws as something.
bool isPrintableAscii(FT_ULong code);
// Empty when the largest printable ASCII glyph of a font drawn at `pixels`,
// `largest` pixels on its longer side, is at least a 1/kGlyphSizeFactor part
// of that size; otherwise why the font is refused ("its printable characters
// draw nothing at 90 pixels", "its printable characters are at most 3 pixels
// at 90").
std::string printableGlyphsProblem(FT_Pos largest, uint32_t pixels);
