// Checks of BMP files before decoding; see bmp_file.h.
#include "assets/bmp_file.h"

#include <cstdint>
#include <cstdlib>

#include "assets/image_decode.h"

namespace {

// Bytes past the end read as zeros, as the decoder reads them.
unsigned readLe(const std::vector<unsigned char>& bytes, size_t at, int count) {
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | (at + i < bytes.size() ? bytes[at + i] : 0);
    return value;
}

// The bits per pixel of the bitmaps the decoder reads.
bool bitsDecoded(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// What the checks read of a bitmap's headers.
struct BmpLayout {
    uint64_t offset = 0;       // where the pixel data starts
    uint64_t headerEnd = 0;    // the file header and the info header
    unsigned headerSize = 0;   // of the info header; 12 is OS/2's
    unsigned bits = 0;         // per pixel
    long long width = 0;
    long long rows = 0;
    uint64_t rowBytes = 0;     // each row padded to 4 bytes
};

// The layout of a bitmap the decoder would read; false for other files and
// for headers whose fields the decoder refuses itself (no pixels, more than
// kMaxImagePixels, unknown bits per pixel). A top-down bitmap declares a
// negative height.
bool readLayout(const std::vector<unsigned char>& bytes, BmpLayout& layout) {
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    DeclaredSize size;
    if (!declaredSize(bytes, size).empty() || size.width <= 0 || size.pixels <= 0 || size.pixels > kMaxImagePixels)
        return false;
    layout.headerSize = readLe(bytes, 14, 4);
    const bool infoHeader = layout.headerSize >= 40;
    layout.bits = readLe(bytes, infoHeader ? 28 : 24, 2);
    if (!bitsDecoded(layout.bits)) return false;
    layout.offset = readLe(bytes, 10, 4);
    layout.headerEnd = 14 + uint64_t(layout.headerSize);
    layout.width = size.width;
    layout.rows = std::llabs(size.height);
    layout.rowBytes = (uint64_t(size.width) * layout.bits + 31) / 32 * 4;
    return true;
}

// The first pixel index of the picture at or past `entries`, or -1.
long long firstIndexPast(const std::vector<unsigned char>& bytes, const BmpLayout& layout, uint64_t entries) {
    const unsigned mask = (1u << layout.bits) - 1;
    for (long long row = 0; row < layout.rows; ++row) {
        const unsigned char* pixels = &bytes[layout.offset + uint64_t(row) * layout.rowBytes];
        for (long long x = 0; x < layout.width; ++x) {
            const long long bit = x * layout.bits;  // from the row's first byte, high bits first
            const unsigned index = (pixels[bit / 8] >> (8 - layout.bits - bit % 8)) & mask;
            if (index >= entries) return index;
        }
    }
    return -1;
}

// The palette fills the space between the headers and the pixel data, 4
// bytes an entry, as the decoder takes it.
std::string paletteProblem(const std::vector<unsigned char>& bytes, const BmpLayout& layout) {
    if (layout.bits > 8) return "";
    if (layout.headerSize == 12) return "has a palette and the 12-byte OS/2 header, whose palette the decoder misreads";
    const uint64_t entries = (layout.offset - layout.headerEnd) / 4;
    if (entries == 0) return "is damaged: its pixel data leaves no room for its palette";
    if (entries > 256)
        return "is damaged: its pixel data starts at byte " + std::to_string(layout.offset) + ", after " +
               std::to_string(entries) + " palette entries, more than 256";
    const long long past = firstIndexPast(bytes, layout, entries);
    if (past >= 0)
        return "is damaged: a pixel names palette entry " + std::to_string(past) + ", but the palette holds " +
               std::to_string(entries);
    return "";
}

// The kinds of compression a bitmap may name, for the message.
const char* compressionKind(unsigned compression) {
    switch (compression) {
    case 1: return " (run-length, 8 bits)";
    case 2: return " (run-length, 4 bits)";
    case 4: return " (JPEG)";
    case 5: return " (PNG)";
    default: return "";
    }
}

// Only uncompressed pixels are read: compression 0, or 3 (colour masks over
// uncompressed pixels). The decoder reads the field as signed, so it would
// take 0x80000000 and above for uncompressed; every other value is refused
// here, named. The 12-byte OS/2 header has no such field.
std::string compressionProblem(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M' || readLe(bytes, 14, 4) < 40) return "";
    const unsigned compression = readLe(bytes, 30, 4);
    if (compression == 0 || compression == 3) return "";
    return "uses compression " + std::to_string(compression) + compressionKind(compression) +
           ", which is not read: only uncompressed bitmaps load";
}

}  // namespace

std::string bmpRefusal(const std::vector<unsigned char>& bytes) {
    const std::string compressed = compressionProblem(bytes);
    if (!compressed.empty()) return compressed;
    BmpLayout layout;
    if (!readLayout(bytes, layout)) return "";
    if (layout.offset < layout.headerEnd)
        return "is damaged: its pixel data starts at byte " + std::to_string(layout.offset) + ", inside its " +
               std::to_string(layout.headerEnd) + " bytes of headers";
    // The decoder reads missing bytes as zeros: it would make the whole
    // picture from a file cut short (seconds for millions of pixels from a
    // few bytes), the missing part silently black.
    const uint64_t end = layout.offset + layout.rowBytes * uint64_t(layout.rows);
    if (end > bytes.size())
        return "is damaged: its pixels end at byte " + std::to_string(end) + ", past the file's " +
               std::to_string(bytes.size()) + " bytes";
    return paletteProblem(bytes, layout);
}
