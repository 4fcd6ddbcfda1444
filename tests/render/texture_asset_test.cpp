// Texture assets on a real context: sheets cut into layers, channel counts,
// batch keys of the wrong type, failed images; the texture registry built from
// a batch; shader program messages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <rapidjson/document.h>
#include <stb_image.h>
#include <vector>

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "assets/asset_texture.h"
#include "assets/content_report.h"
#include "assets/texture_batch_decode.h"
#include "render/gl_context.h"
#include "render/opengl_renderer.h"
#include "render/shader_program.h"
#include "render/texture_registry.h"

namespace {

struct Size {
    int w, h, layers;
};

Size textureSize(GLuint texture) {
    Size s{};
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_WIDTH, &s.w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_HEIGHT, &s.h);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_DEPTH, &s.layers);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return s;
}

// All layers, RGBA bytes, bottom row of each layer first.
std::vector<unsigned char> texels(GLuint texture) {
    Size s = textureSize(texture);
    std::vector<unsigned char> out(size_t(s.w) * s.h * s.layers * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture, 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(out.size()), out.data());
    return out;
}

// A w x h picture whose pixel (x, y from the top) holds (x, y, channel marker).
std::vector<unsigned char> gradient(int w, int h, int channels) {
    std::vector<unsigned char> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) p.push_back(c == 0 ? x : c == 1 ? y : 200 + c);
    return p;
}

std::unique_ptr<Asset> createFrom(const std::string& json) {
    rapidjson::Document d;
    d.Parse(json.c_str());
    TextureSource prototype(nullptr);
    return prototype.create(d, nullptr);
}

class TextureAsset : public ::testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        GL_CONTEXT_OR_SKIP();
    }
    void TearDown() override {
        removeTestImages();
        resetProcessState();
    }
};

TEST_F(TextureAsset, SheetCellsBecomeLayersTopLeftFirst) {
    auto pixels = gradient(64, 32, 4);
    std::string path = writeTestImage("sheet", 64, 32, pixels.data());
    auto asset = createFrom("{\"Path\":\"" + path + "\",\"X\":4,\"Y\":2}");
    auto* t = static_cast<TextureSource*>(asset.get());
    ASSERT_NE(t->texture, 0u);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 32);
    Size s = textureSize(t->texture);
    EXPECT_EQ(s.w, 16);
    EXPECT_EQ(s.h, 16);
    EXPECT_EQ(s.layers, 8);
    auto data = texels(t->texture);
    // Top-left texel of a layer: texel (0, 15) of the layer (rows bottom first).
    auto topLeft = [&](int layer) {
        size_t i = ((size_t(layer) * 16 + 15) * 16) * 4;
        return std::pair<int, int>(data[i], data[i + 1]);
    };
    EXPECT_EQ(topLeft(0), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(topLeft(3), (std::pair<int, int>(48, 0)));
    EXPECT_EQ(topLeft(4), (std::pair<int, int>(0, 16)));
    EXPECT_EQ(topLeft(7), (std::pair<int, int>(48, 16)));
    GLint unpack = -1;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpack);
    EXPECT_EQ(unpack, 0);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &unpack);
    EXPECT_EQ(unpack, 0);
}

TEST_F(TextureAsset, OneLayerOfTheWholeImageWithoutColumns) {
    auto pixels = gradient(10, 6, 4);
    std::string path = writeTestImage("plain", 10, 6, pixels.data());
    const char* entries[] = {
        "\"X\":1,\"Y\":3",      // rows ignored
        "\"X\":\"4\",\"Y\":2",  // a string is no column count
        "\"X\":0,\"Y\":0",
        "\"X\":20,\"Y\":2",  // cells of width 0
    };
    for (const char* keys : entries) {
        auto asset = createFrom("{\"Path\":\"" + path + "\"," + keys + "}");
        auto* t = static_cast<TextureSource*>(asset.get());
        Size s = textureSize(t->texture);
        EXPECT_EQ(s.w, 10) << keys;
        EXPECT_EQ(s.h, 6) << keys;
        EXPECT_EQ(s.layers, 1) << keys;
    }
}

