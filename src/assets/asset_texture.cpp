// Texture assets: pictures decoded (image_decode.h) and uploaded as texture
// arrays.
#include "assets/asset_texture.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>
#include <rapidjson/document.h>

#include "assets/content_report.h"
#include "assets/json_read.h"
#include "assets/texture_batch_decode.h"
#include "platform/content_path.h"

SheetLayout sheetLayout(int width, int height, int columns, int rows, int maxLayers) {
    SheetLayout layout;
    // The whole-image fallback still keeps the cell at least 1 by 1 for a zero or negative size.
    layout.cellWidth = std::max(width, 1);
    layout.cellHeight = std::max(height, 1);
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // With fewer than 2 columns the rows are ignored: columns 1 and rows 4 still give one layer of
    // the whole image.
    if (columns < 2) return layout;
    // For example, 256 x 128 with 4 columns and 2 rows gives 64 x 64 cells and 8 layers. A width
    // of 3 with 4 columns gives a cell width of 0 and falls back to one whole-image layer.
    const int cw = width / columns, ch = height / rows;
    if (cw <= 0 || ch <= 0) return layout;
    layout.cellWidth = cw;
    layout.cellHeight = ch;
    layout.columns = columns;
    // The product is taken in long long so that large column and row counts cannot overflow int
    // before the clamp.
    const long long cells = static_cast<long long>(columns) * rows;
    // Cells past maxLayers are dropped, so a sheet larger than the driver's layer limit loses its
    // last cells.
    layout.layers = static_cast<int>(std::clamp<long long>(cells, 1, std::max(maxLayers, 1)));
    return layout;
}

void cellOrigin(const SheetLayout& layout, int height, int layer, int& skipPixels, int& skipRows) {
    // Decoded rows run bottom first, so layer 0 takes the top-left cell. With 64 x 64 cells, 4
    // columns and height 128, layer 0 skips 0 pixels and 64 rows, and layer 5 skips 64 pixels and
    // 0 rows.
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
    // Uses a picture decoded ahead for this object when there is one. Otherwise the file is
    // decoded here, on this thread.
    if (const std::optional<DecodedImage> ahead = TextureBatchDecode::take(object))
        asset->loadDecoded(path, *ahead);
    else
        asset->loadImage(path);
    // The asset is returned even when loading failed. Its texture then stays 0.
    return asset;
}

void TextureSource::unload() {
    // The check and the reset to 0 make a second unload do nothing.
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
    // A size of zero or less, as when the query does not answer, is treated as fitting.
    if (maxSize <= 0 || textureFitsLimit(layout, maxSize)) return true;
    ContentReport::note("image \"" + path + "\" needs a texture of " + std::to_string(layout.cellWidth) + " by " +
                        std::to_string(layout.cellHeight) + " pixels, above this driver's limit of " +
                        std::to_string(maxSize) + "; not loaded");
    return false;
}

bool TextureSource::loadImage(const std::string& path) { return loadDecoded(path, decodeImage(path)); }

bool TextureSource::loadDecoded(const std::string& path, const DecodedImage& image) {
    for (const std::string& problem : image.problems) ContentReport::note(problem);
    // Without pixels the earlier width and height are left untouched.
    if (!image.pixels) return false;
    width = image.width;
    height = image.height;
    const int channels = image.channels;
    GLenum format = channels == 1 ? GL_RED : channels == 3 ? GL_RGB : channels == 4 ? GL_RGBA : 0;
    // Without a GL context (a tool reading content) the image is decoded only.
    if (format == 0) ContentReport::note(notLoaded(path, "pictures of grey and alpha (2 channels) are not supported"));
    // Without a current GL context the picture is dropped after decoding, and no note is made.
    bool ok = format != 0 && glfwGetCurrentContext() != nullptr;
    // The layer limit is unbounded here because only the cell sides are compared with the driver's
    // size.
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

// Whether no pixel of a tightly packed picture of `format` is translucent,
// and whether some pixel is partly clear (alpha neither 0 nor 255).
static void alphaOfPixels(const unsigned char* pixels, int w, int h, unsigned int format, bool& opaque,
                          bool& partlyClear) {
    opaque = true;
    partlyClear = false;
    if (format != GL_RGBA) return;  // red or RGB: alpha 1
    // The count is computed in size_t so that width times height cannot overflow int.
    const size_t count = size_t(w) * size_t(h);
    unsigned char lowest = 255;
    bool partly = false;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char a = pixels[i * 4 + 3];
        // AND-ing every alpha gives 255 only when each of them is 255.
        lowest &= a;
        partly |= a != 0 && a != 255;
    }
    opaque = lowest == 255;
    partlyClear = partly;
}

void TextureSource::upload(const unsigned char* pixels, int w, int h, unsigned int format) {
    width = w;
    height = h;
    alphaOfPixels(pixels, w, h, format, opaque, partlyClear);
    GLint maxLayers = 1;
    // Uses the driver's layer limit, so a sheet is cut to at most that many layers.
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &maxLayers);
    const SheetLayout layout = sheetLayout(w, h, columns, rows, maxLayers);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    setTextureParameters();
    // Decoded rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is always RGBA8. Red or RGB sources are expanded on upload, with alpha 1 and, for
    // red, green and blue 0.
    glTexStorage3D(GL_TEXTURE_2D_ARRAY, 1, GL_RGBA8, layout.cellWidth, layout.cellHeight,
                   layout.layers);
    // Setting the row length to the full picture width lets each cell be read as a sub-rectangle.
    // The skips from cellOrigin choose the cell, while the pixels pointer stays at the picture's
    // start.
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
    // Resets the row length and skips to their defaults so that later uploads read whole,
    // unskipped pictures.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

std::unique_ptr<Asset> makeDefaultTexture(AssetLibrary& library) {
    // A failed load still returns the asset, whose texture is then 0.
    auto texture = std::make_unique<TextureSource>(&library, 1, 1);
    texture->loadImage(contentPath("textures/default.png"));
    return texture;
}
