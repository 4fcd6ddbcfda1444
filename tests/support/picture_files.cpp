// Picture files made byte for byte; see picture_files.h.
#include "support/picture_files.h"

#include <algorithm>

#include "assets/png_chunks.h"
#include "support/test_files.h"

namespace support {
namespace {

// Writes v as four bytes, highest first, the order PNG stores chunk lengths and checksums in.
void putBe32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((v >> shift) & 0xFF));
}

uint32_t crcOf(const std::string& bytes, size_t at, size_t count) {
    return pngCrc(reinterpret_cast<const unsigned char*>(bytes.data()) + at, count);
}

// The zlib stream's checksum: a is 1 plus the byte sum, b the sum of every step's a, both mod
// 65521; for "ab" (97, 98) a = 196 and b = 98 + 196 = 294.
uint32_t adler32(const std::string& bytes) {
    uint32_t a = 1, b = 0;
    for (unsigned char c : bytes) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// The info header's fields after the size, and the masks that follow a
// 40-byte one.
std::string infoHeader(const BmpFields& f) {
    std::string header;
    putLe(header, f.headerSize, 4);
    // The 12-byte OS/2 header stores width and height in two bytes each, every longer header in
    // four.
    const int sizeBytes = f.headerSize == 12 ? 2 : 4;
    putLe(header, uint32_t(f.width), sizeBytes);
    putLe(header, uint32_t(f.height), sizeBytes);
    putLe(header, 1, 2);  // planes
    putLe(header, uint32_t(f.bits), 2);
    if (f.headerSize > 12) putLe(header, f.compression, 4);
    std::string masks;
    for (uint32_t mask : f.masks) putLe(masks, mask, 4);
    // Over 40 bytes the masks sit inside the header from byte 40 on; padding to 40 first zeroes
    // the fields between, and the resize below pads or cuts them to `headerSize`.
    if (f.headerSize > 40) {
        header.resize(40, '\0');
        header += masks;
    }
    header.resize(f.headerSize, '\0');
    return f.headerSize == 40 ? header + masks : header;
}

}  // namespace

void putLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// For indices {1, 2, 3} at 2 bits the row is one byte, (6 + 7) / 8; shifts of 6, 4 and 2 give
// 01101100.
std::string packIndices(const std::vector<int>& indices, int bits) {
    std::string row((indices.size() * bits + 7) / 8, '\0');
    for (size_t x = 0; x < indices.size(); ++x) {
        const size_t bit = x * bits;
        row[bit / 8] = char(row[bit / 8] | (indices[x] << (8 - bits - bit % 8)));
    }
    return row;
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    putBe32(chunk, uint32_t(data.size()));
    chunk += type + data;
    // The checksum covers the type and the data, from byte 4 on, but not the length.
    putBe32(chunk, crcOf(chunk, 4, chunk.size() - 4));
    return chunk;
}

std::string pngHeader(int w, int h, int depth, int colourType, bool interlaced) {
    std::string data;
    putBe32(data, uint32_t(w));
    putBe32(data, uint32_t(h));
    // The bytes after the colour type are compression 0, filter 0 and the interlace method.
    data += {char(depth), char(colourType), 0, 0, char(interlaced ? 1 : 0)};
    return pngChunk("IHDR", data);
}

std::string pngData(const std::string& filteredRows) {
    std::string stream = "\x78\x01";
    size_t at = 0;
    // A stored block holds at most 65535 bytes, since its length field is 16 bits; 70000 bytes
    // make blocks of 65535 and 4465, the second marked last. The do-while still writes one final
    // empty block for empty rows.
    do {
        const size_t count = std::min<size_t>(filteredRows.size() - at, 65535);
        stream.push_back(at + count == filteredRows.size() ? 1 : 0);  // last block or not; stored
        putLe(stream, uint32_t(count), 2);
        // A stored block's length is followed by its ones' complement.
        putLe(stream, uint32_t(~count & 0xFFFF), 2);
        stream += filteredRows.substr(at, count);
        at += count;
    } while (at < filteredRows.size());
    putBe32(stream, adler32(filteredRows));
    return pngChunk("IDAT", stream);
}

std::string pngFile(const std::vector<std::string>& chunks) {
    std::string file = "\x89PNG\r\n\x1A\n";
    for (const std::string& chunk : chunks) file += chunk;
    return file + pngChunk("IEND", "");
}

void mendPngChecksums(std::string& bytes) {
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return;
    // Each chunk is 12 bytes plus its data; the walk stops at a chunk whose stated length runs
    // past the end, or after "IEND".
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const auto* chunk = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        // Held in 64 bits so that at + 12 + length cannot wrap round on a huge stated length.
        const uint64_t length = (uint32_t(chunk[0]) << 24) | (uint32_t(chunk[1]) << 16) | (uint32_t(chunk[2]) << 8) |
                                chunk[3];
        if (at + 12 + length > bytes.size()) return;
        std::string crc;
        putBe32(crc, crcOf(bytes, at + 4, size_t(length) + 4));
        bytes.replace(at + 8 + size_t(length), 4, crc);
        if (bytes.compare(at + 4, 4, "IEND") == 0) return;
        at += 12 + size_t(length);
    }
}

std::string bmpFile(const BmpFields& f) {
    const std::string header = infoHeader(f);
    // Pixel data follows the 14-byte file header, the info header (with masks after a 40-byte one)
    // and the palette.
    const uint32_t start = uint32_t(14 + header.size() + f.palette.size());
    std::string file = "BM";
    putLe(file, start + uint32_t(f.pixels.size()), 4);
    putLe(file, 0, 4);
    // A non-negative offset is written as given, so a test can point the data anywhere.
    putLe(file, f.offset < 0 ? start : uint32_t(f.offset), 4);
    return file + header + f.palette + f.pixels;
}

DecodedImage decodePicture(const std::string& path, const std::string& bytes) {
    writeFile(path, bytes);
    return decodeImage(path);
}

std::string problemsOf(const DecodedImage& image) {
    std::string lines;
    for (const std::string& problem : image.problems) lines += (lines.empty() ? "" : "\n") + problem;
    return lines;
}

std::vector<unsigned char> pixelsOf(const DecodedImage& image) {
    if (!image.pixels) return {};
    // The product is taken in size_t, not int.
    return {image.pixels.get(), image.pixels.get() + size_t(image.width) * image.height * image.channels};
}

}  // namespace support