TEST_F(TextureAsset, ChannelCountsBecomeRgba) {
    struct Case {
        int channels;
        bool loads;
        unsigned char g, b, a;
    };
    // Pixel (3, 0) from the top: channel 0 = 3, channel 1 = 0, then markers.
    const Case cases[] = {{1, true, 0, 0, 255}, {3, true, 0, 202, 255}, {4, true, 0, 202, 203},
                          {2, false, 0, 0, 0}};
    for (const Case& c : cases) {
        auto pixels = gradient(5, 3, c.channels);
        std::string path = writeTestImage("c" + std::to_string(c.channels), 5, 3, pixels.data(), c.channels);
        TextureSource t(nullptr);
        EXPECT_EQ(t.loadImage(path), c.loads) << c.channels;
        EXPECT_EQ(t.width, 5) << c.channels;
        EXPECT_EQ(t.height, 3) << c.channels;
        if (!c.loads) {
            EXPECT_EQ(t.texture, 0u);
            continue;
        }
        auto data = texels(t.texture);
        size_t i = (size_t(2) * 5 + 3) * 4;  // bottom-first row 2 is the top row
        EXPECT_EQ(data[i], 3) << c.channels;
        EXPECT_EQ(data[i + 1], c.g) << c.channels;
        EXPECT_EQ(data[i + 2], c.b) << c.channels;
        EXPECT_EQ(data[i + 3], c.a) << c.channels;
        t.unload();
        EXPECT_EQ(t.texture, 0u);
    }
}

TEST_F(TextureAsset, MissingImageLeavesTextureZero) {
    auto asset = createFrom("{\"Path\":\"/nonexistent/none.png\",\"X\":2}");
    auto* t = static_cast<TextureSource*>(asset.get());
    EXPECT_EQ(t->texture, 0u);
    EXPECT_EQ(t->columns, 2);
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->height, 1);
}

// Keys of the wrong type get the one-line diagnostic every other kind gives.
TEST_F(TextureAsset, WrongKeyTypesAreNoted) {
    auto pixels = gradient(4, 4, 4);
    std::string path = writeTestImage("keys", 4, 4, pixels.data());
    testing::internal::CaptureStderr();
    {
        ContentReport report("entry");
        auto asset = createFrom("{\"Path\":\"" + path + "\",\"X\":\"4\",\"Y\":2.0}");
        EXPECT_NE(static_cast<TextureSource*>(asset.get())->texture, 0u);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "entry: \"X\" is not a 32-bit integer; \"Y\" is not a 32-bit integer\n");
    testing::internal::CaptureStderr();
    {
        ContentReport report("entry");
        createFrom("{\"Path\":7}");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "entry: \"Path\" is not a string\n");
}

// An image above the driver's size limit once got an index and drew black. It
// is refused with a message naming it and falls back like a failed image; a
// sheet whose cells fit is still loaded.
TEST_F(TextureAsset, ImagesAboveTheDriversLimitAreRefused) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    std::vector<unsigned char> pixels(size_t(maxSize + 2) * 4, 255);
    std::string wide = writeTestImage("wide", maxSize + 2, 1, pixels.data());
    std::string tall = writeTestImage("tall", 1, maxSize + 2, pixels.data());
    for (const std::string& path : {wide, tall}) {
        TextureSource t(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(t.loadImage(path));
        const std::string out = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find(path), std::string::npos) << out;
        EXPECT_NE(out.find("limit of " + std::to_string(maxSize)), std::string::npos) << out;
        EXPECT_EQ(t.texture, 0u);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    TextureSource sheet(nullptr, 2, 1);
    EXPECT_TRUE(sheet.loadImage(wide));
    EXPECT_EQ(textureSize(sheet.texture).w, maxSize / 2 + 1);
    EXPECT_EQ(textureSize(sheet.texture).layers, 2);
    sheet.unload();
    EXPECT_TRUE(textureFitsLimit(sheetLayout(100, 50, 1, 1, 1), 100));
    EXPECT_FALSE(textureFitsLimit(sheetLayout(100, 50, 1, 1, 1), 99));
}

