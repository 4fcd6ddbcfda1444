// BMP pictures: the uncompressed bitmaps of 1, 4, 8, 16, 24 and 32 bits with
// the common headers decode to their colours; any other compression (named),
// other header sizes, other bit counts and palette bitmaps with the OS/2
// header are refused with a reason; and a bitmap that would make the decoder
// read what it does not hold (pixels from inside its headers, a palette entry
// past its palette) is refused with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

using support::BmpFields;

struct Rgb {
    unsigned char r, g, b;
};
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
// The palette of the bitmaps here, and their 2 x 2 picture (top row first).
const std::vector<Rgb> kPalette = {kRed, kGreen, kBlue, kWhite};
const std::vector<std::vector<int>> kPicture = {{0, 1}, {2, 3}};
// The picture of 1 bit per pixel, of the palette's first two entries.
const std::vector<std::vector<int>> kTwoColours = {{0, 1}, {1, 0}};

// Palette entries as the file holds them: blue, green, red, and a fourth byte
// unless `threeBytes` (the OS/2 header's).
std::string paletteBytes(const std::vector<Rgb>& colours, bool threeBytes = false) {
    std::string out;
    for (const Rgb& c : colours) {
        out += {char(c.b), char(c.g), char(c.r)};
        if (!threeBytes) out.push_back('\0');
    }
    return out;
}

// Rows of pixels as the file holds them: bottom row first (top row first
// when `topDown`), each padded to 4 bytes. `pixel` gives a row's bytes.
template <typename Encode>
std::string rowsOf(const std::vector<std::vector<int>>& picture, bool topDown, Encode pixel) {
    std::string out;
    for (size_t i = 0; i < picture.size(); ++i) {
        std::string row = pixel(picture[topDown ? i : picture.size() - 1 - i]);
        row.resize((row.size() + 3) / 4 * 4, '\0');
        out += row;
    }
    return out;
}

std::string indexRows(const std::vector<std::vector<int>>& picture, int bits) {
    return rowsOf(picture, false,
                  [bits](const std::vector<int>& indices) { return support::packIndices(indices, bits); });
}

// Direct-colour rows: each pixel's colour turned into `bytes` bytes.
template <typename Value>
std::string colourRows(int bytes, bool topDown, Value value) {
    return rowsOf(kPicture, topDown, [bytes, value](const std::vector<int>& indices) {
        std::string row;
        for (int index : indices) support::putLe(row, value(kPalette[index]), bytes);
        return row;
    });
}

uint32_t bgr(const Rgb& c) { return uint32_t(c.b) | uint32_t(c.g) << 8 | uint32_t(c.r) << 16; }
uint32_t bgra(const Rgb& c) { return bgr(c) | 0xFF000000u; }
uint32_t rgb555(const Rgb& c) { return uint32_t(c.r >> 3) << 10 | uint32_t(c.g >> 3) << 5 | uint32_t(c.b >> 3); }
uint32_t rgb565(const Rgb& c) { return uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | uint32_t(c.b >> 3); }
uint32_t rgbx(const Rgb& c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }

BmpFields paletted(int bits, const std::vector<std::vector<int>>& picture = kPicture) {
    BmpFields f;
    f.bits = bits;
    f.palette = paletteBytes(bits == 1 ? std::vector<Rgb>{kRed, kGreen} : kPalette);
    f.pixels = indexRows(picture, bits);
    return f;
}

BmpFields direct(int bits, const std::string& pixels, unsigned headerSize = 40) {
    BmpFields f;
    f.headerSize = headerSize;
    f.bits = bits;
    f.pixels = pixels;
    return f;
}

BmpFields withMasks(BmpFields f, std::vector<uint32_t> masks, unsigned compression = 3) {
    f.masks = std::move(masks);
    f.compression = compression;
    return f;
}

// A palette bitmap with the OS/2 header, its palette entries of 3 bytes.
BmpFields os2(BmpFields f) {
    f.headerSize = 12;
    f.palette = paletteBytes(f.bits == 1 ? std::vector<Rgb>{kRed, kGreen} : kPalette, true);
    return f;
}
const char* const kOs2Palette = "has a palette and the 12-byte OS/2 header, whose palette the decoder misreads";

BmpFields topDown(BmpFields f) {
    f.height = -f.height;
    return f;
}

// What a bitmap of `picture` decodes to: bottom row first, `channels` bytes
// a pixel (an alpha of 255 for 4).
std::vector<unsigned char> decoded(const std::vector<std::vector<int>>& picture, int channels) {
    std::vector<unsigned char> out;
    for (auto row = picture.rbegin(); row != picture.rend(); ++row)
        for (int index : *row) {
            out.insert(out.end(), {kPalette[index].r, kPalette[index].g, kPalette[index].b});
            if (channels == 4) out.push_back(255);
        }
    return out;
}

