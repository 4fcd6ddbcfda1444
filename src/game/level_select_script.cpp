// Hooks of the level select. The layout eases a tenth of the way per step
// toward the highlighted card, also while the screen fades out; input is read
// only before a level is chosen. Choosing a level starts a fresh match: the
// round manager's records of the match are cleared, its match wins are kept.
#include "game/level_select_script.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include <glm/vec3.hpp>

#include "ecs/ecs.h"
#include "game/level_start.h"
#include "game/menu_input.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "game/screen_colours.h"
#include "platform/lerp.h"
#include "render/texture_component.h"

using namespace menu;

namespace {

// Matches the default of every entity field in the header, so a field still holding it was not
// found by onCreate and makes complete() false.
constexpr unsigned kNone = 0xFFFFFFFFu;

// An entity the level select finds by name, and the field it fills.
struct NamedField {
    NamedEntity entity;
    unsigned LevelSelectScript::* field;
};
// onCreate pairs found[row] with kNamedFields[row], and kLevelSelectEntities is built from these
// same rows, so one order serves both the lookup and the fields it fills.
const NamedField kNamedFields[] = {
    {{"MountainBG", {"Texture"}}, &LevelSelectScript::mountainBG},
    {{"zhtBG", {"Texture"}}, &LevelSelectScript::zhtBG},
    {{"PyramidBG", {"Texture"}}, &LevelSelectScript::pyramidBG},
    {{"MountainCard", {"Transform", "TextComponent"}}, &LevelSelectScript::mountainCard},
    {{"zhtCard", {"Transform", "TextComponent"}}, &LevelSelectScript::zhtCard},
    {{"PyramidCard", {"Transform", "TextComponent"}}, &LevelSelectScript::pyramidCard},
    {{"lsBoxOutline", {"Transform"}}, &LevelSelectScript::boxOutline}};

NamedEntities namedEntities() {
    NamedEntities table;
    for (const NamedField& row : kNamedFields) table.push_back(row.entity);
    return table;
}

constexpr float kEase = 0.1f;  // of the way to its target, per step

void setAlpha(unsigned entity, float alpha) {
    if (Texture* t = ecs.GetComponent<Texture>(entity)) t->alpha = alpha;
}

}  // namespace

const NamedEntities kLevelSelectEntities = namedEntities();

// True only when every one of the seven fields has left kNone. onFixedUpdate checks it on each
// step before it touches any of them.
bool LevelSelectScript::complete() const {
    for (const NamedField& row : kNamedFields)
        if (this->*row.field == kNone) return false;
    return true;
}

void LevelSelectScript::onCreate() {
    stickArmed = allStickArms();
    const std::vector<unsigned> found = findNamedEntities(kLevelSelectEntities);
    // Bounded by both sizes: if fewer entities come back than there are rows, the rest of the
    // fields stay kNone and complete() fails below.
    for (size_t row = 0; row < found.size() && row < std::size(kNamedFields); ++row)
        this->*kNamedFields[row].field = found[row];
    cardSize = Vector2D(359.0f, 245.0f);
    // With a named entity lacking, the layout is left untouched, and onFixedUpdate then only
    // answers the way back.
    if (!complete()) {
        std::printf("LevelSelectScript: the scene %s\n", lackedEntities(kLevelSelectEntities, found).c_str());
        std::fflush(stdout);
        return;
    }
    // Scale 0.4 and offset 86 are the unhighlighted targets of animateLayout, so a card that is
    // not highlighted starts at rest.
    for (unsigned card : {mountainCard, zhtCard, pyramidCard}) {
        if (Transform* t = ecs.GetComponent<Transform>(card)) t->size = cardSize;
        if (TextComponent* caption = ecs.GetComponent<TextComponent>(card)) {
            caption->scale = 0.4f;
            caption->positionOffset.y = 86.0f;
        }
    }
    setAlpha(mountainBG, 0.0f);
    setAlpha(zhtBG, 1.0f);
    setAlpha(pyramidBG, 0.0f);
    cardX = {-400.0f, 0.0f, 400.0f};
}

