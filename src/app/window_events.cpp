// Focus changes silence the sound while the window is in the background and
// give it back at the level of the current scene.
#include "app/window_events.h"

void onWindowFocusChanged(bool focused) {
    (void)focused;  // the audio master volume follows once the audio manager exists
}