// A bitmap declaring w x h pixels of 24 bits, followed by `dataBytes` bytes
// of pixel data.
static std::string writeBmp(const std::string& name, int w, int h, size_t dataBytes = 64) {
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    auto le32 = [](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    std::string bytes = "BM";
    le32(bytes, uint32_t(54 + dataBytes));
    le32(bytes, 0);
    le32(bytes, 54);   // pixel data offset
    le32(bytes, 40);   // info header size
    le32(bytes, uint32_t(w));
    le32(bytes, uint32_t(h));
    bytes += std::string("\x01\0\x18\0", 4);  // 1 plane, 24 bits
    bytes += std::string(24, '\0');              // no compression, sizes, resolution, palette
    for (size_t i = 0; i < dataBytes; ++i) bytes.push_back(char(0x40 + i % 64));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A 45-byte GIF once made the decoder claim 4.7 GB. An image declaring more
// than the pixel limit (a bitmap's header here) is refused before decoding, with a message naming it,
// and keeps the failed image's size; an image within the limit is decoded.
TEST(TexturePixelLimit, ImagesDeclaringTooManyPixelsAreRefusedBeforeDecoding) {
    struct Case {
        int w, h;
        bool refused;
    };
    const Case cases[] = {
        {65535, 8000, true},
        {4097, 2048, true},  // one column above the limit
        {4097, -2048, true},  // the same drawn top row first
        {2048, 4097, true},
        {40197, 778, true},
        {64, 32, false},
    };
    const std::string limit = "above the limit of " + std::to_string(kMaxImagePixels) + " pixels";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        std::vector<unsigned char> pixels;
        const std::string header = "tb_header_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".bmp";
        const std::string path = c.refused ? writeBmp(header, c.w, c.h)
                                           : writeTestImage("limit", c.w, c.h, (pixels = gradient(c.w, c.h, 4)).data());
        TextureSource t(nullptr);
        testing::internal::CaptureStderr();
        const bool loaded = t.loadImage(path);
        const std::string out = testing::internal::GetCapturedStderr();
        if (c.refused) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(out.find("\"" + path + "\" is " + std::to_string(c.w) + " by " + std::to_string(std::abs(c.h))),
                      std::string::npos) << out;
            EXPECT_NE(out.find(limit), std::string::npos) << out;
            EXPECT_EQ(t.width, 1);
            EXPECT_EQ(t.height, 1);
            std::filesystem::remove(path);
        } else {
            EXPECT_EQ(out.find("limit"), std::string::npos) << out;
            EXPECT_EQ(t.width, c.w);
            EXPECT_EQ(t.height, c.h);
            t.unload();
        }
    }
    removeTestImages();
}

// A 189-byte PNG whose image data claimed 2 GB once made the decoder reserve
// that much before finding the data missing. Such a file is refused before
// decoding, with a message naming it; the same picture intact still loads.
TEST(TexturePixelLimit, APngWhoseDataOverrunsTheFileIsRefusedBeforeDecoding) {
    const std::vector<unsigned char> pixels = gradient(16, 8, 4);
    const std::string path = writeTestImage("overrun", 16, 8, pixels.data());
    TextureSource intact(nullptr);
    EXPECT_EQ(intact.loadImage(path), glfwGetCurrentContext() != nullptr);
    EXPECT_EQ(intact.width, 16);
    intact.unload();

    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    const char claimed[4] = {0x7A, 0x00, 0x71, char(0xDE)};  // 2,046,849,502 bytes
    bytes.replace(idat - 4, 4, claimed, 4);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    TextureSource damaged(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(damaged.loadImage(path));
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("\"" + path + "\" is damaged: its chunk \"IDAT\" claims 2046849502 bytes"), std::string::npos)
        << out;
    EXPECT_EQ(damaged.width, 1);
    removeTestImages();
}

