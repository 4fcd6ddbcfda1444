// The glyph bounds: a glyph's side in whole pixels, measured from its outline
// before it is drawn, held to a few times the size it is drawn at, and the
// largest printable glyph to a fair part of it.
#include "render/glyph_bound.h"

#include FT_OUTLINE_H

#include <cstdio>

namespace {

// Whole pixels below a 26.6 fixed-point coordinate, and above it.
FT_Pos floorPixel(FT_Pos at) { return at >= 0 ? at / 64 : -((63 - at) / 64); }
FT_Pos ceilPixel(FT_Pos at) { return -floorPixel(-at); }

}  // namespace

FT_Pos largestGlyphSide(uint32_t pixels) { return FT_Pos(pixels) * kGlyphSizeFactor; }

GlyphSide pixelSide(const FT_BBox& box) {
    return {ceilPixel(box.xMax) - floorPixel(box.xMin), ceilPixel(box.yMax) - floorPixel(box.yMin)};
}

GlyphSide glyphSide(const FT_GlyphSlotRec& slot) {
    if (slot.format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot.outline, &box);
        return pixelSide(box);
    }
    if (slot.format == FT_GLYPH_FORMAT_BITMAP) return {FT_Pos(slot.bitmap.width), FT_Pos(slot.bitmap.rows)};
    return {};
}

std::string glyphSideProblem(FT_ULong code, GlyphSide side, uint32_t pixels, FT_Pos largest) {
    if (side.width <= largest && side.height <= largest) return "";
    char text[128];
    std::snprintf(text, sizeof text, "the glyph of U+%04lX is far larger than its size (%ld x %ld pixels at %u)",
                  static_cast<unsigned long>(code), static_cast<long>(side.width), static_cast<long>(side.height),
                  pixels);
    return text;
}

bool isPrintableAscii(FT_ULong code) { return code > 0x20 && code < 0x7F; }

std::string printableGlyphsProblem(FT_Pos largest, uint32_t pixels) {
    if (largest * kGlyphSizeFactor >= FT_Pos(pixels)) return "";
    if (largest <= 0) return "its printable characters draw nothing at " + std::to_string(pixels) + " pixels";
    return "its printable characters are at most " + std::to_string(largest) + " pixels at " +
           std::to_string(pixels);
}
