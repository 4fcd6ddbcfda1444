// Image decoding and texture-array upload of texture assets.
#include "assets/asset_texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <vector>
#include <rapidjson/document.h>

#include "assets/content_report.h"
#include "assets/json_read.h"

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
    asset->loadImage(jsonString(object, "Path", ""));
    return asset;
}

void TextureSource::unload() {
    if (texture != 0) glDeleteTextures(1, &texture);
    texture = 0;
}

bool textureFitsLimit(const SheetLayout& layout, int maxSize) {
    return layout.cellWidth <= maxSize && layout.cellHeight <= maxSize;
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

// Refuses, before decoding, an image whose header declares more pixels than
// kMaxImagePixels: a few bytes of header could otherwise make the decoder
// claim gigabytes. A header the decoder cannot read is left to the decoding.
static bool withinPixelLimit(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path.c_str(), &w, &h, &channels)) return true;
    if (static_cast<long long>(w) * h <= kMaxImagePixels) return true;
    ContentReport::note("image \"" + path + "\" is " + std::to_string(w) + " by " + std::to_string(h) +
                        " pixels, above the limit of " + std::to_string(kMaxImagePixels) + " pixels; not loaded");
    return false;
}

// The chunks of a PNG as the decoder will read them. A chunk is 4 bytes of
// length, 4 of type, the data and 4 of checksum.
struct PngScan {
    bool png = false;          // the file starts with the PNG signature
    bool overrun = false;      // an image-data chunk claims more bytes than the file holds
    long long claimed = 0;     // what that chunk claims
    bool emptyData = false;    // an image-data chunk holds no bytes
};

static PngScan scanPng(std::ifstream& in, long long size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngScan scan;
    unsigned char head[8] = {};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head), 8) || std::memcmp(head, kSignature, 8) != 0) return scan;
    scan.png = true;
    for (long long at = 8; at + 8 <= size;) {
        unsigned char chunk[8] = {};
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
        const long long length = (static_cast<long long>(chunk[0]) << 24) | (chunk[1] << 16) | (chunk[2] << 8) | chunk[3];
        const bool data = std::memcmp(chunk + 4, "IDAT", 4) == 0;
        if (data && at + 12 + length > size) {
            scan.overrun = true;
            scan.claimed = length;
            break;
        }
        scan.emptyData = scan.emptyData || (data && length == 0);
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    return scan;
}

// The file's bytes without its empty image-data chunks. They add nothing to
// the picture, and an empty first one makes the decoder copy into a buffer it
// has not made yet. Everything from IEND on, or from a chunk that runs past
// the end, is kept as it stands.
static std::vector<unsigned char> withoutEmptyPngData(std::ifstream& in, long long size) {
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.clear();
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    std::vector<unsigned char> kept(bytes.begin(), bytes.begin() + 8);
    size_t at = 8;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = &bytes[at];
        const size_t length = (size_t(chunk[0]) << 24) | (size_t(chunk[1]) << 16) | (size_t(chunk[2]) << 8) | chunk[3];
        const size_t next = at + 12 + length;
        if (next > bytes.size() || std::memcmp(chunk + 4, "IEND", 4) == 0) break;
        if (length != 0 || std::memcmp(chunk + 4, "IDAT", 4) != 0) kept.insert(kept.end(), chunk, chunk + 12 + length);
        at = next;
    }
    kept.insert(kept.end(), bytes.begin() + static_cast<long>(at), bytes.end());
    return kept;
}

// Decodes the image at path, upside down for GL. A PNG whose image-data
// chunk claims more bytes than the file holds is refused with a note: the
// decoder would reserve the claimed size (up to 2 GB) before finding the data
// missing, and could never decode the picture anyway.
static unsigned char* decodeImage(const std::string& path, int& w, int& h, int& channels) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const long long size = in ? static_cast<long long>(in.tellg()) : 0;
    const PngScan scan = scanPng(in, size);
    if (scan.overrun) {
        ContentReport::note("image \"" + path + "\" is damaged: its image data claims " + std::to_string(scan.claimed) +
                            " bytes, more than the file holds; not loaded");
        return nullptr;
    }
    stbi_set_flip_vertically_on_load(1);
    if (!scan.emptyData || size > std::numeric_limits<int>::max()) return stbi_load(path.c_str(), &w, &h, &channels, 0);
    const std::vector<unsigned char> bytes = withoutEmptyPngData(in, size);
    return stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 0);
}

bool TextureSource::loadImage(const std::string& path) {
    if (!withinPixelLimit(path)) return false;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = decodeImage(path, w, h, channels);
    if (!pixels) return false;
    width = w;
    height = h;
    GLenum format = channels == 1 ? GL_RED : channels == 3 ? GL_RGB : channels == 4 ? GL_RGBA : 0;
    // Without a GL context (a tool reading content) the image is decoded only.
    bool ok = format != 0 && glfwGetCurrentContext() != nullptr;
    ok = ok && fitsDriver(path, sheetLayout(w, h, columns, rows, std::numeric_limits<int>::max()));
    if (ok) upload(pixels, w, h, format);
    stbi_image_free(pixels);
    return ok;
}

static void setTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
}

void TextureSource::upload(const unsigned char* pixels, int w, int h, unsigned int format) {
    width = w;
    height = h;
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