// What the README says of BMP files, each claim against the decoder: the
// uncompressed bitmaps of 1 to 32 bits with the common headers load (the
// OS/2 header at 24 bits), and the rest is refused with a reason.
TEST(BmpFile, UncompressedBitmapsLoadAndOtherKindsAreRefused) {
    struct Case {
        const char* name;
        BmpFields fields;
        int channels;          // 0: refused
        const char* reason;    // of a refusal, in the problem
        const std::vector<std::vector<int>>* picture = &kPicture;
    };
    const std::string bits24 = colourRows(3, false, bgr);
    const Case cases[] = {
        {"1 bit", paletted(1, kTwoColours), 3, "", &kTwoColours},
        {"4 bits", paletted(4), 3, ""},
        {"8 bits", paletted(8), 3, ""},
        {"16 bits", direct(16, colourRows(2, false, rgb555)), 3, ""},
        {"16 bits with colour masks", withMasks(direct(16, colourRows(2, false, rgb565)), {0xF800, 0x07E0, 0x001F}), 3,
         ""},
        {"24 bits", direct(24, bits24), 3, ""},
        {"24 bits, top row first", topDown(direct(24, colourRows(3, true, bgr))), 3, ""},
        {"32 bits", direct(32, colourRows(4, false, bgra)), 4, ""},
        {"32 bits with colour masks", withMasks(direct(32, colourRows(4, false, rgbx)), {0xFF, 0xFF00, 0xFF0000}), 3,
         ""},
        {"the 56-byte header", direct(24, bits24, 56), 3, ""},
        {"the 108-byte header", direct(24, bits24, 108), 3, ""},
        {"the 124-byte header", direct(32, colourRows(4, false, bgra), 124), 4, ""},
        {"the OS/2 header, 24 bits", direct(24, bits24, 12), 3, ""},
        {"run-length, 8 bits", withMasks(paletted(8), {}, 1), 0, "uses compression 1 (run-length, 8 bits)"},
        {"run-length, 4 bits", withMasks(paletted(4), {}, 2), 0, "uses compression 2 (run-length, 4 bits)"},
        {"JPEG inside", withMasks(direct(24, bits24), {}, 4), 0, "uses compression 4 (JPEG)"},
        {"PNG inside", withMasks(direct(24, bits24), {}, 5), 0, "uses compression 5 (PNG)"},
        {"the OS/2 2.x header of 64 bytes", direct(24, bits24, 64), 0, "unknown image type"},
        {"2 bits", paletted(2), 0, "bad bpp"},
        {"the OS/2 header, 16 bits", direct(16, colourRows(2, false, rgb555), 12), 0, "bad masks"},
        {"the OS/2 header, 32 bits", direct(32, colourRows(4, false, bgra), 12), 0, "bad masks"},
        {"the OS/2 header, 1 bit", os2(paletted(1, kTwoColours)), 0, kOs2Palette},
        {"the OS/2 header, 4 bits", os2(paletted(4)), 0, kOs2Palette},
        {"the OS/2 header, 8 bits", os2(paletted(8)), 0, kOs2Palette},
    };
    support::TempFolder folder("tb_bmp_kinds_");
    const std::string path = (folder.path / "kind.bmp").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = support::decodePicture(path, support::bmpFile(c.fields));
        if (c.channels == 0) {
            EXPECT_FALSE(image.pixels);
            ASSERT_EQ(image.problems.size(), 1u);
            EXPECT_EQ(image.problems[0].find("image \"" + path + "\" "), 0u) << image.problems[0];
            EXPECT_NE(image.problems[0].find(c.reason), std::string::npos) << image.problems[0];
            continue;
        }
        ASSERT_TRUE(image.pixels) << support::problemsOf(image);
        EXPECT_EQ(image.problems.size(), 0u);
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.channels, c.channels);
        EXPECT_EQ(support::pixelsOf(image), decoded(*c.picture, c.channels));
    }
}

