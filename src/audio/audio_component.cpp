// Behaviour of the `Sound` entry: playing it through the audio manager.
#include "audio/audio_component.h"

#include "audio/audio_manager.h"

void Sound::play() {
    stopped = false;
    if (!audioManager) return;
    // An id comes back even when nothing played; the lookup below then fails and the other
    // settings are skipped.
    channelId = audioManager->play(source, group, isLooping, pitch, volumeMultiplier, isSpatial, soundPos,
                                   soundRange);
    auto it = audioManager->channels.find(channelId);
    if (it == audioManager->channels.end()) return;
    ChannelInfo& info = it->second;
    info.channel.setLoopCount(isLooping ? -1 : 0);
    info.channel.setPitch(pitch);
    // Replaces the volume play stored, which for the music group was scaled by musicVolume.
    info.volume = volumeMultiplier;
    info.spatial = isSpatial;
    info.range = soundRange;
}
