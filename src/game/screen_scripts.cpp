// Hooks of the controls, credits and splash screens. Each reads press edges
// once per frame; a missing component only skips what it would show.
#include "game/screen_scripts.h"

#include "ecs/ecs.h"
#include "game/menu_input.h"
#include "game/scene_manager.h"
#include "render/texture_component.h"

using namespace menu;

void ControlsScript::onUpdate(float) {
    const bool ownerBack = ownerJoystick == -1 ? anyPadPressed(kPadB) : padPressed(ownerJoystick, kPadB);
    if (ownerBack || keyPressed(kEscape) || keyPressed(kB)) {
        getSceneManager()->requestPreviousScene();
        playUISound("UIBack");
    }
}

namespace {

void showPage(unsigned entity, const std::string& picture) {
    if (Texture* texture = ecs.GetComponent<Texture>(entity)) texture->textureID = textureIndex(picture);
}

}  // namespace

void CreditsScript::onCreate() {
    page = 0;
    if (!pages.empty()) showPage(entity, pages[0]);
}

void CreditsScript::onUpdate(float) {
    if (anyPadPressed(kPadB) || keyPressed(kEscape)) {
        page = 0;
        getSceneManager()->requestScene("Menu");
        playUISound("UIBack");
        return;
    }
    const bool advance = anyPadPressed(kPadA) || keyPressed(kSpace) || keyPressed(kEnter) || mousePressed(0);
    if (!advance) return;
    page += 1;
    if (page < 5) {
        if (page < static_cast<int>(pages.size())) showPage(entity, pages[page]);
    } else {
        getSceneManager()->requestScene("Menu");
        playUISound("UIMove");
    }
}

namespace {

constexpr float kSequenceTolerance = 1e-3f;  // seconds; far below one frame

bool splashSkipped() {
    return anyPadPressed(kPadStart) || anyPadPressed(kPadA) || keyPressed(kSpace) || keyPressed(kEnter) ||
           mousePressed(0) || mousePressed(1) || keyPressed(kEscape);
}

}  // namespace

void SplashScreenScript::onUpdate(float dt) {
    if (timer <= kSequenceTolerance || splashSkipped()) getSceneManager()->requestScene("Menu");
    Texture* logo = ecs.GetComponent<Texture>(entity);
    TextComponent* notice = ecs.GetComponent<TextComponent>(entity);
    if (timer > 9.0f) {
        if (logo) {
            logo->textureID = textureIndex("OrvantSplash2024");
            logo->alpha = 1.0f;
        }
        if (notice) notice->text.clear();
    } else if (timer > 6.0f) {
        if (logo) logo->textureID = textureIndex("Fmod");
    } else if (timer > 4.0f) {
        if (logo) logo->textureID = textureIndex("TamselLogo");
    } else {
        if (notice) {
            notice->text = "This game is intended to be played with 2-4 controllers.";
            notice->scale = 0.5f;
        }
        if (logo) logo->alpha -= dt;
    }
    timer -= dt;
    // The frame that uses up the twelve seconds ends the sequence; the timer
    // is then 0 give or take the rounding of 720 frame times.
    if (timer <= kSequenceTolerance) getSceneManager()->requestScene("Menu");
}
