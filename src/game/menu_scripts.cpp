// Hooks of the main menu's scripts. The manager updates the buttons before it
// reads any move, so a confirm in the same step as a move acts on the button
// that was highlighted before the move.
#include "game/menu_scripts.h"

#include <cmath>
#include <cstdio>

#include "ecs/ecs.h"
#include "game/menu_button.h"
#include "game/menu_input.h"
#include "game/scene_manager.h"
#include "input/mouse_world.h"
#include "platform/lerp.h"
#include "render/opengl_renderer.h"
#include "render/particle_emitter.h"
#include "render/post_processor.h"
#include "render/texture_component.h"

using namespace menu;

namespace {

// Every button row asks for the same four components, so an entity named like a button but lacking
// any of them does not serve its row.
const std::vector<std::string> kButtonParts = {"MenuButton", "Transform", "ParticleEmitter", "TextComponent"};

}  // namespace

// This order is the index order used by selected, buttons and the posSel lists: index 0 is Game
// and index 4 is Quit.
const NamedEntities kMenuButtons = {
    {"Game", kButtonParts}, {"Controls", kButtonParts}, {"Options", kButtonParts},
    {"Credits", kButtonParts}, {"Quit", kButtonParts}};

void MenuButtonManager::onCreate() {
    stickArmed = allStickArms();
    // The list is emptied first so that a failed lookup leaves it empty, which onFixedUpdate and
    // moveSelection treat as nothing to move.
    buttons.clear();
    const std::vector<unsigned> found = findNamedEntities(kMenuButtons);
    const std::string lacking = lackedEntities(kMenuButtons, found);
    // On a missing button the log line is printed and the method returns with no buttons kept;
    // nothing looks for them again until the next onCreate.
    if (!lacking.empty()) {
        std::printf("MenuButtonManager: the scene %s\n", lacking.c_str());
        std::fflush(stdout);
        return;
    }
    buttons = found;
    // The buttons fly in alternately from the left and the right.
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (Transform* t = ecs.GetComponent<Transform>(buttons[i])) {
            // Example: button 0 starts at x -1000, button 1 at 1000, button 2 at -3000, button 3
            // at 4000 and button 4 at -5000; placeButtons then eases each x toward 0.
            const float x = static_cast<float>(i + 1) * 1000.0f;
            t->position = Vector2D(i % 2 == 0 ? -x : x, 0.0f);
        }
    }
}

// An index outside 0 to 4 gets no layout, and placeButtons then leaves every button's y unchanged.
const std::vector<float>* MenuButtonManager::layoutFor(int highlighted) const {
    switch (highlighted) {
        case 0: return &posSel1;
        case 1: return &posSel2;
        case 2: return &posSel3;
        case 3: return &posSel4;
        case 4: return &posSel5;
        default: return nullptr;
    }
}

void MenuButtonManager::fadeOut(float step) {
    // Asked in an earlier frame and still here: the scene did not come.
    if (sceneAsked && sceneRequestRefused()) {
        comeBack();
        return;
    }
    // The screen colours are captured once, on the first fading step, so comeBack can put back
    // what was shown before any tint was applied.
    if (!fading) shownColours = takeScreenColours();
    fading = true;
    // The fade loses twice the step each call: with a step of 1/60 it falls from 1 to 0 in 30
    // steps, half a second.
    fade -= 2.0f * step;
    for (unsigned id : ecs.GetEntitiesWith<Texture>()) {
        // Picture alpha runs at twice fade, so at fade 0.25 the colour parts are 0.25 and the
        // alpha is 0.5.
        if (Texture* t = ecs.GetComponent<Texture>(id)) t->tint = glm::vec4(fade, fade, fade, 2.0f * fade);
    }
    for (unsigned id : ecs.GetEntitiesWith<TextComponent>()) {
        if (TextComponent* text = ecs.GetComponent<TextComponent>(id)) {
            text->color.w = fade;
            text->strokeColor.w = fade;
        }
    }
    // Quit skips the fade: fade is forced to zero and the request follows in the same step.
    if (targetScene == "Quit") fade = 0.0f;
    if (fade <= 0.0f) {
        // The Game button leads to the scene named LevelSelect, not to a scene named Game.
        if (targetScene == "Game") targetScene = "LevelSelect";
        getSceneManager()->requestScene(targetScene);
        sceneAsked = true;
    }
}

void MenuButtonManager::comeBack() {
    restoreScreenColours(shownColours);
    // Clearing transitioning hands the next fixed step back to button placement and input;
    // targetScene keeps its value.
    transitioning = false;
    fading = false;
    sceneAsked = false;
    fade = 1.0f;
}

