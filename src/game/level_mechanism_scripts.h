// The moving parts of the levels: loose boxes pulled back to their start,
// see-saws pinned in place and limited to 30 degrees, pinwheels linked to a
// partner blade, rotating boxes, movement zones and springs (the parallax
// layers move with the camera, in camera_controller.h).
// A start point of (-999, -999) means "not taken yet".
#pragma once

#include "ecs/scriptable_entity.h"

class LooseBoxScript : public ScriptableEntity {
public:
    float selected = 0.001f;   // stiffness of the pull back to the start
    float startX = -999.0f;
    float startY = -999.0f;

    void onCreate() override;
    void onUpdate(float dt) override;
};

class SeeSawScript : public ScriptableEntity {
public:
    float selected = 0.001f;   // saved only
    float startX = -999.0f;
    float startY = -999.0f;

    void onCreate() override;
    void onUpdate(float dt) override;
};

class PinwheelScript : public ScriptableEntity {
public:
    float selected = 0.001f;   // saved only
    int partner = -1;          // the entity named like this one plus "Rot"

    void onCreate() override;
};

class RotatingBoxScript : public ScriptableEntity {
public:
    float speed = 1.0f;

    void onUpdate(float dt) override;
};

class MovementZoneScript : public ScriptableEntity {
public:
    void onCreate() override;
    void onUpdate(float dt) override;
};

class SpringScript : public ScriptableEntity {
public:
    static constexpr unsigned kRestFrame = 107;
    static constexpr unsigned kPressedFrame = 108;

    float force = 50.0f;       // launch speed, units per step
    float cooldown = 0.1f;     // seconds the pressed frame still shows

    void onCreate() override;
    void onUpdate(float dt) override;
    void onCollision(unsigned other) override;
};

