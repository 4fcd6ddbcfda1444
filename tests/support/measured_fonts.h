// The renderer's four fonts measured without GL, for tests that lay text out
// or find it where it is drawn without a context. The fonts are read once per
// process from the repository's content folder (whatever folder a test works
// in) and stay, as the renderer's own fonts do; a MeasuredFonts puts them in
// getRenderer() for its life and gives back the fonts the renderer had.
#pragma once

#include <array>

class TextRenderer;

namespace support {

class MeasuredFonts {
public:
    MeasuredFonts();
    ~MeasuredFonts();
    MeasuredFonts(const MeasuredFonts&) = delete;
    MeasuredFonts& operator=(const MeasuredFonts&) = delete;

private:
    std::array<TextRenderer*, 4> previous;
};

}  // namespace support
