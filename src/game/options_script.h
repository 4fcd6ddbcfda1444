// The options screen: five rows (dyslexia-friendly font, controller
// vibration, screen shake, music and effects volume), each a label entity and
// a value entity. Leaving the screen writes the options file. A scene without
// one of the ten entities (a path the switch does not guard, the editor's
// Load) shows and applies nothing, says so once in the log, and is left with
// the back button as any other.
#pragma once

#include <array>
#include <utility>

#include "ecs/scriptable_entity.h"
#include "game/named_entities.h"
#include "game/stick_arms.h"

// The entities the options screen finds by name: for each row its label and
// then its value. A label shows a caption; a switch's value a Texture whose
// frame is the check box; a volume's value a caption placed by its Transform.
extern const NamedEntities kOptionsEntities;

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
    bool backPressed() const;
    void readSticks();
    void toggleRow();
    void changeVolume(int step);
};
