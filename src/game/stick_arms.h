// Per-joystick arm flags of the menu screens: a stick move fires once and the
// flag is set again only when the stick comes back near the centre. One flag
// per joystick id 0 to 14.
#pragma once

#include <array>

using StickArms = std::array<bool, 15>;

inline StickArms allStickArms() {
    StickArms a{};
    a.fill(true);
    return a;
}
