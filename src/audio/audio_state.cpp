// Definitions of the audio folder's process-wide state; see audio_state.h.
#include "audio/audio_state.h"

AudioManager* audioManager = nullptr;

void resetAudioState() { audioManager = nullptr; }
