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
};
