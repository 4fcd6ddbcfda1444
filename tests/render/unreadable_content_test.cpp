// Every content loader given what is not a regular file of its size: /dev/zero,
// a FIFO without a writer, a folder and a file one byte over the kind's limit.
// Each returns at once (an alarm ends the test program if a loader blocks or
// reads without end), loads nothing, and its message names the file and why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "assets/asset_library.h"
#include "assets/asset_texture.h"
#include "assets/tilemap_data.h"
#include "game/options.h"
#include "platform/content_file.h"
#include "platform/sound_decoder.h"
#include "reflection/scene_loader.h"
#include "render/effects_gl.h"
#include "render/shader_program.h"
#include "render/text_renderer.h"

namespace {

struct Loader {
    const char* kind;
    long long limit;
    std::function<bool(const std::string& path)> load;
    bool printsReason = true;  // false: the kind answers with a result code only
};

std::vector<Loader> loaders() {
    return {
        {"batch", kJsonFileLimit,
         [](const std::string& path) {
             AssetLibrary library;
             return library.loadBatch(ASSET_DEBUG, path);
         }},
        {"tile map", kJsonFileLimit,
         [](const std::string& path) {
             AssetLibrary library;
             rapidjson::Document entry;
             entry.SetObject();
             entry.AddMember("Path", rapidjson::Value(path.c_str(), entry.GetAllocator()), entry.GetAllocator());
             TilemapData map(&library);
             return map.load(entry);
         }},
        {"scene or prefab", kJsonFileLimit,
         [](const std::string& path) {
             rapidjson::Document document;
             return parseSceneFile(path, document);
         }},
        {"texture", kImageFileLimit,
         [](const std::string& path) {
             TextureSource texture(nullptr);
             return texture.loadImage(path);
         }},
        {"sound", kSoundFileLimit,
         [](const std::string& path) {
             std::unique_ptr<SoundDecoder> decoder;
             const SoundResult result = openSoundDecoder(path, &decoder);
             EXPECT_EQ(result, SOUND_ERR_FILE_REFUSED);
             SoundPcm pcm;
             EXPECT_EQ(decodeSoundFile(path, &pcm), SOUND_ERR_FILE_REFUSED);
             return result == SOUND_OK;
         },
         false},
        {"shader", kShaderFileLimit,
         [](const std::string& path) {
             unsigned int program = 0;
             buildShaderProgram(program, path.c_str(), "./bin/content/shaders/textShader.frag");
             glDeleteProgram(program);
             return false;  // told by the message: a read source would not name the file
         }},
        {"font", kFontFileLimit,
         [](const std::string& path) {
             TextRenderer renderer(textProgram());
             renderer.loadFont(path, 20, 1);
             return !renderer.glyphs.empty();
         }},
        {"options", kOptionsFileLimit,
         [](const std::string& path) { return readOptionFields(path) != OptionFields{}; }},
    };
}

class UnreadableContent : public testing::Test {
protected:
    void SetUp() override {
        resetProcessState();
        dir = testing::TempDir() + "unreadable_" + std::to_string(::getpid());
        ::mkdir(dir.c_str(), 0755);
        folder = dir + "/a folder.json";
        fifo = dir + "/fifo.json";
        ::mkdir(folder.c_str(), 0755);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    }
    void TearDown() override {
        std::remove(fifo.c_str());
        ::rmdir(folder.c_str());
        ::rmdir(dir.c_str());
        resetProcessState();
    }

    // A sparse file one byte over `limit`: no disk space, but its size counts.
    std::string oversized(long long limit) {
        const std::string path = dir + "/oversized_" + std::to_string(limit);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file) {
            EXPECT_EQ(::ftruncate(::fileno(file), limit + 1), 0);
            std::fclose(file);
        }
        return path;
    }

    std::string dir, folder, fifo;
};

TEST_F(UnreadableContent, EveryLoaderRefusesWhatIsNotARegularFileOfItsSizeAndNamesIt) {
    EFFECTS_GL_OR_SKIP();
    for (const Loader& loader : loaders()) {
        const std::string big = oversized(loader.limit);
        const std::pair<std::string, std::string> cases[] = {
            {"/dev/zero", "not a regular file"},
            {fifo, "not a regular file"},
            {folder, "not a regular file"},
            {big, "larger than the limit of " + std::to_string(loader.limit) + " bytes"},
        };
        for (const auto& [path, reason] : cases) {
            SCOPED_TRACE(std::string(loader.kind) + " from " + path);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            ::alarm(60);  // a loader that blocks or never stops reading ends the program here
            const bool loaded = loader.load(path);
            ::alarm(0);
            const std::string output =
                testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
            EXPECT_FALSE(loaded);
            if (loader.printsReason) {
                EXPECT_NE(output.find(path), std::string::npos) << output;
                EXPECT_NE(output.find(reason), std::string::npos) << output;
            }
        }
        std::remove(big.c_str());
    }
}

}  // namespace
