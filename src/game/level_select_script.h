// The level select: three level cards, a highlight outline and a background
// per level; confirming fades out and asks the scene manager for the level,
// after clearing the round records of the match. A level whose file does not
// load is not started: the screen comes back as it was before the fade (the
// scene manager tells the player why). A scene without one of its named
// entities (a path the switch does not guard, the editor's Load) is told once
// in the log; only the way back answers there.
#pragma once

#include <array>
#include <string>

#include "ecs/scriptable_entity.h"
#include "ecs/vector2d.h"
#include "game/named_entities.h"
#include "game/screen_colours.h"
#include "game/stick_arms.h"

// The entities the level select finds by name (the three backgrounds, the
// three cards, the outline), each row filling the field of its own: a
// background shows its Texture, a card its Transform and caption, the outline
// a Transform.
extern const NamedEntities kLevelSelectEntities;

class LevelSelectScript : public ScriptableEntity {
public:
    float fade = 1.0f;
    bool transitioning = false;
    std::string levelName;
    int selected = 0;                  // of kLevelTable: 0 MistyMountains, 1 ZeroHourTower, 2 PinwheelPyramid
    unsigned mountainBG = 0xFFFFFFFFu;
    unsigned zhtBG = 0xFFFFFFFFu;
    unsigned pyramidBG = 0xFFFFFFFFu;
    unsigned mountainCard = 0xFFFFFFFFu;
    unsigned zhtCard = 0xFFFFFFFFu;
    unsigned pyramidCard = 0xFFFFFFFFu;
    unsigned boxOutline = 0xFFFFFFFFu;
    StickArms stickArmed{};            // set by onCreate
    Vector2D cardSize{359.0f, 245.0f};
    std::array<float, 3> cardX{-400.0f, 0.0f, 400.0f};

    void onCreate() override;
    void onFixedUpdate(float step) override;
    // Moves the highlight over the three levels with wrap and plays "UIMove".
    void moveSelection(int step);
    // Starts the fade toward the highlighted level and clears the records of
    // the match in the round manager (its match wins stay).
    void chooseLevel();

private:
    // The colours when the fade began: the texts darken with the pictures,
    // so no bare text is left on black, and all come back when the level
    // does not start.
    ScreenColours shownColours;
    bool levelAsked = false;  // the level was requested in an earlier step

    bool complete() const;   // all seven entities were found
    void readBack();
    void animateLayout();
    void fadeOut(float step);
    void fadeTexts();
    // The level was not started: the screen as before the fade, input read
    // again.
    void comeBack();
};
