// The game picture's rectangle in the window and its conversion from the GL
// viewport.
#include "input/game_picture.h"

#include "input/input_state.h"

PictureRect pictureInWindow(int viewportX, int viewportY, int viewportWidth, int viewportHeight,
                            int framebufferWidth, int framebufferHeight, int windowWidth, int windowHeight) {
    // Zero sizes would divide by zero below, so they give a rectangle without area.
    if (framebufferWidth <= 0 || framebufferHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
    const float scaleX = (float)windowWidth / (float)framebufferWidth;
    const float scaleY = (float)windowHeight / (float)framebufferHeight;
    // GL counts y up from the bottom, so this is the rows above the viewport: a 1440-high
    // framebuffer with viewport y 100 and height 1240 gives 100, which a 720-high window scales to
    // 50.
    const int fromTop = framebufferHeight - viewportY - viewportHeight;
    return {viewportX * scaleX, fromTop * scaleY, viewportWidth * scaleX, viewportHeight * scaleY};
}

void setGamePicture(const PictureRect& picture) { input_state::picture = picture; }

const PictureRect& gamePicture() { return input_state::picture; }