// An image-data chunk may hold no bytes. An empty first one once made the
// decoder copy into a buffer it had not made yet (undefined behaviour the
// sanitizer build stops on). Empty chunks before, between and after the real
// data leave the picture exactly as it is.
TEST_F(TextureAsset, EmptyImageDataChunksLeaveThePictureAsItIs) {
    const std::vector<unsigned char> pixels = gradient(12, 5, 4);
    const std::string path = writeTestImage("empty_data", 12, 5, pixels.data());
    TextureSource intact(nullptr);
    ASSERT_TRUE(intact.loadImage(path));
    const std::vector<unsigned char> expected = texels(intact.texture);
    intact.unload();

    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t idat = bytes.find("IDAT") - 4;
    const std::string empty("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12);  // length 0, type, checksum
    const size_t iend = bytes.find("IEND") - 4;
    bytes.insert(iend, empty);
    bytes.insert(idat, empty + empty);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    TextureSource padded(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(padded.loadImage(path));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(padded.width, 12);
    EXPECT_EQ(padded.height, 5);
    EXPECT_EQ(texels(padded.texture), expected);
    padded.unload();
}

// A header declaring no rows once decoded to a picture of no pixels, which
// the sheet split and the upload then read past. It fails like an image that
// does not decode; the same bitmap with rows loads.
TEST(TexturePixelLimit, AnImageOfNoPixelsFailsLikeOneThatDoesNotDecode) {
    const std::string empty = writeBmp("tb_no_rows.bmp", 13, 0);
    TextureSource t(nullptr, 4, 2);
    EXPECT_FALSE(t.loadImage(empty));
    EXPECT_EQ(t.width, 1);
    EXPECT_EQ(t.height, 1);
    const std::string rows = writeBmp("tb_rows.bmp", 4, 2);
    TextureSource r(nullptr);
    EXPECT_EQ(r.loadImage(rows), glfwGetCurrentContext() != nullptr);
    EXPECT_EQ(r.width, 4);
    EXPECT_EQ(r.height, 2);
    r.unload();
    std::filesystem::remove(empty);
    std::filesystem::remove(rows);
}

// The bytes of a kept fuzz input of the image target, without the two bytes
// of columns and rows in front.
static std::string imageFuzzInput(const std::string& file) {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/" + file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.size() < 2 ? "" : bytes.substr(2);
}

// The decoder reads PNG and BMP alone; the format comes from the bytes, so
// a file of any other format is not loaded whatever its name, with a message
// naming it. A run-length HDR picture cut short (50 bytes) once hung the
// decoder for ever; a GIF was decoded; a 54-byte bitmap of negative width and
// 9,496 bits per pixel overflowed the size check's product.
TEST(TextureDecoding, OtherFormatsAndAbsurdHeadersAreNotLoadedWithTheFilesName) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    struct Case {
        const char* input;
        const char* name;
    };
    const Case cases[] = {
        {"tests/fuzz/regressions/image/hdr_rle_cut_short_1_by_16.bin", "tb_cut.png"},
        {"tests/fuzz/regressions/image/bmp_negative_width_9496_bits.bin", "tb_wide.bmp"},
        {"tools/fuzz/corpus/image/img_gif.bin", "tb_gif.png"},
        {"tools/fuzz/corpus/image/img_tga.bin", "tb_tga.tga"},
        {"tools/fuzz/corpus/image/img_jpg.bin", "tb_jpeg.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string bytes = imageFuzzInput(c.input);
        ASSERT_GT(bytes.size(), 20u);
        const std::string path = folder + "/" + c.name;
        std::ofstream(path, std::ios::binary) << bytes;
        const DecodedImage image = decodeImage(path);
        EXPECT_FALSE(image.pixels);
        ASSERT_EQ(image.problems.size(), 1u);
        EXPECT_NE(image.problems[0].find("\"" + path + "\" not loaded"), std::string::npos) << image.problems[0];
        EXPECT_EQ(image.problems[0].find("()"), std::string::npos) << image.problems[0];
        std::filesystem::remove(path);
    }
    EXPECT_EQ(imageFuzzInput("tests/fuzz/regressions/image/hdr_rle_cut_short_1_by_16.bin").size(), 50u);
    EXPECT_EQ(imageFuzzInput("tests/fuzz/regressions/image/bmp_negative_width_9496_bits.bin").size(), 54u);
}

// A PNG or BMP picture cut short anywhere is refused with a message naming
// it and the reason, never decoded to a picture whose missing part was
// filled in.
TEST(TextureDecoding, APictureCutShortIsRefusedNeverFilledIn) {
    const std::vector<unsigned char> pixels = gradient(7, 5, 3);
    // Bitmap rows of 21 bytes padded to 24, bottom row first or (a negative
    // height) top row first.
    const std::string files[] = {writeTestImage("cut", 7, 5, pixels.data(), 3), writeBmp("tb_cut.bmp", 7, 5, 5 * 24),
                                 writeBmp("tb_cut_top_down.bmp", 7, -5, 5 * 24)};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const DecodedImage whole = decodeImage(file);
        ASSERT_TRUE(whole.pixels);
        ASSERT_EQ(whole.width, 7);
        ASSERT_EQ(whole.height, 5);
        const std::vector<unsigned char> expected(whole.pixels.get(), whole.pixels.get() + 7 * 5 * 3);
        std::string bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string path = file + ".cut";
        int refused = 0;
        for (size_t length = 1; length < bytes.size(); ++length) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, length);
            const DecodedImage image = decodeImage(path);
            if (!image.pixels) {
                ++refused;
                ASSERT_FALSE(image.problems.empty()) << length;
                EXPECT_NE(image.problems[0].find("\"" + path + "\""), std::string::npos) << image.problems[0];
                // Every refusal gives its reason.
                EXPECT_EQ(image.problems[0].find("()"), std::string::npos) << length << ": " << image.problems[0];
                continue;
            }
            ASSERT_EQ(image.width * image.height * image.channels, 7 * 5 * 3) << length;
            EXPECT_EQ(std::vector<unsigned char>(image.pixels.get(), image.pixels.get() + 7 * 5 * 3), expected)
                << "cut to " << length << " of " << bytes.size() << " bytes";
        }
        // Every cut is refused, a PNG's in its end marker too (after every pixel).
        EXPECT_EQ(refused, static_cast<int>(bytes.size()) - 1);
        std::filesystem::remove(path);
    }
    std::filesystem::remove(files[1]);
    std::filesystem::remove(files[2]);
    removeTestImages();
}

