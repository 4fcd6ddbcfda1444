// The options file: bin/content/options.txt under the save folder, holding
// five integers separated by single blanks with no line end: dyslexia-friendly
// font (0/1), controller vibration (0/1), screen shake (0/1), music volume
// times 10 and effects volume times 10 (0..10). Reading keeps every setting
// for which the file holds no number (a first run has no file at all) and
// clamps the volumes to 0..10.
#pragma once

#include <string>
#include <vector>

struct OptionValues {
    bool dyslexicFont = false;
    bool controllerVibration = true;
    bool screenShake = true;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
};

// The options file of the running program.
std::string optionsFilePath();

// The integers at the start of the file, read until the first text that is
// not a number; empty when the file cannot be opened. Only a regular file of
// at most kOptionsFileLimit bytes is read. A file that exists but cannot be
// read, or holds fewer than five numbers, is named in a line on standard error;
// a missing file (the first start) is not.
std::vector<int> readOptionNumbers(const std::string& path);

// `values` with the first five numbers applied in order; later numbers are
// ignored and missing ones leave their setting as it was.
OptionValues applyOptionNumbers(const std::vector<int>& numbers, OptionValues values);

// The five numbers the file holds for these settings ("1 1 1 10 10" for all
// on and both volumes full).
std::string formatOptions(const OptionValues& values);

// The settings as the game holds them now (renderer, window, post-processor,
// audio manager; a service not made yet keeps the start-up value), and
// putting them in force.
OptionValues currentOptions();
void setOptions(const OptionValues& values);

// Reads the options file and puts it in force; settings the file holds no
// number for keep their value. The first step of every switch to the menu.
void loadOptionsFile();

// Writes the file, creating its folders first. Prints a diagnostic and
// returns false when it cannot be written or a volume is not a finite number
// (the old file then stays as it was).
bool writeOptionsFile(const std::string& path, const OptionValues& values);
