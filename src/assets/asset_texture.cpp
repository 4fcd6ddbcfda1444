// Image decoding and texture-array upload of texture assets.
#include "assets/asset_texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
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

// Refuses a PNG whose image-data chunk claims more bytes than the file holds.
// The decoder reserves the claimed size (up to 2 GB) before it finds the data
// missing, and could never decode the picture anyway. Other files, and PNGs
// whose chunks all fit, are left to the decoding.
static bool pngDataFitsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const long long size = in ? static_cast<long long>(in.tellg()) : 0;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char head[8] = {};
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head), 8) || std::memcmp(head, kSignature, 8) != 0) return true;
    for (long long at = 8; at + 8 <= size;) {
        unsigned char chunk[8] = {};
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return true;
        const long long length = (static_cast<long long>(chunk[0]) << 24) | (chunk[1] << 16) | (chunk[2] << 8) | chunk[3];
        const bool data = std::memcmp(chunk + 4, "IDAT", 4) == 0;
        if (data && at + 12 + length > size) {
            ContentReport::note("image \"" + path + "\" is damaged: its image data claims " + std::to_string(length) +
                                " bytes, more than the file holds; not loaded");
            return false;
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return true;
}

bool TextureSource::loadImage(const std::string& path) {
    if (!withinPixelLimit(path) || !pngDataFitsFile(path)) return false;
    stbi_set_flip_vertically_on_load(1);
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 0);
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
