// The scene manager's default services: master volume and menu music through
// the audio manager, and the options file put in force.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/options.h"
#include "game/save_folder.h"
#include "game/scene_manager.h"
#include "app/window.h"
#include "assets/asset_library.h"
#include "assets/asset_sound.h"
#include "audio/audio_manager.h"
#include "input/key_presses.h"
#include "input/player_slots.h"
#include "render/opengl_renderer.h"

namespace {

// Member order matters: library is built before manager, which holds a pointer to it, and saved
// captures the previous global before the constructor body replaces it, so the destructor can put
// it back.
struct ScopedAudio {
    AssetLibrary library;
    AudioManager manager{&library, SoundOutput::Loopback};
    AudioManager* saved = audioManager;
    ScopedAudio() {
        audioManager = &manager;
        // Every sound name falls back to a silent default sound.
        library.setDefaultMaker(ASSET_SOUND, [](AssetLibrary& lib) {
            return std::unique_ptr<Asset>(std::make_unique<SoundSource>(&lib, lib.soundSystem(), false));
        });
    }
    ~ScopedAudio() { audioManager = saved; }
};

TEST(SceneServices, WithoutAnAudioManagerTheAudioHooksDoNothing) {
    AudioManager* saved = audioManager;
    audioManager = nullptr;
    SceneHooks hooks = defaultSceneHooks();
    // 17 is only a marker: with no audio manager, startMenuMusic must leave the channel variable
    // untouched.
    int channel = 17;
    hooks.setMasterVolume(0.3f);
    hooks.startMenuMusic(channel);
    EXPECT_EQ(channel, 17);
    audioManager = saved;
}

TEST(SceneServices, MasterVolumeAndMenuMusicGoThroughTheAudioManager) {
    ScopedAudio audio;
    SceneHooks hooks = defaultSceneHooks();
    hooks.setMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(audio.manager.masterVolume, 0.3f);
    hooks.setMasterVolume(1.0f);
    EXPECT_FLOAT_EQ(audio.manager.masterVolume, 1.0f);

    // -1 marks no channel yet; a started track must write a different id into the variable.
    int channel = -1;
    hooks.startMenuMusic(channel);
    EXPECT_NE(channel, -1);
    const int first = channel;
    hooks.startMenuMusic(channel);
    EXPECT_NE(channel, first);  // started anew on every switch to the menu
}

TEST(SceneServices, PauseComesFromTheSlotsPauseAction) {
    SceneHooks hooks = defaultSceneHooks();
    // The slot's joystick and the Escape key are both put back before the test ends, so later
    // tests see their earlier state.
    const int savedJoystick = playerJoystick[0];
    playerJoystick[0] = -1;  // keyboard and mouse
    keyStates[256].pressed = true;  // Escape
    EXPECT_TRUE(hooks.pauseActive(0));
    keyStates[256].pressed = false;
    EXPECT_FALSE(hooks.pauseActive(0));
    playerJoystick[0] = savedJoystick;
}

TEST(SceneServices, OptionsFilePutsItsSettingsInForce) {
    ScopedAudio audio;
    const OptionValues before = currentOptions();
    const std::string path = optionsFilePath();
    // The folder is created so that the write below cannot fail on a fresh machine.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string kept = path + ".kept";
    const bool hadFile = std::filesystem::exists(path);
    // Any options file already there is moved aside and restored at the end, so the test does not
    // overwrite it.
    if (hadFile) std::filesystem::rename(path, kept);
    // The fourth number is in tenths: 7 becomes a music volume of 0.7.
    std::ofstream(path) << "1 0 1 7";
    defaultSceneHooks().applyOptions();
    EXPECT_TRUE(getRenderer().useDyslexicFont);
    EXPECT_FALSE(getWindow().controllerVibration);
    EXPECT_FLOAT_EQ(audio.manager.musicVolume, 0.7f);
    EXPECT_FLOAT_EQ(audio.manager.sfxVolume, 1.0f);  // no fifth number: unchanged
    std::remove(path.c_str());

    // With the file removed, loading keeps the values applied above, which the checks below
    // confirm.
    loadOptionsFile();  // no file at all: nothing changes
    EXPECT_TRUE(getRenderer().useDyslexicFont);
    EXPECT_FLOAT_EQ(audio.manager.musicVolume, 0.7f);
    // Restores the options captured before the file was applied, so later tests start from them.
    setOptions(before);
    if (hadFile) std::filesystem::rename(kept, path);
}

}  // namespace
