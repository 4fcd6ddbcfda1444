// The options screen: five rows (dyslexia-friendly font, controller
// vibration, screen shake, music and effects volume), each a label entity and
// a value entity. Leaving the screen writes the options file.
#pragma once

#include <array>
#include <utility>

#include "ecs/scriptable_entity.h"
#include "game/stick_arms.h"

class OptionsScript : public ScriptableEntity {
public:
    int ownerJoystick = -1;            // -1: every gamepad and the keyboard
    int selectedRow = 0;
    StickArms verticalArmed{};         // set by onCreate
    StickArms horizontalArmed{};       // set by onCreate
    std::array<std::pair<unsigned, unsigned>, 5> rows{};  // (label, value) entities
    bool valid = true;                 // all ten entities were found

    void onCreate() override;
    void onFixedUpdate(float step) override;

    // Moves the highlight over the five rows with wrap and plays "UIMove".
    void moveSelection(int step);
    // On a volume row: one step down or up (kept within 0..10), put in force
    // at once, and "UISelect" even when the value could not change. On the
    // other rows nothing.
    void decreaseValue();
    void increaseValue();
    // Row colours, and the volume numbers' x so "10" stays aligned.
    void highlightRow();
    // On a back press: leaves for the previous scene and writes the options
    // file from the live settings (saveOptionsFile); a write that fails is
    // shown on screen, and its settings stay in force for the rest of the run.
    void saveOptions();

private:
    bool ownerPadPressed(int button) const;
    void readSticks();
    void toggleRow();
    void changeVolume(int step);
};
