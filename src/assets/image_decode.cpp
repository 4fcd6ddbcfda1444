// Reading and decoding texture pictures; see image_decode.h.
#include "assets/image_decode.h"

#include <stb_image.h>

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "assets/bmp_file.h"
#include "assets/png_chunks.h"
#include "platform/content_file.h"

namespace {

using Problems = std::vector<std::string>;

// Notes a refusal ("is damaged: ...") with the file's
// name; false when there is one.
bool passes(const std::string& path, const std::string& refusal, Problems& problems) {
    if (refusal.empty()) return true;
    problems.push_back("image \"" + path + "\" " + refusal + "; not loaded");
    return false;
}

// The whole file, read once: the decoder then works from memory. Read from
// the file, a truncated image made it call the system once per missing byte,
// seconds for a few hundred bytes declaring a large picture. Only a regular
// file of at most kImageFileLimit bytes is read (far below what the decoder
// can address); anything else is noted and gives false.
bool readImageFile(const std::string& path, std::vector<unsigned char>& bytes, Problems& problems) {
    const FileProblem problem = readContentFile(path, kImageFileLimit, bytes);
    if (problem || bytes.empty()) {
        if (!path.empty()) problems.push_back(notLoaded(path, problem ? problem.text() : "the file is empty"));
        return false;
    }
    return true;
}

// The decoder's reason for not decoding, never empty. It keeps one per
// thread, left from an earlier call when it decoded a picture of no pixels.
std::string decoderReason(bool noPixels) {
    if (noPixels) return "no pixels";
    const char* reason = stbi_failure_reason();
    return reason && *reason ? reason : "no reason given";
}

// Refuses, before decoding, an image whose size cannot be read or whose
// header declares more pixels than kMaxImagePixels: a few bytes of header
// could otherwise make the decoder claim gigabytes.
bool withinPixelLimit(const std::string& path, const std::vector<unsigned char>& bytes, Problems& problems) {
    DeclaredSize size;
    const std::string unreadable = declaredSize(bytes, size);
    if (!unreadable.empty()) {
        problems.push_back(notLoaded(path, unreadable));
        return false;
    }
    if (size.pixels <= kMaxImagePixels) return true;
    return passes(path,
                  "is " + std::to_string(size.width) + " by " + std::to_string(std::llabs(size.height)) +
                      " pixels, above the limit of " + std::to_string(kMaxImagePixels) + " pixels",
                  problems);
}

// Colours a palette picture of `pixels` pixels that the decoder made of its
// indices (one channel); false, the pixels dropped and the problem noted,
// when an index lies past the palette.
bool colourPalette(const std::string& path, const PngPalette& palette, size_t pixels, DecodedImage& image) {
    assert(image.channels == 1);
    std::unique_ptr<unsigned char, DecodedImage::Free> coloured(
        static_cast<unsigned char*>(std::malloc(pixels * size_t(palette.channels()))));
    const std::string refusal = coloured ? colourPngPalette(palette, image.pixels.get(), pixels, coloured.get())
                                         : "is too large to colour: out of memory";
    image.pixels = std::move(coloured);
    image.channels = palette.channels();
    if (passes(path, refusal, image.problems)) return true;
    image.pixels.reset();
    image.channels = 0;
    return false;
}

// Swaps row r with row rows - 1 - r, so row 0 becomes the bottom row.
void flipRows(unsigned char* pixels, size_t rowBytes, int rows) {
    std::vector<unsigned char> row(rowBytes);
    for (int top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = pixels + size_t(top) * rowBytes;
        unsigned char* b = pixels + size_t(bottom) * rowBytes;
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

}  // namespace

std::string notLoaded(const std::string& path, const std::string& why) {
    return "image \"" + path + "\" not loaded: " + why;
}

// The decoder allocates with malloc (its default), as the palette colouring
// does.
void DecodedImage::Free::operator()(unsigned char* pixels) const { std::free(pixels); }

std::string declaredSize(const std::vector<unsigned char>& bytes, DeclaredSize& size) {
    if (isPng(bytes)) {
        uint32_t width = 0, height = 0;
        const std::string unreadable = pngDeclaredSize(bytes, width, height);
        if (!unreadable.empty()) return "its size cannot be read: " + unreadable;
        // Two 32-bit sides multiply within 64 unsigned bits; a product past
        // what the count holds is over any limit anyway.
        const unsigned long long pixels = static_cast<unsigned long long>(width) * height;
        size = {width, height, static_cast<long long>(std::min<unsigned long long>(pixels, LLONG_MAX))};
        return "";
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels))
        return "not a picture the decoder reads (" + decoderReason(false) + ")";
    size = {width, height, static_cast<long long>(width) * std::llabs(height)};
    return "";
}

DecodedImage decodeImage(const std::string& path) {
    DecodedImage image;
    std::vector<unsigned char> bytes;
    PngPalette palette;
    // The size is judged last: a file whose chunks or headers do not hold
    // together is told as damaged, not by a size read from them.
    if (!readImageFile(path, bytes, image.problems) || !passes(path, preparePng(bytes, palette), image.problems) ||
        !passes(path, bmpRefusal(bytes), image.problems) || !withinPixelLimit(path, bytes, image.problems))
        return image;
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
        image.problems.push_back(notLoaded(path, "not a picture the decoder reads (" + decoderReason(noPixels) + ")"));
        return image;
    }
    image.channels = channels;
    if (!palette.rgba.empty() && !colourPalette(path, palette, size_t(w) * size_t(h), image)) return image;
    image.width = w;
    image.height = h;
    flipRows(image.pixels.get(), size_t(w) * size_t(image.channels), h);
    return image;
}
