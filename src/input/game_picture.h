// Where the game's picture lies in the window: the centred 16:9 rectangle the
// game is drawn in, in window coordinates (the units of the cursor and of the
// GUI, y down from the window's top-left corner). The frame sets it once per
// frame from the GL viewport, before the virtual mouse is mapped over it; the
// editor's gizmo draws over it. Until a frame sets it, it has no area.
#pragma once

struct PictureRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool hasArea() const { return width > 0.0f && height > 0.0f; }
};

// The window rectangle of a GL viewport (framebuffer pixels, y up from the
// bottom-left corner) of a framebuffer of framebufferWidth x framebufferHeight
// pixels shown in a window of windowWidth x windowHeight; no area when either
// size has none.
PictureRect pictureInWindow(int viewportX, int viewportY, int viewportWidth, int viewportHeight,
                            int framebufferWidth, int framebufferHeight, int windowWidth, int windowHeight);

// The picture of this frame (kept with the input folder's state).
void setGamePicture(const PictureRect& picture);
const PictureRect& gamePicture();
