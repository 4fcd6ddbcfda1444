// Texture assets: one GL 2D array texture made from an image file, RGBA8,
// repeat wrapping, nearest filtering, no mipmaps. A sprite sheet of X columns
// and Y rows becomes one layer per cell, layer 0 the top-left cell, running
// left to right and then down; anything else is one layer of the whole image.
//
// Invariants: `texture` is 0 until an image was uploaded (a missing file, an
// unsupported channel count or a size above the driver's limit leaves it 0);
// uploads never read outside the decoded pixels, whatever the columns and rows
// say. Batch keys are read with the shared readers (json_read.h), so a key of
// the wrong type is noted like in every other kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/asset.h"
#include "assets/image_decode.h"

// How an image is cut into layers.
struct SheetLayout {
    int cellWidth = 1;
    int cellHeight = 1;
    int columns = 1;  // cells per row of the picture
    int layers = 1;
};

// The layers of a w x h image cut into `columns` x `rows` cells: columns below
// 2 (or a cell of size 0) give one layer of the whole image; rows below 1 count
// as 1; the layer count is clamped to `maxLayers`.
SheetLayout sheetLayout(int width, int height, int columns, int rows, int maxLayers);
// Unpack skips (pixels, rows) of `layer` in an image of `height` decoded
// bottom row first.
void cellOrigin(const SheetLayout& layout, int height, int layer, int& skipPixels, int& skipRows);

// Whether the texture of that layout fits a driver whose largest texture side
// is `maxSize` pixels.
bool textureFitsLimit(const SheetLayout& layout, int maxSize);

class TextureSource : public Asset {
public:
    explicit TextureSource(AssetLibrary* library, int columns = 1, int rows = 1);

    std::unique_ptr<Asset> create(const rapidjson::Value& object,
                                  AssetLibrary* library) const override;
    void unload() override;

    // Decodes the image (flipped so row 0 is the bottom) and uploads it.
    // False when the file declares more than kMaxImagePixels (noted as a
    // content problem, nothing decoded), cannot be decoded, has two channels,
    // needs a texture above the driver's size limit (noted as a content
    // problem), or when no GL context is current (the image is then only
    // decoded).
    bool loadImage(const std::string& path);
    // The same from a picture decoded before: notes its problems, then uploads.
    bool loadDecoded(const std::string& path, const DecodedImage& image);
    // Makes the texture array from tightly packed pixels of `format`
    // (GL_RED, GL_RGB or GL_RGBA).
    void upload(const unsigned char* pixels, int w, int h, unsigned int format);

    uint32_t texture = 0;
    // Set by `upload`: no texel of the picture has an alpha below 255.
    bool opaque = false;
    // Set by `upload`: some texel's alpha lies strictly between 0 and 255
    // (anti-aliased edges, glows, mist), so it blends with what is behind.
    bool partlyClear = false;
    int32_t columns = 1;
    int32_t rows = 1;
    int32_t width = 1;
    int32_t height = 1;
};

// The default texture asset: the content folder's textures/default.png, one cell.
std::unique_ptr<Asset> makeDefaultTexture(AssetLibrary& library);
