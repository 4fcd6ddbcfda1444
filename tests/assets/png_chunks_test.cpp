// PNG pictures checked chunk by chunk: a changed byte in any chunk, a file
// cut short or a chunk the decoder does not read refuses the picture with a
// reason naming the chunk; palette pictures decode to their colours at every
// depth, and one whose pixels name entries past its palette (which the decoder
// would colour from memory it never wrote) is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/png_chunks.h"
#include "support/picture_files.h"
#include "support/temp_folder.h"

namespace {

using support::pngChunk;
using support::pngData;
using support::pngFile;
using support::pngHeader;
using support::pixelsOf;

struct Rgba {
    unsigned char r, g, b, a;
};

// Entry i of the palettes here: a colour of its own for each of 256 entries.
Rgba entryColour(int i) { return {static_cast<unsigned char>(i * 37), static_cast<unsigned char>(255 - i), static_cast<unsigned char>(i * 91 + 7), 255}; }

std::string paletteChunk(int entries) {
    std::string data;
    for (int i = 0; i < entries; ++i) data += {char(entryColour(i).r), char(entryColour(i).g), char(entryColour(i).b)};
    return pngChunk("PLTE", data);
}

// A row of indices packed at `depth` bits after its filter byte (none).
std::string packedRow(const std::vector<int>& indices, int depth) {
    return std::string(1, '\0') + support::packIndices(indices, depth);
}

std::string packedRows(const std::vector<std::vector<int>>& rows, int depth) {
    std::string data;
    for (const std::vector<int>& row : rows) data += packedRow(row, depth);
    return data;
}

// The colours of `rows` of indices (top row first) as decoded: bottom row
// first, with alpha when `alphas` were given (the entries after them opaque).
std::vector<unsigned char> expectedColours(const std::vector<std::vector<int>>& rows, const std::string& alphas) {
    std::vector<unsigned char> pixels;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        for (int index : *row) {
            const Rgba c = entryColour(index);
            pixels.insert(pixels.end(), {c.r, c.g, c.b});
            if (!alphas.empty()) pixels.push_back(size_t(index) < alphas.size() ? alphas[index] : 255);
        }
    return pixels;
}

// A palette picture reaches the decoder as greyscale and is coloured after:
// at each depth, interlaced too, with and without a transparency chunk, rows
// not filling their last byte.
TEST(PngChunks, PalettePicturesDecodeToTheirColours) {
    struct Case {
        const char* name;
        int depth;
        int entries;
        std::vector<std::vector<int>> rows;  // indices, top row first
        std::string alphas;
        bool interlaced;
    };
    const Case cases[] = {
        {"1 bit", 1, 2, {{1, 0, 1}, {0, 1, 0}}, "", false},
        {"2 bits", 2, 4, {{3, 2, 1}, {0, 1, 2}}, "", false},
        {"4 bits", 4, 16, {{15, 0, 7}, {1, 2, 3}}, "", false},
        {"8 bits", 8, 201, {{200, 0, 100}, {1, 2, 3}}, "", false},
        {"8 bits, a short palette", 8, 5, {{4, 0, 3}, {1, 2, 4}}, "", false},
        {"transparency", 4, 3, {{0, 1, 2}, {2, 1, 0}}, std::string("\x00\x80", 2), false},
        {"interlaced", 8, 6, {{5, 4, 3}, {2, 1, 0}}, "", true},
    };
    support::TempFolder folder("tb_png_palette_");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int width = int(c.rows[0].size()), height = int(c.rows.size());
        // Interlaced, a 3 x 2 picture holds the passes (0, 0), (2, 0), (1, 0)
        // and the whole second row, one reduced row each.
        const std::vector<std::vector<int>> stored =
            c.interlaced ? std::vector<std::vector<int>>{{c.rows[0][0]}, {c.rows[0][2]}, {c.rows[0][1]}, c.rows[1]}
                         : c.rows;
        std::vector<std::string> chunks = {pngHeader(width, height, c.depth, 3, c.interlaced), paletteChunk(c.entries)};
        if (!c.alphas.empty()) chunks.push_back(pngChunk("tRNS", c.alphas));
        chunks.push_back(pngData(packedRows(stored, c.depth)));
        const DecodedImage image = support::decodePicture((folder.path / "palette.png").string(), pngFile(chunks));
        ASSERT_TRUE(image.pixels) << support::problemsOf(image);
        EXPECT_EQ(image.problems.size(), 0u);
        EXPECT_EQ(image.width, width);
        EXPECT_EQ(image.height, height);
        EXPECT_EQ(image.channels, c.alphas.empty() ? 3 : 4);
        EXPECT_EQ(pixelsOf(image), expectedColours(c.rows, c.alphas));
    }
}

