// Image decoding and texture-array upload of texture assets.
#include "assets/asset_texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>
#include <rapidjson/document.h>

#include "assets/content_report.h"
#include "assets/json_read.h"
#include "assets/texture_batch_decode.h"
#include "platform/content_file.h"

using Problems = std::vector<std::string>;

SheetLayout sheetLayout(int width, int height, int columns, int rows, int maxLayers) {
    SheetLayout layout;
    layout.cellWidth = std::max(width, 1);
    layout.cellHeight = std::max(height, 1);
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    if (columns < 2) return layout;
    const int cw = width / columns, ch = height / rows;
    if (cw <= 0 || ch <= 0) return layout;
    layout.cellWidth = cw;
    layout.cellHeight = ch;
    layout.columns = columns;
    const long long cells = static_cast<long long>(columns) * rows;
    layout.layers = static_cast<int>(std::clamp<long long>(cells, 1, std::max(maxLayers, 1)));
    return layout;
}

void cellOrigin(const SheetLayout& layout, int height, int layer, int& skipPixels, int& skipRows) {
    skipPixels = layout.cellWidth * (layer % layout.columns);
    skipRows = height - layout.cellHeight * (layer / layout.columns + 1);
}

TextureSource::TextureSource(AssetLibrary* library, int columns, int rows)
    : Asset(ASSET_TEXTURE, library), columns(columns), rows(rows) {}

std::unique_ptr<Asset> TextureSource::create(const rapidjson::Value& object,
                                             AssetLibrary* library) const {
    const int columns = jsonInt(object, "X", 1);  // read in key order, so notes come in that order
    const int rows = jsonInt(object, "Y", 1);
    auto asset = std::make_unique<TextureSource>(library, columns, rows);
    const std::string path = jsonString(object, "Path", "");
    if (const std::optional<DecodedImage> ahead = TextureBatchDecode::take(object))
        asset->loadDecoded(path, *ahead);
    else
        asset->loadImage(path);
    return asset;
}

void TextureSource::unload() {
    if (texture != 0) glDeleteTextures(1, &texture);
    texture = 0;
}

bool textureFitsLimit(const SheetLayout& layout, int maxSize) {
    return layout.cellWidth <= maxSize && layout.cellHeight <= maxSize;
}

static std::string notLoaded(const std::string& path, const std::string& why) {
    return "image \"" + path + "\" not loaded: " + why;
}

static void noteNotLoaded(const std::string& path, const std::string& why) {
    ContentReport::note(notLoaded(path, why));
}

// Refuses a texture larger than the driver allows, with a message naming the
// image; without the check it would get an index and draw black.
static bool fitsDriver(const std::string& path, const SheetLayout& layout) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize <= 0 || textureFitsLimit(layout, maxSize)) return true;
    ContentReport::note("image \"" + path + "\" needs a texture of " + std::to_string(layout.cellWidth) + " by " +
                        std::to_string(layout.cellHeight) + " pixels, above this driver's limit of " +
                        std::to_string(maxSize) + "; not loaded");
    return false;
}

// The whole file, read once: the decoder then works from memory. Read from
// the file, a truncated image made it call the system once per missing byte,
// seconds for a few hundred bytes declaring a large picture. Only a regular
// file of at most kImageFileLimit bytes is read (far below what the decoder
// can address); anything else is noted and gives false.
static bool readImageFile(const std::string& path, std::vector<unsigned char>& bytes, Problems& problems) {
    const FileProblem problem = readContentFile(path, kImageFileLimit, bytes);
    if (problem || bytes.empty()) {
        if (!path.empty()) problems.push_back(notLoaded(path, problem ? problem.text() : "the file is empty"));
        return false;
    }
    return true;
}

// The number of pixels in the header the decoder reads, or false when it
// cannot read the header or the width is not positive (then the decoding
// decides). A top-down bitmap declares a negative height.
static bool declaredPixels(const std::vector<unsigned char>& bytes, int& w, int& h, long long& pixels) {
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0)
        return false;
    pixels = static_cast<long long>(w) * std::llabs(h);
    return true;
}

// Refuses, before decoding, an image whose header declares more pixels than
// kMaxImagePixels: a few bytes of header could otherwise make the decoder
// claim gigabytes. A header the decoder cannot read is left to the decoding.
static bool withinPixelLimit(const std::string& path, const std::vector<unsigned char>& bytes, Problems& problems) {
    int w = 0, h = 0;
    long long pixels = 0;
    if (!declaredPixels(bytes, w, h, pixels) || pixels <= kMaxImagePixels) return true;
    problems.push_back("image \"" + path + "\" is " + std::to_string(w) + " by " + std::to_string(std::llabs(h)) +
                        " pixels, above the limit of " + std::to_string(kMaxImagePixels) + " pixels; not loaded");
    return false;
}

