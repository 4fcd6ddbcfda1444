// Result codes of our sound layer and their texts. Every operation of the
// layer returns a `SoundResult`; `SOUND_OK` (0) is success. Callers that
// report a failure print it with `printSoundError` as
// "Audio error! (<code>) <text>".
#pragma once

enum SoundResult {
    SOUND_OK = 0,
    SOUND_ERR_INVALID_PARAM = 1,   // a null pointer, NaN, or a value out of range
    SOUND_ERR_INVALID_HANDLE = 2,  // the channel finished, was stopped or reused
    SOUND_ERR_NOT_READY = 3,       // the system was not initialised
    SOUND_ERR_FILE_NOT_FOUND = 4,
    SOUND_ERR_FILE_FORMAT = 5,     // not a WAV or Ogg Vorbis file we can decode
    SOUND_ERR_DEVICE = 6,          // no output device or context could be made
    SOUND_ERR_BACKEND = 7,         // OpenAL refused an operation
    SOUND_ERR_UNSUPPORTED = 8,     // valid, but this layer cannot do it
    SOUND_ERR_FILE_REFUSED = 9,    // not a regular file, or above the sound file size limit
    SOUND_ERR_FILE_DAMAGED = 10,   // names itself Ogg Vorbis but does not decode
};

// The text of a result code; never null, also for unknown codes.
const char* soundErrorString(int result);

// Prints "Audio error! (%d) %s\n" on standard output when result is a failure.
void printSoundError(int result);
