// Playing and stopping the slots of a player's sound list.
#include "game/player_sounds.h"

#include <cstddef>

#include "audio/audio_component.h"
#include "audio/audio_manager.h"

namespace {
Sound* slotOf(Audio& audio, int slot) {
    // A negative slot or one past the end of the list gives null, which is how every caller skips
    // sounds a prefab lacks.
    if (slot < 0 || static_cast<std::size_t>(slot) >= audio.Sounds.size()) return nullptr;
    return &audio.Sounds[static_cast<std::size_t>(slot)];
}
}  // namespace

// The return value lets callers tell whether the slot existed.
bool playSlot(Audio& audio, int slot, float pitch) {
    Sound* sound = slotOf(audio, slot);
    if (!sound) return false;
    sound->pitch = pitch;
    sound->play();
    return true;
}

bool playSlot(Audio& audio, int slot, float pitch, float volume) {
    Sound* sound = slotOf(audio, slot);
    if (!sound) return false;
    sound->volumeMultiplier = volume;
    sound->pitch = pitch;
    sound->play();
    return true;
}

// The stopped flag is set even when no audio manager exists.
void stopSlot(Audio& audio, int slot) {
    Sound* sound = slotOf(audio, slot);
    if (!sound) return;
    sound->stopped = true;
    if (!audioManager) return;
    // The slot's last channel is stopped only while the manager still holds that channel id.
    auto it = audioManager->channels.find(sound->channelId);
    if (it != audioManager->channels.end()) it->second.channel.stop();
}
