// Every kept fuzz input of the pictures (the seed corpus and every input that
// once failed), decoded as a texture's picture as it stands and with its PNG
// checksums made to match (as the fuzzer hands it on): each is decoded, every
// byte of it used, or refused with its file's name and a reason. This program
// also runs under valgrind's memcheck (test.sh), which reports a pixel the
// decoder made from memory nobody wrote, as the sanitizers cannot.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/temp_folder.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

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
