// The editor's layout file: where its windows stand, kept between runs. The
// GUI library never opens it itself (its own file handling is switched off):
// the layout is read once at start-up through the bounded, non-blocking
// content reader and written through the atomic writer, from the GUI's
// settings in memory.
//
// A missing file is the first use. A file that cannot be read (a FIFO, a
// folder, a file over the limit, a failing read) is named with the reason in
// one line on standard error, and the windows take their first-use places; no
// such file ever holds up a frame. A write that fails, or that would leave a
// file over the limit the next start reads, leaves the old file whole and is
// told on standard error.
#pragma once

#include <string>

// The layout file, in the game's working folder.
inline const std::string kEditorLayoutFile = "bin/data/imgui.ini";
// The largest layout file read. A layout of every window of the editor is a
// few kilobytes.
constexpr long long kEditorLayoutFileLimit = 1LL << 20;

// Gives the current GUI context the layout read from `path`; before the
// context's first frame.
void loadEditorLayout(const std::string& path);
// Writes the current GUI context's layout to `path`; false, with the reason on
// standard error, when the write fails. The GUI's request to save is cleared
// either way.
bool saveEditorLayout(const std::string& path);
// Writes the layout when the GUI asks for it (a few seconds after a window
// was moved, resized or folded). Once a frame, after the frame ended.
void saveEditorLayoutWhenAsked(const std::string& path);