// Bitmaps that would make the decoder read what they do not hold: a pixel
// naming an entry past the palette (coloured from a table the decoder never
// filled), or pixel data starting inside the headers (the decoder's palette
// size comes out negative, passes its own check, and the pixels are read from
// the headers with no palette filled in), or a palette of more than 256
// entries. Each is refused, with the file's name and the reason.
TEST(BmpFile, BitmapsNamingWhatTheyDoNotHoldAreRefused) {
    struct Case {
        std::string name;
        BmpFields fields;
        std::string reason;
    };
    std::vector<Case> cases;
    BmpFields index200 = paletted(8);
    index200.palette = paletteBytes({kRed, kGreen});
    index200.pixels = indexRows({{0, 1}, {200, 1}}, 8);
    cases.push_back({"an index past two entries", index200,
                     "is damaged: a pixel names palette entry 200, but the palette holds 2"});
    // The first index past the palette, at each bit count: entry N of N.
    // (Entry N - 1 of N loads: the bitmaps of the test above.)
    struct Boundary {
        int bits;
        std::vector<Rgb> palette;
        std::vector<std::vector<int>> picture;
    } boundaries[] = {
        {1, {kRed}, {{0, 0}, {0, 1}}},
        {4, kPalette, {{0, 1}, {4, 3}}},
        {8, {kRed, kGreen}, {{0, 1}, {1, 2}}},
    };
    for (const Boundary& b : boundaries) {
        BmpFields f = paletted(b.bits);
        f.palette = paletteBytes(b.palette);
        f.pixels = indexRows(b.picture, b.bits);
        const std::string n = std::to_string(b.palette.size());
        cases.push_back({std::to_string(b.bits) + " bits, entry " + n + " of " + n, f,
                         "is damaged: a pixel names palette entry " + n + ", but the palette holds " + n});
    }
    for (int bits : {1, 4, 8})
        for (long long offset : {10, 30, 50}) {
            BmpFields f = paletted(bits);
            f.offset = offset;
            cases.push_back({std::to_string(bits) + " bits from byte " + std::to_string(offset), f,
                             "is damaged: its pixel data starts at byte " + std::to_string(offset) +
                                 ", inside its 54 bytes of headers"});
        }
    BmpFields inside24 = direct(24, colourRows(3, false, bgr));
    inside24.offset = 30;
    cases.push_back({"24 bits from byte 30", inside24,
                     "is damaged: its pixel data starts at byte 30, inside its 54 bytes of headers"});
    BmpFields large = paletted(8);
    large.palette = std::string(257 * 4, '\x40');
    cases.push_back({"257 palette entries", large,
                     "is damaged: its pixel data starts at byte 1082, after 257 palette entries, more than 256"});
    BmpFields none = paletted(8);
    none.palette.clear();
    cases.push_back({"no palette", none, "is damaged: its pixel data leaves no room for its palette"});

    support::TempFolder folder("tb_bmp_damaged_");
    const std::string path = (folder.path / "damaged.bmp").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = support::decodePicture(path, support::bmpFile(c.fields));
        EXPECT_FALSE(image.pixels);
        EXPECT_EQ(support::problemsOf(image), "image \"" + path + "\" " + c.reason + "; not loaded");
    }
}

// The compression field: only 0 (none) and 3 (colour masks) are read. The
// decoder reads the field as signed and took 0x80000000 and above for
// uncompressed, reading a file's missing pixels as zeros: a 54-byte file
// declaring 4096 x 2048 pixels with compression 0xFFFFFFFF loaded as a black
// picture. Every other value is refused, named, before the decoder sees it.
TEST(BmpFile, AnyCompressionButNoneAndColourMasksIsRefusedWithItsValue) {
    struct Case {
        unsigned compression;
        const char* named;
    } cases[] = {
        {1, "1 (run-length, 8 bits)"}, {2, "2 (run-length, 4 bits)"}, {4, "4 (JPEG)"},
        {5, "5 (PNG)"}, {6, "6"}, {11, "11"}, {0x7FFFFFFF, "2147483647"},
        {0x80000000, "2147483648"}, {0xFFFFFFFF, "4294967295"},
    };
    support::TempFolder folder("tb_bmp_compression_");
    const std::string path = (folder.path / "compressed.bmp").string();
    auto refusal = [&path](const std::string& named) {
        return "image \"" + path + "\" uses compression " + named +
               ", which is not read: only uncompressed bitmaps load; not loaded";
    };
    for (const Case& c : cases)
        for (unsigned headerSize : {40u, 124u}) {
            SCOPED_TRACE(std::to_string(c.compression) + ", header of " + std::to_string(headerSize));
            BmpFields f = direct(24, colourRows(3, false, bgr), headerSize);
            f.compression = c.compression;
            const DecodedImage image = support::decodePicture(path, support::bmpFile(f));
            EXPECT_FALSE(image.pixels);
            EXPECT_EQ(support::problemsOf(image), refusal(c.named));
        }
    // The headers alone, declaring the largest picture allowed.
    BmpFields headersOnly = direct(24, "");
    headersOnly.width = 4096;
    headersOnly.height = 2048;
    headersOnly.compression = 0xFFFFFFFF;
    const std::string bytes = support::bmpFile(headersOnly);
    ASSERT_EQ(bytes.size(), 54u);
    const DecodedImage image = support::decodePicture(path, bytes);
    EXPECT_FALSE(image.pixels);
    EXPECT_EQ(support::problemsOf(image), refusal("4294967295"));
}

}  // namespace