TEST(TextureBatchOrder, IdsInFileOrderFirstOccurrenceOnly) {
    std::string path = (std::filesystem::temp_directory_path() / "tb_render_order.json").string();
    std::ofstream(path) << R"([{"ID":"zeta"}, 3, "x", {"ID":"alpha"}, {"ID":5}, {"ID":"zeta"}, {"ID":"mid"}])";
    EXPECT_EQ(batchOrder(path), (std::vector<std::string>{"zeta", "alpha", "", "mid"}));
    std::ofstream(path) << R"({"ID":"zeta"})";
    EXPECT_TRUE(batchOrder(path).empty());
    // 200,000 levels deep: once a stack overflow in the recursive parser.
    std::ofstream(path) << std::string(200000, '[') << std::string(200000, ']');
    testing::internal::CaptureStderr();
    EXPECT_TRUE(batchOrder(path).empty());
    testing::internal::GetCapturedStderr();
    std::filesystem::remove(path);
    EXPECT_TRUE(batchOrder(path).empty());
}

TEST_F(TextureAsset, RegistryFollowsTheBatchAndSkipsFailedImages) {
    auto pixels = gradient(4, 4, 4);
    std::string good = writeTestImage("good", 4, 4, pixels.data());
    std::string batch = (std::filesystem::path(good).parent_path() / "batch.json").string();
    std::ofstream(batch) << "[{\"ID\":\"zeta\",\"Path\":\"" << good << "\"},"
                         << "{\"ID\":\"broken\",\"Path\":\"/nonexistent.png\"},"
                         << "{\"ID\":\"alpha\",\"Path\":\"" << good << "\",\"X\":2,\"Y\":2},"
                         << "{\"ID\":\"mid\",\"Path\":\"" << good << "\"},"
                         << "{\"ID\":\"zeta\",\"Path\":\"/nonexistent.png\"}]";
    AssetLibrary library;
    OpenGLRenderer renderer;
    renderer.textureBatchFile = batch;
    testing::internal::CaptureStdout();
    renderer.init(library);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(renderer.getTextureID("zeta"), 0u);
    EXPECT_EQ(renderer.getTextureID("alpha"), 1u);
    EXPECT_EQ(renderer.getTextureID("mid"), 2u);
    EXPECT_EQ(renderer.textureIDs.count("broken"), 0u);
    EXPECT_EQ(renderer.getTextureID("broken"), 0u);
    EXPECT_EQ(renderer.textureArrays.size(), 3u);
    const std::string notLoaded = "!!!!!!!!!! Texture 'broken' not loaded !!!!!!!!!!!\n";
    size_t at = out.find(notLoaded);
    EXPECT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.find(notLoaded, at + 1), std::string::npos);
    // One 2D view of layer 0 per texture, keyed by index + 1.
    ASSERT_EQ(renderer.textureViews.size(), 3u);
    EXPECT_EQ(renderer.textureViews.begin()->first, 1u);
    EXPECT_EQ(renderer.textureViews.rbegin()->first, 3u);
    GLint w = 0, target = 0;
    glGetTextureLevelParameteriv(renderer.textureViews[2], 0, GL_TEXTURE_WIDTH, &w);
    glGetTextureParameteriv(renderer.textureViews[2], GL_TEXTURE_TARGET, &target);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(target, GL_TEXTURE_2D);
    // Presets and scripts reach the same indices through the library.
    EXPECT_EQ(library.textureIndex("mid"), 2u);
}

