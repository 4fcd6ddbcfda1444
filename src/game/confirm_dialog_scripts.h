// The three yes/no dialogs: quitting the game, leaving for the main menu, and
// forfeiting the match. Option 0 confirms, option 1 declines. `ownerJoystick`
// is set by the scene manager when the dialog opens over the pause menu; -1
// lets every gamepad drive it.
#pragma once

#include <vector>

#include "ecs/scriptable_entity.h"
#include "ecs/vector2d.h"
#include "game/stick_arms.h"

class QuitButtonManager : public ScriptableEntity {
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
};

class MenuConfirmManager : public ScriptableEntity {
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
};

class ForfeitConfirmManager : public ScriptableEntity {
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
};