static unsigned readLe(const std::vector<unsigned char>& bytes, size_t at, int count) {
    unsigned value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + size_t(i)];
    return value;
}

// The bits per pixel of the bitmaps the decoder reads.
static bool bmpBitsDecoded(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Where the pixels of a BMP picture end: its pixel data offset, then each row
// padded to 4 bytes. 0 for other files and for headers whose fields the
// decoder refuses itself (no pixels, more than kMaxImagePixels, compression,
// unknown bits per pixel); computed only then, so it cannot overflow.
static uint64_t bmpPixelsEnd(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 30 || bytes[0] != 'B' || bytes[1] != 'M') return 0;
    int w = 0, h = 0;
    long long pixels = 0;
    if (!declaredPixels(bytes, w, h, pixels) || pixels <= 0 || pixels > kMaxImagePixels) return 0;
    const bool infoHeader = bytes.size() >= 34 && readLe(bytes, 14, 4) >= 40;
    // Compressed pixels (run-length, JPEG, PNG) are refused by the decoder;
    // colour masks (3) sit over uncompressed ones.
    if (infoHeader && readLe(bytes, 30, 4) != 0 && readLe(bytes, 30, 4) != 3) return 0;
    const unsigned bits = readLe(bytes, infoHeader ? 28 : 24, 2);
    if (!bmpBitsDecoded(bits)) return 0;
    const uint64_t rowBytes = (uint64_t(w) * bits + 31) / 32 * 4;
    return uint64_t(readLe(bytes, 10, 4)) + rowBytes * uint64_t(std::llabs(h));
}

// Refuses a BMP picture whose pixels run past the end of the file. The
// decoder reads missing bytes as zeros: it would make the whole picture from
// a file cut short (seconds for millions of pixels from a few bytes), the
// missing part silently black.
static bool bmpDataFitsFile(const std::string& path, const std::vector<unsigned char>& bytes, Problems& problems) {
    const uint64_t end = bmpPixelsEnd(bytes);
    if (end <= bytes.size()) return true;
    problems.push_back("image \"" + path + "\" is damaged: its pixels end at byte " + std::to_string(end) +
                        ", past the file's " + std::to_string(bytes.size()) + " bytes; not loaded");
    return false;
}

static bool isPng(const std::vector<unsigned char>& bytes) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

// A PNG chunk is 4 bytes of length, 4 of type, the data and 4 of checksum.
static size_t chunkLength(const unsigned char* chunk) {
    return (size_t(chunk[0]) << 24) | (size_t(chunk[1]) << 16) | (size_t(chunk[2]) << 8) | chunk[3];
}

// Refuses a PNG whose image-data chunk claims more bytes than the file holds.
// The decoder reserves the claimed size (up to 2 GB) before it finds the data
// missing, and could never decode the picture anyway. Other files, and PNGs
// whose chunks all fit, are left to the decoding.
static bool pngDataFitsFile(const std::string& path, const std::vector<unsigned char>& bytes, Problems& problems) {
    if (!isPng(bytes)) return true;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const unsigned char* chunk = &bytes[at];
        const size_t length = chunkLength(chunk);
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0 && at + 12 + length > bytes.size()) {
            problems.push_back("image \"" + path + "\" is damaged: its image data claims " + std::to_string(length) +
                                " bytes, more than the file holds; not loaded");
            return false;
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;
}

// Drops a PNG's empty image-data chunks. They add nothing to the picture, and
// an empty first one made the decoder copy into a buffer it had not made yet.
// Everything from IEND on, or from a chunk running past the end, is kept.
static void dropEmptyPngData(std::vector<unsigned char>& bytes) {
    if (!isPng(bytes)) return;
    size_t at = 8, kept = 8;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = &bytes[at];
        const size_t next = at + 12 + chunkLength(chunk);
        if (next > bytes.size() || std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        if (next != at + 12 || std::memcmp(chunk + 4, "IDAT", 4) != 0) {
            std::memmove(&bytes[kept], chunk, next - at);
            kept += next - at;
        }
        at = next;
    }
    std::memmove(&bytes[kept], &bytes[at], bytes.size() - at);
    bytes.resize(kept + bytes.size() - at);
}

