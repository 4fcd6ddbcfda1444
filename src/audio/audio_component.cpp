// Behaviour of the `Sound` entry: playing it through the audio manager.
#include "audio/audio_component.h"

// Filled in with the audio manager; until then a play only clears `stopped`.
void Sound::play() { stopped = false; }
