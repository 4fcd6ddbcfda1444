// Chunk checks and palettes of PNG files; see png_chunks.h.
#include "assets/png_chunks.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

uint32_t readBe32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void writeBe32(unsigned char* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

bool isType(const unsigned char* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

// Chunk types are four ASCII letters; a lower-case first letter marks a chunk
// a decoder may skip.
bool lettersOnly(const unsigned char* type) {
    for (int i = 0; i < 4; ++i)
        if (!((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))) return false;
    return true;
}

bool critical(const unsigned char* type) { return type[0] >= 'A' && type[0] <= 'Z'; }

std::string quoted(const unsigned char* type) {
    return "\"" + std::string(reinterpret_cast<const char*>(type), 4) + "\"";
}

std::string outOfPlace(const unsigned char* type) { return "is damaged: its chunk " + quoted(type) + " is out of place"; }

// The file's chunks, as far as they were walked, and what the decoder is
// given of them.
struct Walk {
    PngPalette& palette;
    std::vector<unsigned char> out;  // signature and chunks for the decoder
    bool first = true;               // no chunk walked yet
    bool paletted = false;           // a palette picture of 1 to 8 bits per index
    bool sawPalette = false;
    bool sawData = false;
};

// Why the chunk at `at` cannot be read: a type that is not four letters, more
// bytes than the `left` of the file, or a checksum that does not match.
std::string chunkProblem(const unsigned char* chunk, size_t at, size_t left) {
    const unsigned char* type = chunk + 4;
    const uint32_t length = readBe32(chunk);
    if (!lettersOnly(type))
        return "is damaged: the chunk at byte " + std::to_string(at) + " has no name of four letters";
    if (uint64_t(length) + 12 > left)
        return "is damaged: its chunk " + quoted(type) + " claims " + std::to_string(length) +
               " bytes, more than the file holds";
    if (readBe32(chunk + 8 + length) != pngCrc(type, 4 + size_t(length)))
        return "is damaged: its chunk " + quoted(type) + " fails its checksum";
    return "";
}

void keep(Walk& walk, const unsigned char* chunk, uint32_t length) {
    walk.out.insert(walk.out.end(), chunk, chunk + 12 + size_t(length));
}

// The header of a palette picture of 1 to 8 bits per index goes on as
// greyscale of that depth (colour type 0), with its checksum made anew. Any
// other header, and every fault in one, is left to the decoder.
void takeHeader(Walk& walk, const unsigned char* chunk, uint32_t length) {
    const size_t at = walk.out.size();
    keep(walk, chunk, length);
    if (!walk.first || length != 13 || chunk[8 + 9] != 3) return;
    const int depth = chunk[8 + 8];
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return;
    walk.paletted = true;
    walk.palette.depth = depth;
    walk.out[at + 8 + 9] = 0;
    writeBe32(&walk.out[at + 8 + 13], pngCrc(&walk.out[at + 4], 4 + 13));
}

// The palette: 1 to 256 entries of 3 bytes, once, before the image data.
std::string takePalette(Walk& walk, const unsigned char* chunk, uint32_t length) {
    if (walk.sawPalette || walk.sawData) return outOfPlace(chunk + 4);
    if (length == 0 || length > 256 * 3 || length % 3 != 0)
        return "is damaged: its chunk \"PLTE\" holds " + std::to_string(length) + " bytes, not a palette";
    walk.sawPalette = true;
    for (uint32_t i = 0; i < length; i += 3) {
        walk.palette.rgba.insert(walk.palette.rgba.end(), chunk + 8 + i, chunk + 8 + i + 3);
        walk.palette.rgba.push_back(255);
    }
    return "";
}

// The palette's alphas: at most one per entry (the others stay opaque), once,
// after the palette and before the image data.
std::string takeAlpha(Walk& walk, const unsigned char* chunk, uint32_t length) {
    const size_t entries = walk.palette.rgba.size() / 4;
    if (!walk.sawPalette || walk.palette.alpha || walk.sawData) return outOfPlace(chunk + 4);
    if (length > entries)
        return "is damaged: its chunk \"tRNS\" holds " + std::to_string(length) + " alphas for a palette of " +
               std::to_string(entries);
    walk.palette.alpha = true;
    for (uint32_t i = 0; i < length; ++i) walk.palette.rgba[4 * i + 3] = chunk[8 + i];
    return "";
}

std::string takeData(Walk& walk, const unsigned char* chunk, uint32_t length) {
    if (walk.paletted && !walk.sawPalette) return "is damaged: its image data comes before any palette (\"PLTE\")";
    walk.sawData = true;
    if (length > 0) keep(walk, chunk, length);
    return "";
}

// Hands a checked chunk on to the decoder, or takes it in, or refuses it.
std::string takeChunk(Walk& walk, const unsigned char* chunk, uint32_t length) {
    const unsigned char* type = chunk + 4;
    std::string refusal;
    if (isType(type, "IHDR"))
        takeHeader(walk, chunk, length);
    else if (walk.paletted && isType(type, "PLTE"))
        refusal = takePalette(walk, chunk, length);
    else if (walk.paletted && isType(type, "tRNS"))
        refusal = takeAlpha(walk, chunk, length);
    else if (isType(type, "IDAT"))
        refusal = takeData(walk, chunk, length);
    else if (critical(type) && !isType(type, "PLTE") && !isType(type, "IEND") && !isType(type, "CgBI"))
        refusal = "holds a chunk " + quoted(type) + " that the decoder does not read";
    else
        keep(walk, chunk, length);
    walk.first = false;
    return refusal;
}

}  // namespace

bool isPng(const std::vector<unsigned char>& bytes) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

std::string pngDeclaredSize(const std::vector<unsigned char>& bytes, uint32_t& width, uint32_t& height) {
    const char* const cut = "it ends before its header, \"IHDR\"";
    size_t at = 8;
    if (!isPng(bytes) || bytes.size() < at + 8) return cut;
    if (isType(&bytes[at + 4], "CgBI")) at += 12 + size_t(readBe32(&bytes[at]));
    if (bytes.size() < at + 8) return cut;
    const unsigned char* chunk = &bytes[at];
    if (!isType(chunk + 4, "IHDR")) return "its first chunk is " + quoted(chunk + 4) + ", not its header, \"IHDR\"";
    if (readBe32(chunk) != 13)
        return "its header, \"IHDR\", holds " + std::to_string(readBe32(chunk)) + " bytes, not 13";
    if (bytes.size() - at - 8 < 13) return cut;
    width = readBe32(chunk + 8);
    height = readBe32(chunk + 12);
    return "";
}

uint32_t pngCrc(const unsigned char* bytes, size_t count) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string preparePng(std::vector<unsigned char>& bytes, PngPalette& palette) {
    if (!isPng(bytes)) return "";
    palette = PngPalette{};
    Walk walk{palette, std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8)};
    for (size_t at = 8;;) {
        if (bytes.size() - at < 12) return "is damaged: it ends before its last chunk, \"IEND\"";
        const unsigned char* chunk = &bytes[at];
        std::string refusal = chunkProblem(chunk, at, bytes.size() - at);
        if (refusal.empty()) refusal = takeChunk(walk, chunk, readBe32(chunk));
        if (!refusal.empty()) return refusal;
        at += 12 + size_t(readBe32(chunk));
        if (isType(chunk + 4, "IEND")) break;
    }
    bytes.swap(walk.out);
    return "";
}

std::string colourPngPalette(const PngPalette& palette, const unsigned char* indices, size_t pixels,
                             unsigned char* out) {
    const int scale = 255 / ((1 << palette.depth) - 1);
    const size_t entries = palette.rgba.size() / 4;
    const size_t channels = size_t(palette.channels());
    for (size_t i = 0; i < pixels; ++i) {
        const size_t index = indices[i] / scale;
        if (index >= entries)
            return "is damaged: a pixel names palette entry " + std::to_string(index) + ", but the palette holds " +
                   std::to_string(entries);
        std::memcpy(out + i * channels, &palette.rgba[index * 4], channels);
    }
    return "";
}
