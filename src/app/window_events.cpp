// Focus changes silence the sound while the window is in the background and
// give it back at the level of the current scene, both at once.
#include "app/window_events.h"

#include "game/scene_manager.h"
#include "audio/audio_manager.h"

void onWindowFocusChanged(bool focused) {
    if (!audioManager) return;
    if (!focused) {
        audioManager->masterVolume = 0.0f;
    } else {
        audioManager->masterVolume = getSceneManager()->currentScene == "Pause" ? 0.3f : 1.0f;
    }
    // Heard now: a frame without focus waits for the next window event
    // before its own sound update.
    audioManager->applyVolumes();
}
