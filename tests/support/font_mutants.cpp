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

// The font with head.unitsPerEm set to `units`; empty when it has no head table.
std::string withUnitsPerEm(const std::string& font, uint16_t units) {
    if (font.size() < 12) return "";
    const size_t tables = size_t(uint8_t(font[4])) << 8 | uint8_t(font[5]);
    for (size_t i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const size_t record = 12 + 16 * i;
        if (font.compare(record, 4, "head") != 0) continue;
        const size_t at = get32(font, record + 8) + 18;
        if (at + 2 > font.size()) return "";
        std::string changed = font;
        changed[at] = char(units >> 8);
        changed[at + 1] = char(units & 0xFF);
        return changed;
    }
    return "";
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
    return {
        {"ThaleahFat_TTF.ttf", "CFF font matrix byte 1623 0x5C -> 0x5B", withByte(thaleah, 1623, '\x5C', '\x5B')},
        {"Baloo-Regular.ttf", "head.unitsPerEm 16", withUnitsPerEm(readFile(shippedFont("Baloo-Regular.ttf")), 16)},
        {"OpenDyslexic3-Regular.ttf", "head.unitsPerEm 16",
         withUnitsPerEm(readFile(shippedFont("OpenDyslexic3-Regular.ttf")), 16)},
    };
}

}  // namespace support
