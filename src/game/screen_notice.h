// The screen notice: one line of text shown to the player over whatever the
// game shows, for a few seconds, saying why something the player asked for
// did not come (a screen whose file does not load). It is drawn with the
// game's own outlined text in screen units on a dark band along the top of
// the picture, in front of everything the scene shows, shrunk to fit the
// picture's width, so it reads the same on every screen shape; it fades out
// over its last half second. A new notice replaces the one shown. It is no
// entity: scene switches, stashes and the editor's saves never see it.
#pragma once

#include <string>

class OpenGLRenderer;

// How long a notice stays, in seconds of game time.
constexpr float kNoticeSeconds = 6.0f;

// Shows `text` from the next drawn frame on for kNoticeSeconds, replacing any
// notice shown.
void showNotice(const std::string& text);
// The notice shown now; empty when none is.
std::string shownNotice();
// Queues the notice's line in the renderer's text queue, and its band as a
// sprite, while it lasts, then counts it down by `dt` seconds.
void queueNotice(OpenGLRenderer& renderer, float dt);
