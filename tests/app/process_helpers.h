// Helpers for tests that start the real game binary: where it is, running a
// command and collecting "key=value" lines, and reading back a screenshot.
#pragma once

#include <cstdlib>
#include <map>
#include <string>

// The game binary of the build under test (set by ctest), or "".
std::string gameBinaryPath();
// Runs a shell command; returns its "key=value" output lines as a map, and the
// exit status under the key "status".
std::map<std::string, std::string> runAndCollect(const std::string& command);
// Whether an X display is available for window tests.
bool haveDisplay();
