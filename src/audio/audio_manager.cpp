// The audio manager: channel ids, the volume rules of groups, music and
// spatial channels, and the per-frame update.
#include "audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/asset_library.h"
#include "assets/asset_sound.h"

// Made once: later calls return the same manager and ignore `assets`.
AudioManager* AudioManager::create(AssetLibrary* assets) {
    if (!audioManager) audioManager = new AudioManager(assets);
    return audioManager;
}

AudioManager::AudioManager(AssetLibrary* assets_, SoundOutput output)
    : system(std::make_unique<SoundSystem>()), assets(assets_) {
    // A failed init is printed, not thrown; update later does nothing while the system is not
    // ready.
    printSoundError(system->init(soundChannelCount, output));
    if (assets) assets->setSoundSystem(system.get());
}

AudioManager::~AudioManager() {
    // Unhooks the library only while it still holds this manager's system.
    if (assets && assets->soundSystem() == system.get()) assets->setSoundSystem(nullptr);
}

// Ids run 1..maxChannelId and wrap: when playCounter is maxChannelId - 1 it becomes 0, giving id
// 1; ids still in `channels` are skipped.
int AudioManager::nextChannelId() {
    int id = 0;
    for (int tries = 0; tries < maxChannelId; ++tries) {
        playCounter = (playCounter + 1) % maxChannelId;
        id = playCounter + 1;
        if (!channels.count(id)) break;
    }
    return id;
}

// Music is already scaled by musicVolume inside info.volume, so only other groups take sfxVolume
// here.
float AudioManager::groupFactor(int group) const { return group == musicGroup ? 1.0f : sfxVolume; }

// Only one-shots store a sound name, so only they are limited. A same-name channel started this
// frame is returned at once, so a sound starts once per frame; otherwise the oldest by start order
// once maxSoundInstances are live; 0 means none.
int AudioManager::channelToEnd(const std::string& sound) const {
    int count = 0, oldest = 0;
    uint64_t oldestOrder = UINT64_MAX;
    for (const auto& [id, info] : channels) {
        if (info.sound != sound) continue;
        if (info.frame == updates) return id;
        ++count;
        if (info.order < oldestOrder) {
            oldestOrder = info.order;
            oldest = id;
        }
    }
    return count >= maxSoundInstances ? oldest : 0;
}

void AudioManager::makeRoomFor(const std::string& sound) {
    // Each pass stops and forgets one channel, so the count drops until channelToEnd answers 0.
    while (const int id = channelToEnd(sound)) {
        channels.at(id).channel.stop();
        forget(id);
    }
}

void AudioManager::forget(int id) {
    auto it = channels.find(id);
    if (it == channels.end()) return;
    // Keeps a group's id set to live channels only.
    if (it->second.group >= 0) groups[it->second.group].channelIds.erase(id);
    channels.erase(it);
}

int AudioManager::play(const std::string& name, int group, bool loop, float pitch, float volume,
                       bool spatial, const Vector2D& position, float range) {
    if (onPlay) onPlay(name, group, loop, pitch, volume);
    const bool oneShot = !loop && group != musicGroup;
    const float scale = group == musicGroup ? musicVolume : 1.0f;
    const int id = nextChannelId();
    SoundChannel channel;
    Asset* asset = assets ? assets->get(ASSET_SOUND, name) : nullptr;
    if (asset && asset->type == ASSET_SOUND && system->ready()) {
        const auto* source = static_cast<SoundSource*>(asset);
        // The clip is started paused, to be unpaused below or on the next update.
        if (source->sound) system->playClip(source->sound, true, &channel);
    }
    if (!channel) return id;
    // Runs before this channel is stored, so the new sound does not count against its own limit.
    if (oneShot) makeRoomFor(name);

    ChannelInfo& info = channels[id] = ChannelInfo{};
    info.channel = channel;
    info.volume = volume * scale;
    // The unscaled volume, kept so setMusicVolume can rescale it.
    info.baseVolume = volume;
    info.spatial = spatial;
    if (oneShot) info.sound = name;
    info.frame = updates;
    info.order = started++;
    channel.setLoopCount(loop ? -1 : 0);
    channel.setPitch(pitch);
    if (spatial) {
        info.position = position;
        info.range = range;
        // A spatial channel stays paused until updateSpatial has set its pan and fade.
        info.pendingUnpause = true;
    } else {
        channel.setVolume(volume * scale * masterVolume * groupFactor(group));
        printSoundError(channel.setPaused(false));
    }
    if (group >= 0) {
        groups[group].channelIds.insert(id);
        info.group = group;
    }
    return id;
}

// Linear fade and pan over `range`: a sound 250 right of the listener with range 500 gives fade
// 0.5 and pan 0.5; a range of 0 or less plays at full volume, centred.
void AudioManager::updateSpatial(ChannelInfo& info) {
    float fade = 1.0f;
    float pan = 0.0f;
    if (info.range > 0.0f) {
        const float dx = info.position.x - listenerPosition.x;
        const float dy = info.position.y - listenerPosition.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        fade = 1.0f - std::min(distance, info.range) / info.range;
        pan = std::clamp(dx / info.range, -1.0f, 1.0f);
    }
    info.channel.setPan(pan);
    info.channel.setVolume(fade * info.volume * masterVolume * groupFactor(info.group));
    if (info.pendingUnpause) {
        info.channel.setPaused(false);
        info.pendingUnpause = false;
    }
}

void AudioManager::update() {
    if (!system->ready()) return;  // reported when the manager was made
    // Counting the frame first means channels started before it no longer match channelToEnd's
    // same-frame test.
    ++updates;
    removeFinished();
    applyVolumes();
    printSoundError(system->update());
}

void AudioManager::applyVolumes() {
    for (auto& [id, info] : channels)
        if (info.spatial) updateSpatial(info);
    for (auto& [id, info] : channels)
        if (!info.spatial) info.channel.setVolume(info.volume * masterVolume * groupFactor(info.group));
}

void AudioManager::removeFinished() {
    // Ids are gathered first, since forget erases from the map being walked.
    std::vector<int> finished;
    for (auto& [id, info] : channels) {
        bool playing = false;
        info.channel.isPlaying(&playing);
        if (!playing) finished.push_back(id);
    }
    for (int id : finished) forget(id);
}

void AudioManager::setMusicVolume(float volume) {
    // Only stored volumes change; the channels hear it at the next applyVolumes.
    AudioGroup& music = groups[musicGroup];
    music.volume = volume;
    for (int id : music.channelIds) {
        auto it = channels.find(id);
        if (it != channels.end()) it->second.volume = it->second.baseVolume * volume;
    }
}

void switchMusic(const std::string& track, int& channelId, float volume) {
    if (!audioManager) return;
    auto& channels = audioManager->channels;
    auto it = channels.find(channelId);
    if (it != channels.end()) {
        // The same track keeps playing; another one is stopped and left for removeFinished to
        // forget.
        if (it->second.name == track) return;
        it->second.channel.stop();
    }
    channelId = audioManager->play(track, musicGroup, true, 1.0f, volume, false, Vector2D(0.0f, 0.0f), 500.0f);
    it = channels.find(channelId);
    if (it != channels.end()) it->second.name = track;
}