// A texture batch decodes its pictures on worker threads, yet loads exactly as
// one picture after the other would: the same assets with the same pixels, the
// same IDs in the same order, and the same diagnostic lines in element order,
// whatever order the decoding ends in (a large picture comes first, so the
// quick failures after it finish decoding before it does).
TEST_F(TextureAsset, ABatchLoadsAndReportsAsOnePictureAfterTheOther) {
    const auto large = gradient(512, 512, 4);
    const auto small = gradient(8, 8, 4);
    const auto greyAlpha = gradient(4, 4, 2);
    const std::string big = writeTestImage("batch_big", 512, 512, large.data());
    const std::string good = writeTestImage("batch_good", 8, 8, small.data());
    const std::string twoChannels = writeTestImage("batch_grey_alpha", 4, 4, greyAlpha.data(), 2);
    const std::filesystem::path folder = std::filesystem::path(good).parent_path();
    const std::string garbage = (folder / "batch_garbage.png").string();
    std::ofstream(garbage, std::ios::binary) << "this is not a picture at all";
    std::string truncatedBytes;
    {
        std::ifstream in(big, std::ios::binary);
        truncatedBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string truncated = (folder / "batch_truncated.png").string();
    std::ofstream(truncated, std::ios::binary) << truncatedBytes.substr(0, truncatedBytes.size() / 2);
    const std::string missing = (folder / "batch_missing.png").string();
    const std::string elements[] = {
        R"({"ID":"big","Path":")" + big + R"(","X":"4"})",
        R"({"ID":"missing","Path":")" + missing + R"("})",
        R"({"ID":"garbage","Path":")" + garbage + R"("})",
        R"({"ID":"truncated","Path":")" + truncated + R"(","Y":2.5})",
        R"({"ID":"grey","Path":")" + twoChannels + R"("})",
        R"({"ID":"sheet","Path":")" + good + R"(","X":2,"Y":2})",
        R"({"ID":"no path","Path":7})",
        R"({"ID":"good","Path":")" + good + R"("})",
    };
    std::string json = "[";
    for (const std::string& element : elements) json += (json.size() > 1 ? "," : "") + element;
    json += "]";
    const std::string batch = (folder / "decode_batch.json").string();
    std::ofstream(batch) << json;

    // One picture after the other: each element made on this thread alone,
    // under the subject the batch gives it.
    rapidjson::Document d;
    d.Parse(json.c_str());
    ASSERT_TRUE(d.IsArray());
    std::vector<std::unique_ptr<Asset>> expected;
    testing::internal::CaptureStderr();
    for (rapidjson::SizeType i = 0; i < d.Size(); ++i) {
        ContentReport report(batch + ", element " + std::to_string(i) + " (\"" + d[i]["ID"].GetString() + "\")");
        expected.push_back(TextureSource(nullptr).create(d[i], nullptr));
    }
    const std::string expectedLines = testing::internal::GetCapturedStderr();
    for (const char* problem : {"not a 32-bit integer", "No such file", "not a picture the decoder reads",
                                "2 channels", "\"Path\" is not a string"})
        EXPECT_NE(expectedLines.find(problem), std::string::npos) << expectedLines;

    // Decoded from the library's own reading of the file, and from a decoding
    // started on the file before (as the game starts it before its window).
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "started early" : "started by the library");
        if (early) {
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            TextureBatchDecode::startEarly(batch);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        }
        AssetLibrary library;
        library.setDefaultMaker(ASSET_TEXTURE, [](AssetLibrary& lib) { return std::make_unique<TextureSource>(&lib); });
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(library.loadBatch(ASSET_TEXTURE, batch));
        const std::string lines = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(lines, expectedLines);

        EXPECT_EQ(library.loadOrder(ASSET_TEXTURE),
                  (std::vector<std::string>{"big", "missing", "garbage", "truncated", "grey", "sheet", "no path", "good"}));
        for (rapidjson::SizeType i = 0; i < d.Size(); ++i) {
            const std::string id = d[i]["ID"].GetString();
            SCOPED_TRACE(id);
            const auto* want = static_cast<const TextureSource*>(expected[i].get());
            const auto* got = static_cast<const TextureSource*>(library.get(ASSET_TEXTURE, id));
            ASSERT_NE(got, library.getDefault(ASSET_TEXTURE));
            EXPECT_EQ(got->width, want->width);
            EXPECT_EQ(got->height, want->height);
            EXPECT_EQ(got->columns, want->columns);
            EXPECT_EQ(got->rows, want->rows);
            ASSERT_EQ(got->texture != 0, want->texture != 0);
            if (want->texture != 0) {
                EXPECT_EQ(texels(got->texture), texels(want->texture));
            }
        }
        EXPECT_NE(static_cast<const TextureSource*>(library.get(ASSET_TEXTURE, "big"))->texture, 0u);
        EXPECT_NE(static_cast<const TextureSource*>(library.get(ASSET_TEXTURE, "sheet"))->texture, 0u);
        for (auto& [id, asset] : library.getAll(ASSET_TEXTURE)) asset->unload();
    }
    for (auto& asset : expected) asset->unload();
    std::filesystem::remove(garbage);
    std::filesystem::remove(truncated);
    std::filesystem::remove(batch);
}

