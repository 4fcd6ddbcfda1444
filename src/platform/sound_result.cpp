// Texts of the sound layer's result codes.
#include "platform/sound_result.h"

#include <cstdio>

// Takes an int rather than SoundResult, so any number, even one outside the enum, gets a text
// through the default case.
const char* soundErrorString(int result) {
    switch (result) {
    case SOUND_OK: return "No error.";
    case SOUND_ERR_INVALID_PARAM: return "An argument was invalid.";
    case SOUND_ERR_INVALID_HANDLE: return "The channel is no longer playing.";
    case SOUND_ERR_NOT_READY: return "The sound system is not initialised.";
    case SOUND_ERR_FILE_NOT_FOUND: return "The sound file could not be opened.";
    case SOUND_ERR_FILE_FORMAT: return "The sound file is not a supported WAV or Ogg Vorbis file.";
    case SOUND_ERR_DEVICE: return "No sound output device could be opened.";
    case SOUND_ERR_BACKEND: return "The OpenAL mixer refused the operation.";
    case SOUND_ERR_UNSUPPORTED: return "The operation is not supported.";
    case SOUND_ERR_FILE_REFUSED: return "The sound file is not a regular file, or larger than a sound file may be (64 MB).";
    case SOUND_ERR_FILE_DAMAGED: return "The sound file is damaged.";
    default: return "Unknown sound error.";
    }
}

void printSoundError(int result) {
    // Success prints nothing, so callers can pass every result through without checking it first.
    if (result == SOUND_OK) return;
    std::printf("Audio error! (%d) %s\n", result, soundErrorString(result));
    // Flushed at once, so the message is not held in the buffer when stdout goes to a pipe or
    // file.
    std::fflush(stdout);
}
