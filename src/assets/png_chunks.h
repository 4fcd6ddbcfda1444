// PNG files checked chunk by chunk before decoding, and their palettes.
//
// A PNG file is an 8-byte signature, then chunks up to "IEND": 4 bytes of
// length, 4 of type, the data, and 4 of CRC-32 over type and data. Every
// chunk is checked before the decoder sees any: a file whose chunks do not
// all fit, whose checksums do not all match, that ends before "IEND", or that
// holds a critical chunk the decoder does not read, is refused with the
// reason, which names the chunk.
//
// The decoder never sees a palette. It colours pixels from a table it fills
// only as far as the file's palette goes, so a pixel naming an entry past the
// palette would take a colour from memory nobody wrote. A palette picture
// reaches it as a greyscale picture of the same bit depth, which decodes to
// the indices themselves, and `colourPngPalette` colours them, refusing the
// picture when an index lies past the palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

bool isPng(const std::vector<unsigned char>& bytes);

// The width and height the header chunk ("IHDR") of a PNG file declares: its
// first chunk (after an Apple "CgBI" chunk, which the decoder steps over),
// 13 bytes long. Returns why they cannot be read, or an empty string.
std::string pngDeclaredSize(const std::vector<unsigned char>& bytes, uint32_t& width, uint32_t& height);

// The CRC-32 of PNG chunks over `count` bytes.
uint32_t pngCrc(const unsigned char* bytes, size_t count);

// The palette of a palette picture, taken out of the file.
struct PngPalette {
    std::vector<unsigned char> rgba;  // 4 bytes per entry; empty for other pictures
    int depth = 8;                    // bits per pixel index: 1, 2, 4 or 8
    bool alpha = false;               // a "tRNS" chunk gave entries an alpha: 4 channels, else 3
    int channels() const { return alpha ? 4 : 3; }
};

// Checks every chunk of a PNG file (nothing for other files) and readies the
// bytes for the decoder: empty image-data chunks are dropped (an empty first
// one made the decoder copy into a buffer it had not made yet), and a palette
// picture becomes greyscale with its palette moved into `palette`. Returns
// why the file is refused, as "is damaged: ...", or an empty string.
std::string preparePng(std::vector<unsigned char>& bytes, PngPalette& palette);

// Colours `pixels` decoded indices (greyscale of the palette's depth, scaled
// to 0..255 by the decoder) into `out`, `palette.channels()` bytes each.
// Returns why the picture is refused when an index lies past the palette, or
// an empty string.
std::string colourPngPalette(const PngPalette& palette, const unsigned char* indices, size_t pixels,
                             unsigned char* out);
