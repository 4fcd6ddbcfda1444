// The audio folder's process-wide state, all of it: the global
// `audioManager`. resetAudioState clears the pointer, as before the start-up
// makes the manager; it deletes nothing (the engine deletes the one it made at
// shutdown, tests own theirs).
#pragma once

class AudioManager;

extern AudioManager* audioManager;

void resetAudioState();
