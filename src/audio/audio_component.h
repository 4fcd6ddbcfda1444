// The sound-making components of an entity. `Audio` is an ordered list of
// `Sound` entries; scripts pick an entry by its index, may change its pitch or
// volume first, and call `Sound::play`, which plays it through the global
// `audioManager` and remembers the channel id. No system runs over `Audio`:
// nothing plays on its own. A `Sound` owns no channel, so copying or
// destroying an entry never stops a sound. Plain data: no sound-library
// include here; the behaviour lives in audio_component.cpp.
#pragma once

#include <string>
#include <vector>

#include "ecs/vector2d.h"

struct Sound {
    std::string source;             // sound asset ID
    bool isStream = false;          // authoring only; streaming is the asset's choice
    bool isLooping = false;
    float volumeMultiplier = 1.0f;  // the channel's own volume
    bool isSpatial = false;         // pans and fades with the distance to the listener
    Vector2D soundPos{0.0f, 0.0f};
    float soundRange = 500.0f;      // distance at which a spatial sound falls silent
    float pitch = 1.0f;             // set by scripts before each play
    int group = 0;
    int channelId = 0;              // id returned by the last play
    bool stopped = true;

    // Plays this entry through `audioManager` and stores the new channel id.
    void play();
};

struct Audio {
    std::vector<Sound> Sounds;
};