// Decoding turns the picture upside down for GL without changing the
// decoder's flip switch for the rest of the thread: a picture read with the
// program-wide switch off afterwards (a screenshot) still comes top row first.
TEST_F(TextureAsset, DecodingLeavesTheDecodersFlipSwitchToTheRestOfTheThread) {
    const auto pixels = gradient(2, 3, 4);
    const std::string path = writeTestImage("flip", 2, 3, pixels.data());
    for (int round = 0; round < 2; ++round) {
        const DecodedImage image = decodeImage(path);
        ASSERT_TRUE(image.pixels);
        EXPECT_EQ(image.pixels.get()[1], 2);  // row 0 is the bottom row (y = 2)
        EXPECT_EQ(image.pixels.get()[2 * 2 * 4 + 1], 0);  // the last row is the top row
        stbi_set_flip_vertically_on_load(0);
        int w = 0, h = 0, channels = 0;
        unsigned char* plain = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain[1], 0);  // top row first
        stbi_image_free(plain);
    }
}

// A decoding started early is taken over only by the batch of its own file,
// once: the library's next reading of that file decodes on its own.
TEST_F(TextureAsset, AnEarlyDecodingIsAdoptedOnceAndOnlyForItsOwnFile) {
    const auto small = gradient(6, 3, 4);
    const std::string good = writeTestImage("early", 6, 3, small.data());
    const std::string batch = (std::filesystem::path(good).parent_path() / "early_batch.json").string();
    std::ofstream(batch) << R"([{"ID":"e","Path":")" + good + R"("}])";
    rapidjson::Document d;
    d.Parse((R"({"Path":")" + good + R"("})").c_str());
    TextureBatchDecode::startEarly(batch);
    EXPECT_FALSE(TextureBatchDecode::take(d));  // not live before it is adopted
    EXPECT_EQ(TextureBatchDecode::adoptEarly(batch + ".other"), nullptr);
    {
        std::unique_ptr<TextureBatchDecode> adopted = TextureBatchDecode::adoptEarly(batch);
        ASSERT_NE(adopted, nullptr);
        const std::optional<DecodedImage> picture = TextureBatchDecode::take(d);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, 6);
        EXPECT_FALSE(TextureBatchDecode::take(d));
    }
    EXPECT_EQ(TextureBatchDecode::adoptEarly(batch), nullptr);
    EXPECT_FALSE(TextureBatchDecode::take(d));
    std::filesystem::remove(batch);
}

