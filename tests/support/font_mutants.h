// The shipped fonts damaged in known ways that FreeType still reads, each
// made from the shipped file by changing a byte or two: every glyph then comes
// out thousands of pixels wide at the game's text sizes, or every glyph is
// read from the wrong place or drawn a pixel or so small, so that text shows
// as nothing.
#pragma once

#include <string>
#include <vector>

namespace support {

struct FontMutant {
    std::string file;    // the shipped font it is made from, in bin/content/fonts
    std::string change;  // what was changed, for the tests' messages
    std::string bytes;   // empty when the shipped file is not the one known
    std::string reason;  // how the refusal of the font begins ("the glyph of U+")
};

// ThaleahFat_TTF.ttf with one byte of its CFF font matrix changed (offset
// 1623, 0x5C -> 0x5B: every glyph 5768 x 5768 pixels at 90),
// Baloo-Regular.ttf and OpenDyslexic3-Regular.ttf with head.unitsPerEm 16,
// and Baloo-Regular.ttf with head.indexToLocFormat swapped (its glyph
// locations then read as twice as long as they are) and with
// head.unitsPerEm 16384 (every glyph a few pixels at 90).
std::vector<FontMutant> shippedFontMutants();

// The path of a shipped font in the source tree.
std::string shippedFont(const std::string& file);

}  // namespace support
