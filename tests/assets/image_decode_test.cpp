// Every kept fuzz input of the pictures (the seed corpus and every input that
// once failed), decoded as a texture's picture as it stands and with its PNG
// checksums made to match (as the fuzzer hands it on): each is decoded, every
// byte of it used, or refused with its file's name and a reason. Every kind
// of picture the decoder reads is refused before decoding when it declares
// more pixels than the limit or its size cannot be read. This program also
// runs under valgrind's memcheck (test.sh), which reports a pixel the decoder
// made from memory nobody wrote, as the sanitizers cannot.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                          void (*free_hook)(const volatile void*));
#endif

namespace {

std::vector<fs::path> keptPictureInputs() {
    std::vector<fs::path> files;
    for (const char* folder : {"tools/fuzz/corpus/image", "tests/fuzz/regressions/image"})
        for (const auto& entry : fs::directory_iterator(fs::path(TB_SOURCE_DIR) / folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Memcheck reports a byte nobody wrote only where the byte is used; handing
// all of them to the system is such a use.
void useEveryByte(const DecodedImage& image) {
    const int out = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(out, 0);
    const size_t size = size_t(image.width) * image.height * image.channels;
    EXPECT_EQ(::write(out, image.pixels.get(), size), ssize_t(size));
    ::close(out);
}

TEST(ImageDecode, EveryKeptPictureInputDecodesOrIsRefusedWithAReason) {
    const std::vector<fs::path> inputs = keptPictureInputs();
    ASSERT_GE(inputs.size(), 10u);
    support::TempFolder folder("tb_image_inputs_");
    const std::string path = (folder.path / "input.bin").string();
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        // The first two bytes are the fuzz target's columns and rows.
        std::string bytes = support::readFile(input).substr(2);
        for (bool mended : {false, true}) {
            if (mended) support::mendPngChecksums(bytes);
            const DecodedImage image = support::decodePicture(path, bytes);
            if (image.pixels) {
                EXPECT_GT(image.width, 0);
                EXPECT_GT(image.height, 0);
                useEveryByte(image);
                continue;
            }
            ASSERT_EQ(image.problems.size(), 1u);
            const std::string& problem = image.problems[0];
            EXPECT_EQ(problem.find("image \"" + path + "\" "), 0u) << problem;
            EXPECT_EQ(problem.find("()"), std::string::npos) << problem;
        }
    }
}

}  // namespace

namespace {

// The largest block the program asks for while `watched` runs; 0 where it
// cannot be watched (a build without the address sanitizer, whose allocator
// calls a hook on every block).
#if defined(__SANITIZE_ADDRESS__)
std::atomic<bool> watching{false};
std::atomic<size_t> largestBlock{0};
void noteBlock(const volatile void*, size_t size) {
    if (!watching) return;
    size_t seen = largestBlock;
    while (size > seen && !largestBlock.compare_exchange_weak(seen, size)) {
    }
}
void noteFree(const volatile void*) {}
#endif

template <typename Run>
size_t largestBlockDuring(Run watched) {
#if defined(__SANITIZE_ADDRESS__)
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(noteBlock, noteFree) != 0;
    EXPECT_TRUE(hooked);
    largestBlock = 0;
    watching = true;
    watched();
    watching = false;
    return largestBlock;
#else
    watched();
    return 0;
#endif
}

// A picture declaring `w` x `h` pixels, of a kind the decoder reads, with
// pixel data for a few rows at most.
struct SizedPicture {
    std::string kind;
    std::string (*make)(int w, int h);
};

std::string pngOf(int w, int h, int depth, int colourType, bool interlaced = false) {
    std::vector<std::string> chunks = {support::pngHeader(w, h, depth, colourType, interlaced)};
    if (colourType == 3) chunks.push_back(support::pngChunk("PLTE", std::string("\0\0\0\xFF\xFF\xFF", 6)));
    chunks.push_back(support::pngData(std::string(1, '\0') + std::string(64, '\1')));
    return support::pngFile(chunks);
}

std::string bmpOf(int w, int h, int bits, unsigned headerSize = 40) {
    support::BmpFields fields;
    fields.headerSize = headerSize;
    fields.width = w;
    fields.height = h;
    fields.bits = bits;
    if (bits <= 8) fields.palette = std::string(4 * 2, '\0');
    fields.pixels = std::string(64, '\1');
    return support::bmpFile(fields);
}

const SizedPicture sizedPictures[] = {
    {"PNG grey", [](int w, int h) { return pngOf(w, h, 8, 0); }},
    {"PNG RGB", [](int w, int h) { return pngOf(w, h, 8, 2); }},
    {"PNG palette, 8 bits", [](int w, int h) { return pngOf(w, h, 8, 3); }},
    {"PNG palette, 1 bit", [](int w, int h) { return pngOf(w, h, 1, 3); }},
    {"PNG grey and alpha", [](int w, int h) { return pngOf(w, h, 8, 4); }},
    {"PNG RGBA", [](int w, int h) { return pngOf(w, h, 8, 6); }},
    {"PNG RGBA, 16 bits", [](int w, int h) { return pngOf(w, h, 16, 6); }},
    {"PNG palette, interlaced", [](int w, int h) { return pngOf(w, h, 8, 3, true); }},
    {"BMP, 8 bits", [](int w, int h) { return bmpOf(w, h, 8); }},
    {"BMP, 24 bits", [](int w, int h) { return bmpOf(w, h, 24); }},
    {"BMP, 32 bits, top row first", [](int w, int h) { return bmpOf(w, -h, 32); }},
    {"BMP, OS/2 header", [](int w, int h) { return bmpOf(w, h, 24, 12); }},
};

// A palette picture of 9,764,872 x 58 pixels in 91 bytes: the decoder's own
// reading of its header failed (it counts four bytes a palette pixel), so the
// limit let it through, and the decoder, given it as greyscale, asked for
// 566 MB before finding its data short. Each kind of picture over the limit,
// by its width, its height or both, the 2^24 + 1 columns past the decoder's
// own largest side among them, is refused with its size, and nothing near
// its size is asked for.
TEST(ImageDecode, EveryKindOfPictureOverThePixelLimitIsRefusedWithItsSizeBeforeDecoding) {
    const std::pair<int, int> sizes[] = {{9764872, 58}, {4097, 2048}, {2048, 4097}, {(1 << 24) + 1, 1}, {65535, 65535}};
    support::TempFolder folder("tb_pixel_limit_");
    const std::string path = (folder.path / "large.pic").string();
    for (const SizedPicture& picture : sizedPictures) {
        for (const auto& [w, h] : sizes) {
            if (picture.kind == "BMP, OS/2 header" && w > 65535) continue;  // its sizes are 16 bits
            SCOPED_TRACE(picture.kind + ", " + std::to_string(w) + " x " + std::to_string(h));
            DecodedImage image;
            const size_t largest = largestBlockDuring([&] { image = support::decodePicture(path, picture.make(w, h)); });
            EXPECT_FALSE(image.pixels);
            EXPECT_EQ(support::problemsOf(image), "image \"" + path + "\" is " + std::to_string(w) + " by " +
                                                      std::to_string(h) + " pixels, above the limit of " +
                                                      std::to_string(kMaxImagePixels) + " pixels; not loaded");
            EXPECT_LT(largest, size_t(1) << 20);
        }
    }
    // The kept fuzz input, as the picture was found.
    const std::string kept = support::readFile(fs::path(TB_SOURCE_DIR) / "tests/fuzz/regressions/image/png_palette_9764872_by_58.bin");
    const DecodedImage image = support::decodePicture(path, kept.substr(2));
    EXPECT_EQ(support::problemsOf(image), "image \"" + path + "\" is 9764872 by 58 pixels, above the limit of " +
                                              std::to_string(kMaxImagePixels) + " pixels; not loaded");
}

// A picture whose size cannot be read is refused before decoding too, named
// with the reason: a PNG whose first chunk is not its header, or whose header
// is not 13 bytes, and a bitmap whose header the decoder does not read.
TEST(ImageDecode, APictureWhoseSizeCannotBeReadIsRefusedBeforeDecoding) {
    const std::string data = support::pngData(std::string(1, '\0') + std::string(2, '\1'));
    const std::string header = support::pngHeader(2, 1, 8, 0);
    std::string shortHeader = support::pngChunk("IHDR", header.substr(8, 12));
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    const Case cases[] = {
        {"a comment before the header", support::pngFile({support::pngChunk("tEXt", "a\0b"), header, data}),
         "its size cannot be read: its first chunk is \"tEXt\", not its header, \"IHDR\""},
        {"no header", support::pngFile({data}),
         "its size cannot be read: its first chunk is \"IDAT\", not its header, \"IHDR\""},
        {"a header of 12 bytes", support::pngFile({shortHeader, data}),
         "its size cannot be read: its header, \"IHDR\", holds 12 bytes, not 13"},
        {"an Apple chunk, then no header", support::pngFile({support::pngChunk("CgBI", "abcd"), data}),
         "its size cannot be read: its first chunk is \"IDAT\", not its header, \"IHDR\""},
        {"a bitmap header of 64 bytes", bmpOf(2, 2, 24, 64), "not a picture the decoder reads (unknown image type)"},
    };
    support::TempFolder folder("tb_no_size_");
    const std::string path = (folder.path / "sizeless.pic").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedImage image = support::decodePicture(path, c.bytes);
        EXPECT_FALSE(image.pixels);
        EXPECT_EQ(support::problemsOf(image), "image \"" + path + "\" not loaded: " + c.why);
    }
    // The same header first, and after an Apple chunk, is read.
    for (const std::vector<std::string>& chunks : {std::vector<std::string>{header, data},
                                                   std::vector<std::string>{support::pngChunk("CgBI", "abcd"), header, data}}) {
        std::vector<unsigned char> bytes;
        const std::string file = support::pngFile(chunks);
        bytes.assign(file.begin(), file.end());
        DeclaredSize size;
        EXPECT_EQ(declaredSize(bytes, size), "");
        EXPECT_EQ(size.width, 2);
        EXPECT_EQ(size.height, 1);
        EXPECT_EQ(size.pixels, 2);
    }
}

}  // namespace