// Palette pictures the decoder would colour from memory it never wrote (a
// pixel naming an entry past the palette) or that hold their palette where
// no decoder looks for it are refused, with the file's name and the reason.
TEST(PngChunks, PalettePicturesNamingEntriesTheyDoNotHoldAreRefused) {
    const std::string header2 = pngHeader(4, 1, 2, 3), header8 = pngHeader(4, 1, 8, 3);
    const std::string indices2 = pngData(packedRow({0, 1, 2, 3}, 2)), indices8 = pngData(packedRow({0, 1, 200, 1}, 8));
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        std::string reason;
    };
    const Case cases[] = {
        {"2 bits, indices up to 3, one entry", {header2, paletteChunk(1), indices2},
         "is damaged: a pixel names palette entry 1, but the palette holds 1"},
        {"8 bits, index 200, two entries", {header8, paletteChunk(2), indices8},
         "is damaged: a pixel names palette entry 200, but the palette holds 2"},
        {"more alphas than entries", {header2, paletteChunk(2), pngChunk("tRNS", "abc"), indices2},
         "is damaged: its chunk \"tRNS\" holds 3 alphas for a palette of 2"},
        {"alphas before the palette", {header2, pngChunk("tRNS", "a"), paletteChunk(4), indices2},
         "is damaged: its chunk \"tRNS\" is out of place"},
        {"two palettes", {header2, paletteChunk(4), paletteChunk(4), indices2},
         "is damaged: its chunk \"PLTE\" is out of place"},
        {"the palette after the image data", {header2, indices2, paletteChunk(4)},
         "is damaged: its image data comes before any palette (\"PLTE\")"},
        {"a palette of 4 bytes", {header2, pngChunk("PLTE", "abcd"), indices2},
         "is damaged: its chunk \"PLTE\" holds 4 bytes, not a palette"},
    };
    support::TempFolder folder("tb_png_palette_");
    const std::string path = (folder.path / "damaged.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = support::decodePicture(path, pngFile(c.chunks));
        EXPECT_FALSE(image.pixels);
        EXPECT_EQ(support::problemsOf(image), "image \"" + path + "\" " + c.reason + "; not loaded");
    }
}

// Every chunk's length and checksum is checked before decoding: one changed
// byte anywhere, even one pixel byte of the image data (which the decoder
// would decode to a wrong pixel), refuses the picture naming the chunk; so
// does a file cut short or a critical chunk the decoder does not read. A
// chunk the decoder may skip is skipped.
TEST(PngChunks, ADamagedChunkIsRefusedNamingIt) {
    // The checksum is the one PNG files carry (that of an empty chunk's type).
    EXPECT_EQ(pngCrc(reinterpret_cast<const unsigned char*>("IEND"), 4), 0xAE426082u);
    // A 2 x 2 RGB picture: red, green / blue, white.
    const std::string rows = std::string("\0\xFF\0\0\0\xFF\0", 7) + std::string("\0\0\0\xFF\xFF\xFF\xFF", 7);
    const std::string header = pngHeader(2, 2, 8, 2), text = pngChunk("tEXt", "Comment\0made here"),
                      data = pngData(rows);
    const std::string intact = pngFile({header, text, data});
    support::TempFolder folder("tb_png_chunks_");
    const std::string path = (folder.path / "chunks.png").string();
    const DecodedImage whole = support::decodePicture(path, intact);
    ASSERT_TRUE(whole.pixels) << support::problemsOf(whole);
    EXPECT_EQ(pixelsOf(whole), (std::vector<unsigned char>{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}));

    const size_t headerAt = 8, textAt = headerAt + header.size(), dataAt = textAt + text.size();
    const size_t endAt = dataAt + data.size();
    const size_t pixelAt = dataAt + 8 + 2 + 5 + 1;  // chunk head, zlib head, stored block head, filter byte
    ASSERT_EQ(intact[pixelAt], '\xFF');
    auto changed = [&intact](size_t at, char to) {
        std::string bytes = intact;
        bytes[at] = to;
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"a pixel byte", changed(pixelAt, '\xFE'), "is damaged: its chunk \"IDAT\" fails its checksum"},
        {"the width", changed(headerAt + 11, 3), "is damaged: its chunk \"IHDR\" fails its checksum"},
        {"a comment byte", changed(textAt + 9, 'c'), "is damaged: its chunk \"tEXt\" fails its checksum"},
        {"the end's checksum", changed(endAt + 8, 0), "is damaged: its chunk \"IEND\" fails its checksum"},
        {"a type byte", changed(textAt + 7, '1'), "is damaged: the chunk at byte 33 has no name of four letters"},
        {"cut in the image data", intact.substr(0, dataAt + 20),
         "is damaged: its chunk \"IDAT\" claims " + std::to_string(data.size() - 12) +
             " bytes, more than the file holds"},
        {"cut before the end", intact.substr(0, endAt), "is damaged: it ends before its last chunk, \"IEND\""},
        {"a critical chunk the decoder does not read", pngFile({header, pngChunk("ZZZZ", "z"), data}),
         "holds a chunk \"ZZZZ\" that the decoder does not read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = support::decodePicture(path, c.bytes);
        EXPECT_FALSE(image.pixels);
        EXPECT_EQ(support::problemsOf(image), "image \"" + path + "\" " + c.reason + "; not loaded");
    }
    const DecodedImage skipped = support::decodePicture(path, pngFile({header, pngChunk("zzZz", "z"), data}));
    EXPECT_EQ(pixelsOf(skipped), pixelsOf(whole)) << support::problemsOf(skipped);
}

}  // namespace
