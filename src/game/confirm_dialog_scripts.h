// The three yes/no dialogs: quitting the game, leaving for the main menu, and
// forfeiting the match. Each is a ConfirmDialog that says what its option 0
// does and whether W and S move the selection too. Option 0 confirms, option
// 1 declines. `ownerJoystick` is set by the scene manager when the dialog
// opens over the pause menu; -1 lets every gamepad drive it.
#pragma once

#include <vector>

#include "ecs/scriptable_entity.h"
#include "ecs/vector2d.h"
#include "game/stick_arms.h"

class ConfirmDialog : public ScriptableEntity {
public:
    int selected = 0;                      // 0 confirms, 1 declines
    int ownerJoystick = -1;
    StickArms stickArmY = allStickArms();
    std::vector<unsigned> emitters;        // the four highlight emitters
    std::vector<Vector2D> buttonPositions;
    float orbitAngle = 0.0f;

    void onCreate() override;
    void onUpdate(float dt) override;
    // Toggles between the two options and plays "UIMove".
    void stepConfirmSelection(int step);

protected:
    explicit ConfirmDialog(bool lettersMove) : lettersMove_(lettersMove) {}
    // What choosing option 0 does.
    virtual void confirm() = 0;

private:
    bool lettersMove_;   // W and S step the selection besides the arrow keys

    // The highlight emitters circle the option at `t`.
    void orbit(const Vector2D& t, float dt);
    // One stick reading of `joystick`; `report` prints it.
    void readStick(int joystick, bool report);
};

class QuitButtonManager : public ConfirmDialog {
public:
    QuitButtonManager() : ConfirmDialog(true) {}

protected:
    void confirm() override;
};

class MenuConfirmManager : public ConfirmDialog {
public:
    MenuConfirmManager() : ConfirmDialog(false) {}

protected:
    void confirm() override;
};

class ForfeitConfirmManager : public ConfirmDialog {
public:
    ForfeitConfirmManager() : ConfirmDialog(true) {}

protected:
    void confirm() override;
};
