// Reading and decoding the picture file of a texture: PNG and BMP only.
//
// Invariants: a picture that is not decoded comes with at least one problem,
// naming its file and why, never an empty reason; only an empty path, which
// names no file, comes with none (the texture's reading notes a "Path" that
// is not a string). A decoded picture holds width x height x channels bytes,
// flipped so row 0 is the bottom, each of them made from the file: a file
// that would make the decoder read past what it holds (a chunk or pixels past
// its end, a palette entry it does not hold) is refused before or after
// decoding, and so is one whose size cannot be read or lies above
// kMaxImagePixels, before the decoder sees it. No GL and no report is
// touched, so any thread may decode.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The most pixels an image file may declare (4096 x 2048; a 3840 x 2160
// picture fits): twenty-five times the largest picture of the game, and small
// enough that decoding one stays within a quarter of a gigabyte and a second
// or so, whatever its header claims.
constexpr long long kMaxImagePixels = 1LL << 23;

// A picture decoded (flipped so row 0 is the bottom), or why it was not: the
// problems found on the way, in order, for the loader to note.
struct DecodedImage {
    struct Free {
        void operator()(unsigned char* pixels) const;
    };
    std::vector<std::string> problems;
    std::unique_ptr<unsigned char, Free> pixels;  // null when not decoded
    int width = 0;
    int height = 0;
    int channels = 0;
};

// The problem of a picture at `path` not loaded for `why`:
// image "<path>" not loaded: <why>
std::string notLoaded(const std::string& path, const std::string& why);

// Reads and decodes the picture at `path` with every check of a texture's
// loading before the upload. Safe on any thread.
DecodedImage decodeImage(const std::string& path);

// The size a picture's header declares: a PNG's read from its header chunk
// (png_chunks.h), any other picture's by the decoder's own reading of its
// header. `pixels` is width x |height| (a top-down bitmap declares a negative
// height).
struct DeclaredSize {
    long long width = 0;
    long long height = 0;
    long long pixels = 0;
};
// Reads the size `bytes` declare into `size`. Returns why it cannot be read,
// as what follows "not loaded: " in a problem line, or an empty string.
std::string declaredSize(const std::vector<unsigned char>& bytes, DeclaredSize& size);
