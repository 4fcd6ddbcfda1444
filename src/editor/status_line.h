// The status line at the right end of the editor's menu bar: the last file
// action ("Saved ...", "Loaded ...", why a save was refused). A message
// wider than the room the menu bar leaves it (a narrow window, a long file
// name) is cut between whole characters and ends in "..."; the whole message
// shows while the mouse is over it, wrapped to half the display.
#pragma once

#include <functional>
#include <string>

// The longest start of `text` that fits in `room` together with "..." after
// it, cut between UTF-8 characters, as `width` measures text; `text` itself
// when it fits whole, "..." when nothing more does.
std::string fittedStatus(const std::string& text, float room, const std::function<float(const std::string&)>& width);

// Draws `text` at the right end of the current menu bar, cut to fit, the
// whole of it in a tooltip while hovered. Nothing for an empty text.
void drawStatusLine(const std::string& text);