void MenuButtonManager::placeButtons() {
    const std::vector<float>* layout = layoutFor(selected);
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (MenuButton* button = ecs.GetComponent<MenuButton>(buttons[i])) {
            // Only the button at index selected is flagged each step, and the flag is set before
            // that button's update reads it.
            button->selected = static_cast<int>(i) == selected;
            button->update(buttons[i]);
        }
        Transform* t = ecs.GetComponent<Transform>(buttons[i]);
        if (!t) continue;
        // A layout list shorter than the button list leaves the other buttons' y alone.
        if (layout && i < layout->size()) t->position.y = lerp(t->position.y, (*layout)[i], 0.1f);
        // A lerp weight of 0.1 closes a tenth of the gap per step: an x of -1000 becomes -900,
        // then -810.
        t->position.x = lerp(t->position.x, 0.0f, 0.1f);
    }
}

void MenuButtonManager::onFixedUpdate(float step) {
    // While transitioning, the buttons are not placed and no input is read; the transition is
    // started from MenuButton::update, not here.
    if (transitioning) {
        fadeOut(step);
        return;
    }
    if (buttons.empty()) return;
    const int n = static_cast<int>(buttons.size());
    // Clamping keeps an out-of-range value away from layoutFor and the button flags; for example,
    // 7 with five buttons becomes 4.
    if (selected < 0) selected = 0;
    if (selected > n - 1) selected = n - 1;
    placeButtons();

    // Down is read before up, so pressing both in one step moves +1 and then -1, ending on the
    // same button but playing the move sound twice.
    if (keyPressed(kS) || keyPressed(kDown)) moveSelection(1);
    if (keyPressed(kW) || keyPressed(kUp)) moveSelection(-1);
    for (int j = 0; j < kPads; ++j) {
        Vector2D stick;
        if (!padStick(j, stick)) continue;
        // Stick down (negative y) moves to the next button.
        const int direction = stickStep(stickArmed[j], -stick.y);
        if (direction != 0) moveSelection(direction);
    }
}

void MenuButtonManager::moveSelection(int step) {
    if (buttons.empty()) return;
    const int n = static_cast<int>(buttons.size());
    // Example with five buttons: from 4 a step of +1 gives 5, which wraps to 0; from 0 a step of
    // -1 gives -1, which wraps to 4.
    selected += step;
    if (selected < 0) selected = n - 1;
    if (selected > n - 1) selected = 0;
    playUISound("UIMove");
}

void TitleSlamScript::onCreate() {
    if (Transform* t = ecs.GetComponent<Transform>(entity)) {
        // The authored size is saved before the tenfold enlargement, so the title shrinks back
        // onto exactly that size.
        targetSize = t->size;
        t->size = Vector2D(t->size.x * 10.0f, t->size.y * 10.0f);
    }
}

void TitleSlamScript::onFixedUpdate(float step) {
    Transform* t = ecs.GetComponent<Transform>(entity);
    ParticleEmitter* emitter = ecs.GetComponent<ParticleEmitter>(entity);
    if (!t || !emitter) return;
    // k is 15 times the step, so at a step of 1/60 each call closes a quarter of the remaining
    // size gap.
    const float k = 15.0f * step;
    t->size = lerp(t->size, targetSize, k);
    // The slam fires in the first step where the width is within 7.5 of its target; slammed stops
    // it from firing again while the lerp finishes.
    if (slammed || std::fabs(t->size.x - targetSize.x) >= 7.5f) return;
    // The dust rises along the whole lower edge the title lands on: born at
    // one point, the 200 stars would stack into one flat pale blob.
    const int bursts = 10;
    for (int i = 0; i < bursts; ++i) {
        // along runs from -0.45 to 0.45 in steps of 0.1, which puts the bursts at the centres of
        // ten equal slices of the title's width.
        const float along = (static_cast<float>(i) + 0.5f) / static_cast<float>(bursts) - 0.5f;
        emitter->position = Vector2D(t->position.x + along * targetSize.x,
                                     t->position.y - 0.5f * targetSize.y);
        // 200 / 10 gives 20 particles per burst, 200 in all.
        emitter->emitFromAsset(200 / bursts, "fistSlam");
    }
    slammed = true;
    // The shake is set only when the renderer has a post-processor; without one the slam still
    // emits its dust.
    if (PostProcessor* post = getRenderer().postProcessor) {
        post->shakeTime = 0.1f;
        post->shakeStrength = 0.05f;
    }
}

void ButtonScript::onUpdate(float) {
    // This reports on every frame the button is held, not once per click; the box runs from
    // position to position plus size on each axis, with strict bounds, so a point on an edge does
    // not count.
    if (!mouseDown(0)) return;
    Transform* t = ecs.GetComponent<Transform>(entity);
    if (!t) return;
    const Vector2D mouse = getMouseWorldPosition();
    if (t->position.x < mouse.x && mouse.x < t->position.x + t->size.x && t->position.y < mouse.y &&
        mouse.y < t->position.y + t->size.y)
        std::printf("Clicked!\n");
}
