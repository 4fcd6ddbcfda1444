// A clip gives its OpenAL buffer back to its system when the last holder lets go.
#include "platform/sound_clip.h"

#include "platform/sound_system.h"

SoundClip::~SoundClip() {
    if (system_) system_->forgetClip(this);
}
