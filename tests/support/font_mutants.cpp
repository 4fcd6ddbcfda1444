// The font mutants, made from the shipped fonts of the source tree.
#include "support/font_mutants.h"

#include <cstdint>

#include "support/test_files.h"

namespace support {

namespace {

uint32_t get32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// Offsets in the head table of the fields changed.
constexpr size_t kUnitsPerEm = 18;
constexpr size_t kIndexToLocFormat = 50;

// Where the font's head table starts; npos when it has none, or one that
// ends past the file.
size_t headTable(const std::string& font) {
    if (font.size() < 12) return std::string::npos;
    const size_t tables = size_t(uint8_t(font[4])) << 8 | uint8_t(font[5]);
    for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const size_t record = 12 + 16 * i;
        if (font.compare(record, 4, "head") != 0) continue;
        const size_t at = get32(font, record + 8);
        return at + 54 <= font.size() ? at : std::string::npos;
    }
    return std::string::npos;
}

// The font with the 16-bit field at `field` of its head table set to `value`;
// empty when it has no head table.
std::string withHeadField(const std::string& font, size_t field, uint16_t value) {
    const size_t head = headTable(font);
    if (head == std::string::npos) return "";
    std::string changed = font;
    changed[head + field] = char(value >> 8);
    changed[head + field + 1] = char(value & 0xFF);
    return changed;
}

// The font with head.indexToLocFormat swapped between short (0) and long
// (1); empty when it has no head table or the field is neither.
std::string withLocationFormatSwapped(const std::string& font) {
    const size_t head = headTable(font);
    if (head == std::string::npos || font[head + kIndexToLocFormat] != 0) return "";
    const char format = font[head + kIndexToLocFormat + 1];
    return format == 0 || format == 1 ? withHeadField(font, kIndexToLocFormat, uint16_t(1 - format)) : "";
}

// The font with the byte at `at` changed from `was` to `becomes`; empty when
// it does not hold `was` there.
std::string withByte(const std::string& font, size_t at, char was, char becomes) {
    if (at >= font.size() || font[at] != was) return "";
    std::string changed = font;
    changed[at] = becomes;
    return changed;
}

}  // namespace

std::string shippedFont(const std::string& file) { return std::string(TB_SOURCE_DIR) + "/bin/content/fonts/" + file; }

std::vector<FontMutant> shippedFontMutants() {
    const std::string thaleah = readFile(shippedFont("ThaleahFat_TTF.ttf"));
    const std::string baloo = readFile(shippedFont("Baloo-Regular.ttf"));
    const char* const huge = "the glyph of U+";
    return {
        {"ThaleahFat_TTF.ttf", "CFF font matrix byte 1623 0x5C -> 0x5B", withByte(thaleah, 1623, '\x5C', '\x5B'), huge},
        {"Baloo-Regular.ttf", "head.unitsPerEm 16", withHeadField(baloo, kUnitsPerEm, 16), huge},
        {"OpenDyslexic3-Regular.ttf", "head.unitsPerEm 16",
         withHeadField(readFile(shippedFont("OpenDyslexic3-Regular.ttf")), kUnitsPerEm, 16), huge},
        {"Baloo-Regular.ttf", "head.indexToLocFormat swapped", withLocationFormatSwapped(baloo),
         "its glyph locations run past their table"},
        {"Baloo-Regular.ttf", "head.unitsPerEm 16384", withHeadField(baloo, kUnitsPerEm, 16384),
         "its printable characters are at most "},
    };
}

}  // namespace support
