// Picture files the tests make byte for byte: PNG files of any chunks (each
// with a matching checksum, the image data stored uncompressed so that every
// pixel byte stands in the file as it is), BMP files of any header fields, and
// PNG checksums made to match again after the bytes were changed; and such a
// file decoded as a texture's picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/image_decode.h"

namespace support {

// Appends the `bytes` low bytes of v, lowest first.
void putLe(std::string& out, uint32_t v, int bytes);
// Palette indices of one row packed at `bits` bits each, high bits first, the
// last byte filled with zero bits.
std::string packIndices(const std::vector<int>& indices, int bits);

// One PNG chunk: length, type, data and its checksum.
std::string pngChunk(const std::string& type, const std::string& data);
// The header chunk "IHDR" of a w x h picture.
std::string pngHeader(int w, int h, int depth, int colourType, bool interlaced = false);
// The image-data chunk "IDAT" of rows that each begin with their filter byte,
// as one stored (uncompressed) zlib stream.
std::string pngData(const std::string& filteredRows);
// The signature, the chunks, then "IEND".
std::string pngFile(const std::vector<std::string>& chunks);
// Makes the checksum of every chunk of a PNG file that fits in the file match
// again, up to "IEND"; leaves other files as they are.
void mendPngChecksums(std::string& bytes);

// The fields of a BMP file. The info header is `headerSize` bytes (12 is the
// OS/2 header, of 16-bit sizes), its fields beyond those set here zero.
struct BmpFields {
    unsigned headerSize = 40;
    int width = 2;
    int height = 2;  // negative: rows stored top row first
    int bits = 24;
    unsigned compression = 0;
    // Red, green and blue masks: inside a header longer than 40 bytes, after
    // one of 40.
    std::vector<uint32_t> masks;
    std::string palette;  // as it stands: 4 bytes an entry (3 after the OS/2 header)
    std::string pixels;   // as they stand
    long long offset = -1;  // the pixel-data offset field; -1: right after the palette
};
std::string bmpFile(const BmpFields& fields);

// Writes `bytes` to `path` and decodes the file as a texture's picture.
DecodedImage decodePicture(const std::string& path, const std::string& bytes);
// The problems noted on a picture, one a line, without a line end after the
// last; empty when there were none.
std::string problemsOf(const DecodedImage& image);
// A decoded picture's bytes (width x height x channels); empty without pixels.
std::vector<unsigned char> pixelsOf(const DecodedImage& image);

}  // namespace support