// Outside a batch, and for values that are not one of the live batch's
// elements, there is no picture decoded ahead; within one, each element's
// picture is handed over once.
TEST_F(TextureAsset, PicturesDecodedAheadAreHandedOverOncePerElement) {
    const auto small = gradient(6, 3, 4);
    const std::string good = writeTestImage("ahead", 6, 3, small.data());
    rapidjson::Document d;
    d.Parse((R"([{"Path":")" + good + R"("}, 5, {"Path":"/nonexistent/none.png"}])").c_str());
    rapidjson::Document other;
    other.Parse(R"({"Path":"x"})");
    EXPECT_FALSE(TextureBatchDecode::take(d[0]));
    {
        TextureBatchDecode ahead(d);
        EXPECT_FALSE(TextureBatchDecode::take(other));
        EXPECT_FALSE(TextureBatchDecode::take(d[1]));
        const std::optional<DecodedImage> first = TextureBatchDecode::take(d[0]);
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->problems.empty());
        ASSERT_TRUE(first->pixels);
        EXPECT_EQ(first->width, 6);
        EXPECT_EQ(first->height, 3);
        EXPECT_EQ(first->channels, 4);
        // Row 0 is the bottom row of the picture: its green is the last row's index.
        EXPECT_EQ(first->pixels.get()[1], 2);
        EXPECT_FALSE(TextureBatchDecode::take(d[0]));
        const std::optional<DecodedImage> third = TextureBatchDecode::take(d[2]);
        ASSERT_TRUE(third);
        EXPECT_FALSE(third->pixels);
        ASSERT_EQ(third->problems.size(), 1u);
        EXPECT_NE(third->problems[0].find("\"/nonexistent/none.png\" not loaded"), std::string::npos);
    }
    EXPECT_FALSE(TextureBatchDecode::take(d[2]));
}

TEST_F(TextureAsset, ShaderProgramsReportSuccessAndMissingFiles) {
    // The main shader picks texture units with a subgroup read.
    EXPECT_TRUE(hasGLExtension("GL_ARB_shader_ballot"));
    EXPECT_FALSE(hasGLExtension("GL_TB_no_such_extension"));
    EXPECT_FALSE(hasGLExtension(""));
    unsigned int program = 0;
    testing::internal::CaptureStdout();
    buildShaderProgram(program, "./bin/content/shaders/mainShader.vert",
                       "./bin/content/shaders/mainShader.frag");
    std::string out = testing::internal::GetCapturedStdout();
    const std::string dashes = "\n -- --------------------------------------------------- -- \n";
    EXPECT_EQ(out, "VERTEX SHADER SUCCESS " + dashes + "FRAGMENT SHADER SUCCESS " + dashes +
                       "PROGRAM PROGRAM SUCCESS " + dashes);
    EXPECT_NE(program, 0u);

    // The fallback for a driver without the extension compiles as cleanly.
    treatGLExtensionAsMissing("GL_ARB_shader_ballot", true);
    EXPECT_FALSE(hasGLExtension("GL_ARB_shader_ballot"));
    treatGLExtensionAsMissing("GL_ARB_shader_ballot", false);
    EXPECT_TRUE(hasGLExtension("GL_ARB_shader_ballot"));
    unsigned int fallback = 0;
    testing::internal::CaptureStdout();
    buildShaderProgram(fallback, "./bin/content/shaders/mainShader.vert",
                       "./bin/content/shaders/mainShader.frag", "#define NO_SHADER_BALLOT 1\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VERTEX SHADER SUCCESS " + dashes +
                                                          "FRAGMENT SHADER SUCCESS " + dashes +
                                                          "PROGRAM PROGRAM SUCCESS " + dashes);
    glDeleteProgram(fallback);

    unsigned int broken = 0;
    testing::internal::CaptureStdout();
    buildShaderProgram(broken, "./bin/content/shaders/mainShader.vert", "./missing.frag");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ \"./missing.frag\": No such file or directory\n"), 0u)
        << out;
    EXPECT_NE(out.find("ERROR::SHADER_COMPILATION_ERROR of type: VERTEX\n"), std::string::npos);
    EXPECT_NE(out.find("ERROR::SHADER_COMPILATION_ERROR of type: FRAGMENT\n"), std::string::npos);
    EXPECT_NE(out.find("ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM\n"), std::string::npos);
    EXPECT_NE(broken, 0u);
    glDeleteProgram(program);
    glDeleteProgram(broken);
}

}  // namespace
