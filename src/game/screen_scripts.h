// The simple screens: controls (left with the back button), the paged credits
// and the splash sequence that counts down from 12 seconds.
#pragma once

#include <string>
#include <vector>

#include "ecs/scriptable_entity.h"

class ControlsScript : public ScriptableEntity {
public:
    int ownerJoystick = -1;

    void onUpdate(float dt) override;
};

class CreditsScript : public ScriptableEntity {
public:
    int page = 0;
    std::vector<std::string> pages{
        "OrvantGameCreditsPart1", "OrvantGameCreditsPart2", "OrvantGameCreditsPart3",
        "OrvantGameCreditsPart4", "OrvantGameCreditsPart5"};

    void onCreate() override;
    void onUpdate(float dt) override;
};

class SplashScreenScript : public ScriptableEntity {
public:
    float timer = 12.0f;

    void onUpdate(float dt) override;
};
