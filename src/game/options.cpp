// Reading, applying and writing the options file.
#include "game/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "game/save_folder.h"
#include "platform/content_file.h"
#include "platform/content_path.h"
#include "platform/window_record.h"
#include "audio/audio_manager.h"
#include "reflection/atomic_file.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"

std::string optionsFilePath() { return getSaveFolder() + contentPath("options.txt"); }

std::vector<int> readOptionNumbers(const std::string& path) {
    std::vector<int> numbers;
    std::string text;
    const FileProblem problem = readContentFile(path, kOptionsFileLimit, text);
    // No file yet is the first start; anything else that cannot be read is told.
    if (problem && !(problem.kind == FileProblem::CannotOpen && problem.error == ENOENT))
        std::fprintf(stderr, "Could not read the options file '%s': %s; the settings stay as they are\n", path.c_str(),
                     problem.text().c_str());
    std::istringstream in(text);
    int n = 0;
    while (in && in >> n) numbers.push_back(n);
    if (!problem && numbers.size() < 5)
        std::fprintf(stderr, "The options file '%s' holds %zu of its 5 settings; the others stay as they are\n",
                     path.c_str(), numbers.size());
    return numbers;
}

namespace {
float volumeFromTenths(int tenths) { return static_cast<float>(std::clamp(tenths, 0, 10)) / 10.0f; }
// Truncated; a volume outside 0..1 is written as the nearest value the file
// can hold (the reader clamps to the same range).
int tenthsFromVolume(float volume) {
    const float tenths = volume * 10.0f;
    if (!(tenths > 0.0f)) return 0;  // NaN too
    return tenths >= 10.0f ? 10 : static_cast<int>(tenths);
}

// The name of the first volume that is not a finite number, or null.
const char* nonFiniteVolume(const OptionValues& values) {
    if (!std::isfinite(values.musicVolume)) return "music volume";
    if (!std::isfinite(values.sfxVolume)) return "effects volume";
    return nullptr;
}
}  // namespace

OptionValues applyOptionNumbers(const std::vector<int>& numbers, OptionValues values) {
    const size_t count = numbers.size();
    // Any number but 0 is on: reading only 1 as on turned a hand-edited 2 or -1 off without a word.
    if (count > 0) values.dyslexicFont = numbers[0] != 0;
    if (count > 1) values.controllerVibration = numbers[1] != 0;
    if (count > 2) values.screenShake = numbers[2] != 0;
    if (count > 3) values.musicVolume = volumeFromTenths(numbers[3]);
    if (count > 4) values.sfxVolume = volumeFromTenths(numbers[4]);
    return values;
}

std::string formatOptions(const OptionValues& values) {
    return std::to_string(values.dyslexicFont ? 1 : 0) + " " +
           std::to_string(values.controllerVibration ? 1 : 0) + " " +
           std::to_string(values.screenShake ? 1 : 0) + " " +
           std::to_string(tenthsFromVolume(values.musicVolume)) + " " +
           std::to_string(tenthsFromVolume(values.sfxVolume));
}

bool writeOptionsFile(const std::string& path, const OptionValues& values) {
    // A number the file cannot hold refuses the whole write: the old settings
    // stay as they were rather than a guess replacing them.
    if (const char* field = nonFiniteVolume(values)) {
        std::fprintf(stderr, "Could not write the options file '%s': the %s is not a finite number\n", path.c_str(),
                     field);
        return false;
    }
    std::error_code error;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    // Replaced whole: a failed write leaves the old settings, never half a file.
    std::string reason;
    if (!commitTextFile(path, formatOptions(values), &reason)) {
        std::fprintf(stderr, "Could not write the options file '%s': %s\n", path.c_str(), reason.c_str());
        return false;
    }
    return true;
}

OptionValues currentOptions() {
    OptionValues values;
    values.dyslexicFont = getRenderer().useDyslexicFont;
    values.controllerVibration = getWindow().controllerVibration;
    if (const PostProcessor* post = getRenderer().postProcessor) values.screenShake = post->shakeEnabled;
    if (audioManager) {
        values.musicVolume = audioManager->musicVolume;
        values.sfxVolume = audioManager->sfxVolume;
    }
    return values;
}

void setOptions(const OptionValues& values) {
    getRenderer().useDyslexicFont = values.dyslexicFont;
    getWindow().controllerVibration = values.controllerVibration;
    if (PostProcessor* post = getRenderer().postProcessor) post->shakeEnabled = values.screenShake;
    if (audioManager) {
        audioManager->musicVolume = values.musicVolume;
        audioManager->sfxVolume = values.sfxVolume;
    }
}

void loadOptionsFile() {
    setOptions(applyOptionNumbers(readOptionNumbers(optionsFilePath()), currentOptions()));
}
