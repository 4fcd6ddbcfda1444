// The main menu's scripts: the manager that moves the highlight over the five
// buttons and fades out into the chosen scene (and back in when that scene's
// file does not load), the title that shrinks onto its authored size and
// slams once, and a test button that reports clicks.
// `posSelK[i]` is the y of button i while button K-1 is highlighted. A scene
// without one of the five buttons (a path the switch does not guard, the
// editor's Load) is told once in the log; the manager then moves nothing, and
// Escape (the quit question) is the way out.
#pragma once

#include <string>
#include <vector>

#include "ecs/scriptable_entity.h"
#include "ecs/vector2d.h"
#include "game/named_entities.h"
#include "game/screen_colours.h"
#include "game/stick_arms.h"

// The main menu's buttons, in their order: each is named like the scene it
// leads to and carries a MenuButton, a Transform, a ParticleEmitter and its
// caption.
extern const NamedEntities kMenuButtons;

class MenuButtonManager : public ScriptableEntity {
public:
    float fade = 1.0f;
    bool transitioning = false;
    std::string targetScene;
    int selected = 0;
    std::vector<float> posSel1 = std::vector<float>(5, 0.0f);
    std::vector<float> posSel2 = std::vector<float>(5, 0.0f);
    std::vector<float> posSel3 = std::vector<float>(5, 0.0f);
    std::vector<float> posSel4 = std::vector<float>(5, 0.0f);
    std::vector<float> posSel5 = std::vector<float>(5, 0.0f);
    StickArms stickArmed{};   // set by onCreate
    std::vector<unsigned> buttons;       // Game, Controls, Options, Credits, Quit

    void onCreate() override;
    void onFixedUpdate(float step) override;
    // Moves the highlight by `step` with wrap and plays "UIMove"; nothing
    // while the button list is empty.
    void moveSelection(int step);

private:
    ScreenColours shownColours;  // when the fade began
    bool fading = false;         // the colours are taken
    bool sceneAsked = false;     // the scene was requested in an earlier step

    const std::vector<float>* layoutFor(int highlighted) const;
    void fadeOut(float step);
    // The chosen scene did not come: the menu as before the fade.
    void comeBack();
    void placeButtons();
};

class TitleSlamScript : public ScriptableEntity {
public:
    Vector2D targetSize{0.0f, 0.0f};
    bool slammed = false;

    void onCreate() override;
    void onFixedUpdate(float step) override;
};

class ButtonScript : public ScriptableEntity {
public:
    void onUpdate(float dt) override;
};
