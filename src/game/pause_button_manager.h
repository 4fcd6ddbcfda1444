// The pause menu, driven by the player who paused: a 2 by 3 grid of buttons
// (resume, options, menu / controls, forfeit, quit). Overlays opened from here
// receive `ownerJoystick` from the scene manager, so the same gamepad keeps
// control; -1 means a keyboard owner or none.
#pragma once

#include <vector>

#include "ecs/scriptable_entity.h"
#include "ecs/vector2d.h"
#include "game/stick_arms.h"

class PauseButtonManager : public ScriptableEntity {
public:
    int selected = 0;                  // 0 to 5: column selected / 3, row selected % 3
    int ownerJoystick = -1;
    StickArms stickArmY = allStickArms();
    StickArms stickArmX = allStickArms();
    std::vector<unsigned> emitters;    // the six highlight emitters
    std::vector<Vector2D> buttonPositions;
    float pathPosition = 0.0f;
    int ownerEntity = -1;              // the pausing player's entity

    void onCreate() override;
    void onUpdate(float dt) override;

    // The grid moves; each plays "UIMove" when it changes `selected`.
    void moveUp();
    void moveDown();
    void moveLeft();
    void moveRight();
    // Acts on the selected button.
    void select();
    // One stick reading of joystick `joystick`: a vertical and a horizontal
    // move, each once per excursion.
    void readStick(int joystick);

private:
    void findOwner();
    void runHighlight(float dt);
    void moveTo(int target);
};