void LevelSelectScript::animateLayout() {
    const int k = selected;
    // The guard keeps cards[k] below in range.
    if (k < 0 || k >= kLevelCount) return;
    const unsigned cards[] = {mountainCard, zhtCard, pyramidCard};
    const unsigned backgrounds[] = {mountainBG, zhtBG, pyramidBG};
    for (int i = 0; i < kLevelCount; ++i) {
        const bool highlighted = i == k;
        if (Transform* t = ecs.GetComponent<Transform>(cards[i])) {
            const float grow = highlighted ? 1.2f : 1.0f;
            // Highlighting the 359-wide card targets 1.2 × 359 = 430.8, so its width goes 359 →
            // 366.18 → 372.74 over two steps.
            t->size.x = lerp(t->size.x, grow * cardSize.x, kEase);
            t->size.y = lerp(t->size.y, grow * cardSize.y, kEase);
            // A neighbour of the highlighted card makes way by 20 units.
            float targetX = cardX[i];
            // With k = 1, card 0 targets -420 and card 2 targets 420. With k = 0, only card 1
            // moves, to 20.
            if (i == k - 1) targetX -= 20.0f;
            if (i == k + 1) targetX += 20.0f;
            t->position.x = lerp(t->position.x, targetX, kEase);
        }
        if (TextComponent* caption = ecs.GetComponent<TextComponent>(cards[i])) {
            caption->scale = lerp(caption->scale, highlighted ? 0.47f : 0.4f, kEase);
            caption->positionOffset.y = lerp(caption->positionOffset.y, highlighted ? 102.0f : 86.0f, kEase);
        }
        // Backgrounds ease at 0.05, half the card rate, so they cross-fade more slowly than the
        // cards resize.
        if (Texture* bg = ecs.GetComponent<Texture>(backgrounds[i]))
            bg->alpha = lerp(bg->alpha, highlighted ? 1.0f : 0.0f, 0.05f);
    }
    // The outline copies the highlighted card's current eased transform, so it follows that card
    // as it grows and slides.
    Transform* card = ecs.GetComponent<Transform>(cards[k]);
    Transform* outline = ecs.GetComponent<Transform>(boxOutline);
    if (card && outline) {
        outline->position = card->position;
        outline->size = card->size;
        outline->rotation = card->rotation;
    }
}

void LevelSelectScript::onFixedUpdate(float step) {
    if (!complete()) {
        readBack();
        return;
    }
    // Animated before the transition check, so the layout keeps easing during the fade while input
    // is skipped.
    animateLayout();
    if (transitioning) {
        fadeOut(step);
        return;
    }
    // Clamped rather than wrapped: selected is public and may arrive out of range.
    if (selected < 0) selected = 0;
    if (selected >= kLevelCount) selected = kLevelCount - 1;
    if (keyPressed(kS) || keyPressed(kD) || keyPressed(kDown) || keyPressed(kRight)) moveSelection(1);
    if (keyPressed(kW) || keyPressed(kA) || keyPressed(kUp) || keyPressed(kLeft)) moveSelection(-1);
    for (int j = 0; j < kPads; ++j) {
        Vector2D stick;
        if (!padStick(j, stick)) continue;
        const int direction = stickStep(stickArmed[j], stick.x);
        if (direction != 0) moveSelection(direction);
    }
    readBack();
    if (keyPressed(kSpace) || keyPressed(kEnter) || anyPadPressed(kPadA)) chooseLevel();
}

void LevelSelectScript::readBack() {
    if (!keyPressed(kEscape) && !keyPressed(kB) && !anyPadPressed(kPadB)) return;
    getSceneManager()->requestPreviousScene();
    playUISound("UIBack");
}

void LevelSelectScript::fadeOut(float step) {
    // Asked in an earlier frame and still here: the level did not start.
    if (levelAsked && sceneRequestRefused()) {
        comeBack();
        return;
    }
    // Fade falls by 2 × step, so with a step of 1/60 it reaches zero after 30 steps. The tint's
    // alpha is twice fade, so it stays at 1 or above until fade drops to 0.5.
    fade -= 2.0f * step;
    for (unsigned id : ecs.GetEntitiesWith<Texture>()) {
        if (Texture* t = ecs.GetComponent<Texture>(id)) t->tint = glm::vec4(fade, fade, fade, 2.0f * fade);
    }
    fadeTexts();
    // levelAsked marks the request, so a later step can find out whether it was refused.
    if (fade <= 0.0f) {
        getSceneManager()->requestLevel(levelName);
        levelAsked = true;
    }
}

void LevelSelectScript::fadeTexts() {
    // Fade goes below zero on its last step; the clamp stops the text colours at black. Only their
    // rgb darkens, and each keeps its captured alpha.
    const float kept = std::max(fade, 0.0f);
    for (const TextColours& colours : shownColours.texts) {
        TextComponent* text = ecs.GetComponent<TextComponent>(colours.entity);
        if (!text) continue;
        text->color = glm::vec4(glm::vec3(colours.fill) * kept, colours.fill.a);
        text->strokeColor = glm::vec4(glm::vec3(colours.outline) * kept, colours.outline.a);
    }
}

void LevelSelectScript::comeBack() {
    // Restores the colours captured by chooseLevel. The fade is reset so that the next choice
    // starts from full brightness, and clearing transitioning lets input be read again.
    restoreScreenColours(shownColours);
    transitioning = false;
    levelAsked = false;
    fade = 1.0f;
}

void LevelSelectScript::moveSelection(int step) {
    selected += step;
    // Wraps both ways: +1 from 2 gives 0, and -1 from 0 gives 2.
    if (selected < 0) selected = kLevelCount - 1;
    if (selected >= kLevelCount) selected = 0;
    playUISound("UIMove");
}

void LevelSelectScript::chooseLevel() {
    if (selected < 0 || selected >= kLevelCount) return;
    transitioning = true;
    // Captured before any tint is applied, so comeBack and fadeTexts work from the colours as they
    // were shown.
    shownColours = takeScreenColours();
    levelName = kLevelTable[selected].name;
    playUISound("UISelect");
    if (RoundManager* rounds = findRoundManager()) rounds->resetMatch();
}
