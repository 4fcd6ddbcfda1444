// The default texture and sound failing to load: the one report names the
// default's own file, not the batch element whose lookup first made it.
#include "audio_test_rig.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "assets/asset_texture.h"

namespace {

namespace fs = std::filesystem;

using DefaultAssetTest = AudioRig;

// Splits on '\n' and keeps each line containing `what`; a last line with no newline is checked
// too. For example, "a x\nb\nx" with "x" gives {"a x", "x"}, and empty text gives none.
std::vector<std::string> linesWith(const std::string& text, const std::string& what) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(what) != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

TEST_F(DefaultAssetTest, AFailingDefaultIsReportedOnceUnderItsOwnFile) {
    struct Case {
        const char* name;
        AssetType kind;
        const char* file;    // the default's file under the working folder
        bool present;        // false: missing; true: holds bytes that do not decode
        const char* batch;   // element 0 names a file that does not exist either
    } cases[] = {
        {"texture, missing", ASSET_TEXTURE, "bin/content/textures/default.png", false,
         R"([{"ID": "UIMove", "Path": "no/such/picture.png"}, {"ID": "other", "Path": "no/such/other.png"}])"},
        {"texture, undecodable", ASSET_TEXTURE, "bin/content/textures/default.png", true,
         R"([{"ID": "UIMove", "Path": "no/such/picture.png"}])"},
        {"sound, missing", ASSET_SOUND, "bin/content/audio/default.ogg", false,
         R"([{"ID": "UIMove", "path": "no/such/sound.ogg"}, {"ID": "other", "path": "no/such/other.ogg"}])"},
        {"sound, undecodable", ASSET_SOUND, "bin/content/audio/default.ogg", true,
         R"([{"ID": "UIMove", "path": "no/such/sound.ogg"}])"},
    };
    const fs::path previous = fs::current_path();
    // The process id in the folder name keeps concurrent runs apart.
    const fs::path work = fs::path(testing::TempDir()) / ("defaults_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the folder for each case stops one case's default file from reaching the next.
        fs::remove_all(work);
        fs::create_directories(work / "bin/content/textures");
        fs::create_directories(work / "bin/content/audio");
        if (c.present) std::ofstream(work / c.file) << "these bytes are no picture and no sound";
        std::ofstream(work / "batch.json") << c.batch;
        // The default's file is looked up under the working folder, so the test moves into `work`
        // before loading.
        fs::current_path(work);
        {
            AssetLibrary lib;
            lib.setSoundSystem(library.soundSystem());  // the rig's device makes the clips
            lib.setDefaultMaker(ASSET_TEXTURE, makeDefaultTexture);
            lib.setDefaultMaker(ASSET_SOUND, makeDefaultSound);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            lib.loadBatch(c.kind, "batch.json");
            // Asking for an ID not in the batch requests the default once more, so the single
            // report must hold across repeated requests, not just the first.
            lib.get(c.kind, "not in the batch");
            testing::internal::GetCapturedStdout();
            const std::string err = testing::internal::GetCapturedStderr();
            const std::vector<std::string> lines = linesWith(err, c.file);
            ASSERT_EQ(lines.size(), 1u) << err;
            EXPECT_EQ(lines[0].find("element"), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find("not loaded"), std::string::npos) << lines[0];
            // Defaults and assets are cleared while the rig's sound system still exists, in the
            // same order as the rig's `TearDown`.
            lib.defaults = {};
            for (auto& kind : lib.assets) kind.clear();
        }
        // The working folder is restored before the next case and before `work` is removed.
        fs::current_path(previous);
    }
    fs::remove_all(work);
}

}  // namespace
