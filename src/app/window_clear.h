// The window's clear at the start of a frame. Drawn straight into the window,
// the frame needs colour, depth and stencil cleared. With the screen-effect
// pass the scene goes to its own buffer and the pass paints the whole
// viewport without testing the window's depth, so only the letterbox bars
// around the viewport are cleared (nothing when the viewport fills the
// window): clearing a 4-sample window costs as much as a pass over it on a
// software renderer.
#pragma once

// The bars of a `width` x `height` framebuffer outside the viewport (x, y,
// w, h): at most four rectangles (x, y, w, h), written to `bars`; returns how
// many.
int letterboxBars(const int viewport[4], int width, int height, int bars[4][4]);

// Clears the current window framebuffer for a frame drawn through the
// screen-effect pass (`effectPass`) or straight into it. The window's
// framebuffer and viewport must be bound.
void clearWindow(bool effectPass);