void DecodedImage::Free::operator()(unsigned char* pixels) const { stbi_image_free(pixels); }

// Swaps row r with row rows - 1 - r, so row 0 becomes the bottom row.
static void flipRows(unsigned char* pixels, size_t rowBytes, int rows) {
    std::vector<unsigned char> row(rowBytes);
    for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = pixels + size_t(top) * rowBytes;
        unsigned char* b = pixels + size_t(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

DecodedImage decodeImage(const std::string& path) {
    DecodedImage image;
    std::vector<unsigned char> bytes;
    if (!readImageFile(path, bytes, image.problems) || !withinPixelLimit(path, bytes, image.problems) ||
        !pngDataFitsFile(path, bytes, image.problems) || !bmpDataFitsFile(path, bytes, image.problems))
        return image;
    dropEmptyPngData(bytes);
    // Decoded top row first and turned upside down here: the decoder's own
    // flip is a switch shared by everything on the thread (a setting for one
    // thread outlives the call and overrides the program-wide one), and
    // pictures are decoded on several threads.
    stbi_set_flip_vertically_on_load_thread(0);
    int w = 0, h = 0, channels = 0;
    image.pixels.reset(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 0));
    // A header declaring no rows or no columns can still decode to a
    // picture of no pixels; it fails like an image that does not decode.
    const bool noPixels = image.pixels && (w <= 0 || h <= 0);
    if (noPixels) image.pixels.reset();
    if (!image.pixels) {
        // Kept per thread by the decoder; left from an earlier call when it
        // decoded a picture of no pixels.
        const char* reason = noPixels ? nullptr : stbi_failure_reason();
        image.problems.push_back(
            notLoaded(path, std::string("not a picture the decoder reads (") + (reason ? reason : "no pixels") + ")"));
        return image;
    }
    image.width = w;
    image.height = h;
    image.channels = channels;
    flipRows(image.pixels.get(), size_t(w) * size_t(channels), h);
    return image;
}

bool TextureSource::loadImage(const std::string& path) { return loadDecoded(path, decodeImage(path)); }

bool TextureSource::loadDecoded(const std::string& path, const DecodedImage& image) {
    for (const std::string& problem : image.problems) ContentReport::note(problem);
    if (!image.pixels) return false;
    width = image.width;
    height = image.height;
    const int channels = image.channels;
    GLenum format = channels == 1 ? GL_RED : channels == 3 ? GL_RGB : channels == 4 ? GL_RGBA : 0;
    // Without a GL context (a tool reading content) the image is decoded only.
    if (format == 0) noteNotLoaded(path, "pictures of grey and alpha (2 channels) are not supported");
    bool ok = format != 0 && glfwGetCurrentContext() != nullptr;
    ok = ok && fitsDriver(path, sheetLayout(width, height, columns, rows, std::numeric_limits<int>::max()));
    if (ok) upload(image.pixels.get(), width, height, format);
    return ok;
}

static void setTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
}

// Whether no pixel of a tightly packed picture of `format` is translucent.
static bool opaquePixels(const unsigned char* pixels, int w, int h, unsigned int format) {
    if (format != GL_RGBA) return true;  // red or RGB: alpha 1
    const size_t count = size_t(w) * size_t(h);
    unsigned char lowest = 255;
    for (size_t i = 0; i < count; ++i) lowest &= pixels[i * 4 + 3];
    return lowest == 255;
}

void TextureSource::upload(const unsigned char* pixels, int w, int h, unsigned int format) {
    width = w;
    height = h;
    opaque = opaquePixels(pixels, w, h, format);
    GLint maxLayers = 1;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    const SheetLayout layout = sheetLayout(w, h, columns, rows, maxLayers);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    setTextureParameters();
    // Decoded rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, layout.cellWidth, layout.cellHeight,
                   layout.layers);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, w);
    for (int layer = 0; layer < layout.layers; ++layer) {
        int skipPixels = 0, skipRows = 0;
        cellOrigin(layout, h, layer, skipPixels, skipRows);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, layout.cellWidth, layout.cellHeight,
                        1, format, GL_UNSIGNED_BYTE, pixels);
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

std::unique_ptr<Asset> makeDefaultTexture(AssetLibrary& library) {
    auto texture = std::make_unique<TextureSource>(&library, 1, 1);
    texture->loadImage("./bin/content/textures/default.png");
    return texture;
}
