// Reading, applying and writing the options file.
#include "game/options.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "game/game_state.h"
#include "game/save_folder.h"
#include "platform/content_file.h"
#include "platform/content_path.h"
#include "platform/window_record.h"
#include "audio/audio_manager.h"
#include "reflection/atomic_file.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"

std::string optionsFilePath() { return getSaveFolder() + contentPath("options.txt"); }

namespace {

// The five settings in the file's order, with the highest value the options
// screen writes for each (the lowest is 0).
struct Setting {
    const char* name;
    int highest;
};
const Setting kSettings[5] = {{"dyslexia-friendly font", 1},
                              {"controller vibration", 1},
                              {"screen shake", 1},
                              {"music volume", 10},
                              {"effects volume", 10}};

bool isInteger(const std::string& field) {
    const size_t digits = field[0] == '+' || field[0] == '-' ? 1 : 0;
    return digits < field.size() && field.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The field as an integer; nothing when it is not an optional sign followed
// by digits, or when it lies beyond int's range (a number nothing the game
// writes could be, so no guess is made of what it meant).
std::optional<int> integerOf(const std::string& field) {
    if (!isInteger(field)) return std::nullopt;
    errno = 0;
    const long long value = std::strtoll(field.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// What is said of a field the options screen would not have written; empty
// for one it would have.
std::string fieldProblem(const Setting& setting, const std::string& field, std::optional<int> value) {
    const std::string named = std::string("the ") + setting.name + " \"" + field + "\" ";
    if (!value && isInteger(field)) return named + "is too long a number and stays as it is";
    if (!value) return named + "is not a number and stays as it is";
    if (*value >= 0 && *value <= setting.highest) return "";
    if (setting.highest == 1) return named + "is not 0 or 1 and is read as on";
    return named + "is not 0 to 10 and is read as " + std::to_string(std::clamp(*value, 0, setting.highest));
}

// What is said of a file that ends before the setting at `first`.
std::string endProblem(size_t first) {
    const size_t after = std::size(kSettings) - first - 1;
    std::string text = std::string("it ends before the ") + kSettings[first].name;
    if (after == 0) return text + ", which stays as it is";
    return text + " and the " + std::to_string(after) + (after == 1 ? " setting" : " settings") +
           " after it, which stay as they are";
}

}  // namespace

OptionFields parseOptionFields(const std::string& text, std::string* problems) {
    OptionFields fields;
    std::vector<std::string> said;
    std::istringstream in(text);
    size_t at = 0;
    for (std::string field; at < fields.size() && in >> field; ++at) {
        fields[at] = integerOf(field);
        const std::string problem = fieldProblem(kSettings[at], field, fields[at]);
        if (!problem.empty()) said.push_back(problem);
    }
    if (at < fields.size()) said.push_back(endProblem(at));
    if (problems) {
        problems->clear();
        for (const std::string& problem : said) *problems += (problems->empty() ? "" : "; ") + problem;
    }
    return fields;
}

OptionFields readOptionFields(const std::string& path) {
    std::string text;
    const FileProblem problem = readContentFile(path, kOptionsFileLimit, text);
    if (problem) {
        // No file yet is the first start; anything else that cannot be read is told.
        if (!(problem.kind == FileProblem::CannotOpen && problem.error == ENOENT))
            std::fprintf(stderr, "Could not read the options file '%s': %s; the settings stay as they are\n",
                         path.c_str(), problem.text().c_str());
        return {};
    }
    std::string problems;
    const OptionFields fields = parseOptionFields(text, &problems);
    if (!problems.empty()) std::fprintf(stderr, "The options file '%s': %s\n", path.c_str(), problems.c_str());
    return fields;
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

OptionValues applyOptionFields(const OptionFields& fields, OptionValues values) {
    // Any number but 0 is on: reading only 1 as on turned a hand-edited 2 or -1 off.
    if (fields[0]) values.dyslexicFont = *fields[0] != 0;
    if (fields[1]) values.controllerVibration = *fields[1] != 0;
    if (fields[2]) values.screenShake = *fields[2] != 0;
    if (fields[3]) values.musicVolume = volumeFromTenths(*fields[3]);
    if (fields[4]) values.sfxVolume = volumeFromTenths(*fields[4]);
    return values;
}

std::string formatOptions(const OptionValues& values) {
    return std::to_string(values.dyslexicFont ? 1 : 0) + " " +
           std::to_string(values.controllerVibration ? 1 : 0) + " " +
           std::to_string(values.screenShake ? 1 : 0) + " " +
           std::to_string(tenthsFromVolume(values.musicVolume)) + " " +
           std::to_string(tenthsFromVolume(values.sfxVolume));
}

bool writeOptionsFile(const std::string& path, const OptionValues& values, std::string* problem) {
    std::string reason;
    // A number the file cannot hold refuses the whole write: the old settings
    // stay as they were rather than a guess replacing them.
    if (const char* field = nonFiniteVolume(values)) {
        reason = std::string("the ") + field + " is not a finite number";
    } else {
        std::error_code error;
        std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) std::filesystem::create_directories(folder, error);
        // Replaced whole: a failed write leaves the old settings, never half a file.
        if (commitTextFile(path, formatOptions(values), kOptionsFileLimit, &reason) == Commit::Written) return true;
    }
    std::fprintf(stderr, "Could not write the options file '%s': %s\n", path.c_str(), reason.c_str());
    if (problem) *problem = reason;
    return false;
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

OptionFields optionsInForce() {
    if (game_state::unwrittenOptions) return parseOptionFields(*game_state::unwrittenOptions);
    return readOptionFields(optionsFilePath());
}

void loadOptionsFile() { setOptions(applyOptionFields(optionsInForce(), currentOptions())); }

bool saveOptionsFile(const OptionValues& values, std::string* problem) {
    const bool written = writeOptionsFile(optionsFilePath(), values, problem);
    // The notice promises the settings for the rest of the run: the old file
    // must not be read back over them.
    if (written)
        game_state::unwrittenOptions.reset();
    else
        game_state::unwrittenOptions = formatOptions(values);
    return written;
}
