// Hooks of the options screen. The file is read and written only through the
// options functions: a setting without a number keeps its live value and the
// volumes are clamped; a write that fails is shown on screen, and its settings
// are what the screen shows when it opens again. A switch is on or off (any
// number but 0 turns it on) and its check box shows the same, frame 1 or 0;
// each volume's caption is the screen's own record of its value.
#include "game/options_script.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "ecs/ecs.h"
#include "game/menu_input.h"
#include "game/options.h"
#include "game/scene_manager.h"
#include "game/screen_notice.h"
#include "input/player_slots.h"
#include "render/texture_component.h"

using namespace menu;

const NamedEntities kOptionsEntities = {
    {"ODFtext", {"TextComponent"}},  {"ODFcheck", {"Texture"}},
    {"CVtext", {"TextComponent"}},   {"CVcheck", {"Texture"}},
    {"SStext", {"TextComponent"}},   {"SScheck", {"Texture"}},
    {"MVText", {"TextComponent"}},   {"MusicSliderValue", {"TextComponent", "Transform"}},
    {"SFXVtext", {"TextComponent"}}, {"SFXSliderValue", {"TextComponent", "Transform"}}};

namespace {

const glm::vec4 kHighlight{0.682f, 1.0f, 0.498f, 1.0f};
const glm::vec4 kPlain{1.0f, 1.0f, 1.0f, 0.8f};

// The integer at the start of a caption; 0 when it does not start with one.
int leadingNumber(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    if (errno == ERANGE || value > INT_MAX) return value < 0 ? INT_MIN : INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string volumeCaption(int tenths) { return std::to_string(tenths) + " / 10"; }

int tenths(float volume) { return static_cast<int>(volume * 10.0f); }

void setCheck(unsigned entity, int frame) {
    if (Texture* t = ecs.GetComponent<Texture>(entity)) t->index = static_cast<uint32_t>(frame);
}

void setCaption(unsigned entity, const std::string& text) {
    if (TextComponent* c = ecs.GetComponent<TextComponent>(entity)) c->text = text;
}

}  // namespace

void OptionsScript::onCreate() {
    const OptionFields fields = optionsInForce();
    const std::vector<unsigned> found = findNamedEntities(kOptionsEntities);
    const std::string lacking = lackedEntities(kOptionsEntities, found);
    valid = lacking.empty() && found.size() == 2 * rows.size();
    if (!valid) {
        std::printf("OptionsScript: Missing entities: the scene %s\n", lacking.c_str());
        std::fflush(stdout);
        return;
    }
    for (size_t row = 0; row < rows.size(); ++row) rows[row] = {found[2 * row], found[2 * row + 1]};
    verticalArmed = allStickArms();
    horizontalArmed = allStickArms();
    selectedRow = 0;

    const OptionValues values = applyOptionFields(fields, currentOptions());
    setOptions(values);
    // Each box shows its switch as it now is: on (frame 1) or off (frame 0).
    const bool switches[3] = {values.dyslexicFont, values.controllerVibration, values.screenShake};
    for (int row = 0; row < 3; ++row) setCheck(rows[row].second, switches[row] ? 1 : 0);
    setCaption(rows[3].second, volumeCaption(tenths(values.musicVolume)));
    setCaption(rows[4].second, volumeCaption(tenths(values.sfxVolume)));
}

void OptionsScript::onFixedUpdate(float) {
    if (!valid) {
        // Nothing was shown or changed: nothing to write.
        if (backPressed()) {
            getSceneManager()->requestPreviousScene();
            playUISound("UIBack");
        }
        return;
    }
    saveOptions();

    if (keyPressed(kDown) || keyPressed(kS)) moveSelection(1);
    else if (keyPressed(kUp) || keyPressed(kW)) moveSelection(-1);
    else if (keyPressed(kLeft) || keyPressed(kA)) decreaseValue();
    else if (keyPressed(kRight) || keyPressed(kD)) increaseValue();

    readSticks();

    if (keyPressed(kSpace) || keyPressed(kEnter) || ownerPadPressed(kPadA)) toggleRow();
    highlightRow();
}

bool OptionsScript::ownerPadPressed(int button) const {
    return ownerJoystick != -1 ? padPressed(ownerJoystick, button) : anyPadPressed(button);
}

void OptionsScript::readSticks() {
    std::vector<int> pads;
    if (ownerJoystick != -1 && isPad(ownerJoystick)) {
        pads.push_back(ownerJoystick);
    } else {
        for (int j = 0; j < kPads; ++j)
            if (isPad(j) && joystickPlayer[j] != -1) pads.push_back(j);
    }
    // All vertical parts first, then all horizontal parts.
    for (int j : pads) {
        Vector2D axis;
        if (!padStick(j, axis)) continue;
        const int direction = stickStep(verticalArmed[j], -axis.y);
        if (direction != 0) moveSelection(direction);
    }
    for (int j : pads) {
        Vector2D axis;
        if (!padStick(j, axis)) continue;
        const int direction = stickStep(horizontalArmed[j], axis.x);
        if (direction > 0) increaseValue();
        if (direction < 0) decreaseValue();
    }
}

void OptionsScript::toggleRow() {
    if (selectedRow < 0 || selectedRow > 2) return;
    Texture* check = ecs.GetComponent<Texture>(rows[selectedRow].second);
    const int frame = check && check->index == 0 ? 1 : 0;
    setCheck(rows[selectedRow].second, frame);
    OptionValues values = currentOptions();
    const bool on = frame == 1;
    if (selectedRow == 0) values.dyslexicFont = on;
    if (selectedRow == 1) values.controllerVibration = on;
    if (selectedRow == 2) values.screenShake = on;
    setOptions(values);
    playUISound("UISelect");
}

void OptionsScript::moveSelection(int step) {
    selectedRow += step;
    if (selectedRow < 0) selectedRow = 4;
    if (selectedRow > 4) selectedRow = 0;
    playUISound("UIMove");
}

void OptionsScript::decreaseValue() { changeVolume(-1); }

void OptionsScript::increaseValue() { changeVolume(1); }

void OptionsScript::changeVolume(int step) {
    if (selectedRow != 3 && selectedRow != 4) return;
    const unsigned value = rows[selectedRow].second;
    TextComponent* caption = ecs.GetComponent<TextComponent>(value);
    int n = caption ? leadingNumber(caption->text) : 0;
    if (step < 0 && n > 0) n -= 1;
    if (step > 0 && n < 10) n += 1;
    setCaption(value, volumeCaption(n));
    const float volume = static_cast<float>(n) / 10.0f;
    if (audioManager) {
        if (selectedRow == 3) {
            audioManager->musicVolume = volume;
            audioManager->setMusicVolume(volume);
        } else {
            audioManager->sfxVolume = volume;
        }
    }
    playUISound("UISelect");
}

void OptionsScript::highlightRow() {
    for (int row = 0; row < 5; ++row) {
        const glm::vec4& colour = row == selectedRow ? kHighlight : kPlain;
        if (TextComponent* label = ecs.GetComponent<TextComponent>(rows[row].first)) label->color = colour;
        const unsigned value = rows[row].second;
        if (Texture* t = ecs.GetComponent<Texture>(value)) t->tint = colour;
        if (TextComponent* caption = ecs.GetComponent<TextComponent>(value)) {
            caption->color = colour;
            // The wider "10" stays aligned with the single digits.
            if (Transform* tr = ecs.GetComponent<Transform>(value))
                tr->position.x = leadingNumber(caption->text) >= 10 ? 417.333f : 428.667f;
        }
    }
}

bool OptionsScript::backPressed() const { return keyPressed(kEscape) || keyPressed(kB) || ownerPadPressed(kPadB); }

void OptionsScript::saveOptions() {
    if (!backPressed()) return;
    getSceneManager()->requestPreviousScene();
    playUISound("UIBack");
    // The settings stay in force either way; a player told nothing would
    // believe them kept for the next start.
    std::string problem;
    if (!saveOptionsFile(currentOptions(), &problem))
        showNotice(std::filesystem::path(optionsFilePath()).filename().string() + " could not be written (" +
                   problem + "): the settings last until the game is closed");
}
