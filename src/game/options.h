// The options file: bin/content/options.txt under the save folder, holding
// five integers separated by single blanks with no line end: dyslexia-friendly
// font (0/1), controller vibration (0/1), screen shake (0/1), music volume
// times 10 and effects volume times 10 (0..10). Reading goes setting by
// setting: each field that is an integer is used (any number but 0 turns a
// switch on, a volume is clamped to 0..10), and a setting whose field is not
// an integer, or that the file holds none for (a first run has no file at
// all), keeps its value. Every field the options screen would not have
// written is named in one line on standard error.
//
// Settings the game failed to write stay in force for the rest of the run:
// until a write succeeds, every reading of the file gives what the failed
// write was to put there, never the older settings the file still holds.
#pragma once

#include <array>
#include <optional>
#include <string>

struct OptionValues {
    bool dyslexicFont = false;
    bool controllerVibration = true;
    bool screenShake = true;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
};

// The options file of the running program.
std::string optionsFilePath();

// The five settings' fields as the file holds them, in the order above:
// the field's integer, or nothing when the field is not an integer, is one
// too long for an int (the setting then keeps its value), or is missing.
using OptionFields = std::array<std::optional<int>, 5>;

// The fields of the options file's text, separated by any white space;
// fields after the fifth are ignored. `problems`, when given, gets one phrase
// for each field the options screen would not have written, joined by "; "
// (empty when there is none): the setting, the field and what is made of it
// ("the music volume \"x\" is not a number and stays as it is", "the screen
// shake \"2\" is not 0 or 1 and is read as on", "it ends before the effects
// volume, which stays as it is").
OptionFields parseOptionFields(const std::string& text, std::string* problems = nullptr);

// The fields of the file at `path`; none when it cannot be read. Only a
// regular file of at most kOptionsFileLimit bytes is read. A file that exists
// but cannot be read, or holds a field the options screen would not have
// written, is named in a line on standard error with what is wrong; a missing
// file (the first start) is not.
OptionFields readOptionFields(const std::string& path);

// `values` with every field that holds an integer applied; the others leave
// their setting as it was.
OptionValues applyOptionFields(const OptionFields& fields, OptionValues values);

// The five numbers the file holds for these settings ("1 1 1 10 10" for all
// on and both volumes full).
std::string formatOptions(const OptionValues& values);

// The settings as the game holds them now (renderer, window, post-processor,
// audio manager; a service not made yet keeps the start-up value), and
// putting them in force.
OptionValues currentOptions();
void setOptions(const OptionValues& values);

// The fields of the settings in force, as every reading in the game takes
// them: after a write of the options file failed (saveOptionsFile) those that
// write was to put there, until a write succeeds; otherwise readOptionFields
// of the file.
OptionFields optionsInForce();

// Applies optionsInForce to the game; a setting it holds no number for keeps
// its value. The first step of every switch to the menu.
void loadOptionsFile();

// Writes the settings to the running program's options file
// (writeOptionsFile). When that fails, the file's later readings in this run
// give these settings, not the older ones the file keeps, until a write here
// succeeds.
bool saveOptionsFile(const OptionValues& values, std::string* problem = nullptr);

// Writes the file, creating its folders first. Prints a diagnostic and
// returns false when it cannot be written or a volume is not a finite number
// (the old file then stays as it was); `problem`, when given, then gets why
// in a few words ("not a regular file", "No space left on device").
bool writeOptionsFile(const std::string& path, const OptionValues& values, std::string* problem = nullptr);
