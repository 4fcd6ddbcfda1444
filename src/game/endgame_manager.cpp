// Hooks of the end-of-match screen. The screen runs only with all 72 named
// entities of its cards (kEndgameEntities), each with the components it is
// drawn by. Entity id 0 is never issued, so it marks an entity not looked up
// (yet): such an entity is left out of every view and of the crown
// placement, and nothing reads it.
#include "game/endgame_manager.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "ecs/ecs.h"
#include "game/menu_input.h"
#include "game/round_manager.h"
#include "game/scene_manager.h"
#include "input/player_slots.h"
#include "platform/lerp.h"
#include "platform/random.h"
#include "render/texture_component.h"

using namespace menu;

namespace {

constexpr unsigned kMissing = 0;
constexpr float kRate = 0.35f;
constexpr float kCountdownTolerance = 1e-3f;  // seconds; far below one step

bool exists(unsigned id) { return id != kMissing; }

// Component lists the role rows name: a sprite role needs a Transform and a Texture, a text role a
// TextComponent.
const std::vector<std::string> kSprite = {"Transform", "Texture"};
const std::vector<std::string> kText = {"TextComponent"};
const std::vector<std::string> kSpriteAndText = {"Transform", "Texture", "TextComponent"};

// The roles of a card: the components each is drawn by, and the field of a
// slot it fills, an entry of one of the manager's per-slot arrays or of the
// slot's stats entities.
struct Role {
    const char* name;
    const std::vector<std::string>& components;
    // Exactly one of slots and stat is non-null in each row of kRoles, and fieldOf picks whichever
    // is set.
    std::array<unsigned, kPlayerSlots> EndgameManager::* slots;
    unsigned EndgameStatsEntities::* stat;
};
// Both cardEntities and findEntities walk this array in its order, so a row's position is its
// index within each slot's block of 18 names.
const Role kRoles[] = {
    {"CardBG", kSprite, &EndgameManager::cardBackground, nullptr},
    {"Image", kSprite, nullptr, &EndgameStatsEntities::picture},
    {"RWTitle", kText, nullptr, &EndgameStatsEntities::rwTitle},
    {"RWValue", kText, nullptr, &EndgameStatsEntities::rwValue},
    {"FWTitle", kText, nullptr, &EndgameStatsEntities::fwTitle},
    {"FWValue", kText, nullptr, &EndgameStatsEntities::fwValue},
    {"KOTitle", kText, nullptr, &EndgameStatsEntities::koTitle},
    {"KOValue", kText, nullptr, &EndgameStatsEntities::koValue},
    {"Line1", kSprite, nullptr, &EndgameStatsEntities::line1},
    {"Line2", kSprite, nullptr, &EndgameStatsEntities::line2},
    {"StatsPlace", kText, &EndgameManager::statsPlace, nullptr},
    {"PodiumImage", kSprite, &EndgameManager::podium, nullptr},
    {"PodImage", kSprite, &EndgameManager::podiumPicture, nullptr},
    {"Place", kText, &EndgameManager::placeText, nullptr},
    {"ReadyImage", kSpriteAndText, &EndgameManager::readyPicture, nullptr},
    {"PodCrown", kSprite, &EndgameManager::podiumCrown, nullptr},
    {"StatsCrown", kSprite, &EndgameManager::statsCrown, nullptr},
    {"ReadyCrown", kSprite, &EndgameManager::readyCrown, nullptr}};
constexpr size_t kRoleCount = std::size(kRoles);

// The entity field of the role in slot `n`'s card.
unsigned& fieldOf(EndgameManager& manager, const Role& role, int n) {
    return role.slots ? (manager.*role.slots)[n] : manager.statsEntities[n].*role.stat;
}

// The rows of the cards, slot by slot, each slot's in the order of kRoles.
NamedEntities cardEntities() {
    // The row index is slot * kRoleCount + role index: slot 0's CardBG is row 0, named "P1CardBG",
    // and slot 3's Image is row 55 (3 * 18 + 1), named "P4Image".
    NamedEntities table;
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        for (const Role& role : kRoles) table.push_back({"P" + std::to_string(slot + 1) + role.name, role.components});
    return table;
}

// The current size of an element is the text scale for a text and the Transform width for a
// sprite; it is 0 when the component is absent.
float elementValue(const EndgameElement& e) {
    if (e.isText) {
        const TextComponent* text = ecs.GetComponent<TextComponent>(e.entity);
        return text ? text->scale : 0.0f;
    }
    const Transform* t = ecs.GetComponent<Transform>(e.entity);
    return t ? t->size.x : 0.0f;
}

// Writes the size back to the same field elementValue reads, and does nothing when the component
// is absent.
void setElementValue(const EndgameElement& e, float value) {
    if (e.isText) {
        if (TextComponent* text = ecs.GetComponent<TextComponent>(e.entity)) text->scale = value;
    } else if (Transform* t = ecs.GetComponent<Transform>(e.entity)) {
        t->size.x = value;
    }
}

void setText(unsigned entity, const std::string& text) {
    if (TextComponent* c = ecs.GetComponent<TextComponent>(entity)) c->text = text;
}

// Growing elements aim at their own full size, shrinking ones at 0.
void stepAll(const std::vector<EndgameElement>& elements, bool grow, float rate) {
    for (const EndgameElement& e : elements) stepElement(e, grow ? e.fullSize : 0.0f, rate);
}

// Elements of `view` whose entity is in neither of the other two views.
std::vector<EndgameElement> ownElements(const std::vector<EndgameElement>& view,
                                        const std::vector<EndgameElement>& other1,
                                        const std::vector<EndgameElement>& other2) {
    // Membership is by entity, so an element counts as shared when its entity appears in another
    // view under either kind, sprite or text.
    auto contains = [](const std::vector<EndgameElement>& list, unsigned entity) {
        return std::any_of(list.begin(), list.end(), [entity](const EndgameElement& e) { return e.entity == entity; });
    };
    std::vector<EndgameElement> own;
    for (const EndgameElement& e : view)
        if (!contains(other1, e.entity) && !contains(other2, e.entity)) own.push_back(e);
    return own;
}

}  // namespace

// Built during static initialization from kRoles and the component lists; it is defined after them
// in this file, so it is initialized after them.
const NamedEntities kEndgameEntities = cardEntities();

void stepElement(const EndgameElement& element, float target, float rate) {
    const float v = elementValue(element);
    // With rate 0.35, a sprite shrinking from 3 goes to 1.95, then 1.2675, then 0.82, which snaps
    // to 0; a growing element is never snapped and only nears its full size.
    float next = lerp(v, target, rate);
    // A shrinking element snaps to nothing once it is at most 1.
    if (v > target && next <= 1.0f) next = 0.0f;
    setElementValue(element, next);
}

// The steps must run in this order: full sizes are taken before buildViews copies them,
// orderPlayers runs before the match-wins text so the winner's count includes this match, and
// setupPodium runs before its place caption is copied to the stats card.
void EndgameManager::onCreate() {
    RoundManager* rounds = findRoundManager();
    if (!rounds) {
        std::printf("No Round Manager created yet!\n");
        return;
    }
    if (!findEntities()) {
        invalid = true;
        return;
    }
    takeFullSizes();
    orderPlayers(*rounds);
    for (int n = 0; n < kPlayerSlots; ++n) {
        const PlayerRoundRecord& record = rounds->records[n];
        setText(statsEntities[n].rwValue, std::to_string(record.wins));
        setText(statsEntities[n].fwValue, std::to_string(record.matchWins));
        setText(statsEntities[n].koValue, std::to_string(record.kills));
    }
    for (int n = 0; n < kPlayerSlots; ++n) {
        viewState[n] = EndgameViewState::PodiumShown;
        transitionTimer[n] = transitionStart;
        buildViews(n);
    }
    for (int n = 0; n < kPlayerSlots; ++n) setupPodium(n);
    for (int n = 0; n < kPlayerSlots; ++n) {
        const TextComponent* placeCaption = ecs.GetComponent<TextComponent>(placeText[n]);
        if (placeCaption && exists(statsPlace[n])) setText(statsPlace[n], placeCaption->text);
    }
    // Rate 1 sets each element straight to its target, one list after another; an element in
    // several lists, such as the card background, ends at what the last list holding it sets.
    for (const EndgameViews& v : views) stepAll(v.stats, false, 1.0f);
    for (const EndgameViews& v : views) stepAll(v.podium, true, 1.0f);
    for (const EndgameViews& v : views) stepAll(v.ready, false, 1.0f);
    // Absent players are switched to ReadyShown here, before the first fixed step.
    updatePresence();
}

bool EndgameManager::findEntities() {
    // found holds one id per row of kEndgameEntities, in its order, with NO_ENTITY for each name
    // the scene lacks.
    const std::vector<unsigned> found = findNamedEntities(kEndgameEntities);
    for (int n = 0; n < kPlayerSlots; ++n) {
        for (size_t role = 0; role < kRoleCount; ++role) {
            const unsigned id = found[n * kRoleCount + role];
            // NO_ENTITY becomes kMissing so that exists() can tell the entity was not found.
            fieldOf(*this, kRoles[role], n) = id == NO_ENTITY ? kMissing : id;
        }
    }
    const std::string lacking = lackedEntities(kEndgameEntities, found);
    if (lacking.empty()) return true;
    std::printf("Invalid entities found in EndgameManager! The scene %s\n", lacking.c_str());
    std::fflush(stdout);
    return false;
}

// Every size comes from slot 0's card and is used for all four slots; a player-1 entity without
// the matching component gives 0, and that role then never grows on any card.
void EndgameManager::takeFullSizes() {
    auto width = [](unsigned id) {
        const Transform* t = ecs.GetComponent<Transform>(id);
        return t ? t->size.x : 0.0f;
    };
    auto scale = [](unsigned id) {
        const TextComponent* text = ecs.GetComponent<TextComponent>(id);
        return text ? text->scale : 0.0f;
    };
    const EndgameStatsEntities& p1 = statsEntities[0];
    cardBackgroundWidth = width(cardBackground[0]);
    pictureWidth = width(p1.picture);
    rwTitleScale = scale(p1.rwTitle);
    fwTitleScale = scale(p1.fwTitle);
    koTitleScale = scale(p1.koTitle);
    rwValueScale = scale(p1.rwValue);
    fwValueScale = scale(p1.fwValue);
    koValueScale = scale(p1.koValue);
    line1Width = width(p1.line1);
    line2Width = width(p1.line2);
    statsPlaceScale = scale(statsPlace[0]);
    podiumWidth = width(podium[0]);
    podiumPictureWidth = width(podiumPicture[0]);
    placeScale = scale(placeText[0]);
    readyPictureWidth = width(readyPicture[0]);
    // The ready picture is both a sprite and a text, so it has both a width and a text scale.
    readyPictureScale = scale(readyPicture[0]);
    crownWidth = width(podiumCrown[0]);
}

void EndgameManager::orderPlayers(RoundManager& rounds) {
    struct Entry {
        int wins;
        int kills;
        int slot;
    };
    static_assert(kPlayerSlots == 4, "the places below are handed out to four players");
    std::vector<Entry> order;
    for (int n = 0; n < kPlayerSlots; ++n) order.push_back({rounds.records[n].wins, rounds.records[n].kills, n});
    // stable_sort keeps slots with equal wins in ascending slot order, and the reverse then flips
    // that order.
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) { return a.wins < b.wins; });
    // Descending by wins; among equal wins the higher slot comes first.
    std::reverse(order.begin(), order.end());

    // Only order[0] takes first place and a match win, even when order[1] has as many wins.
    place[order[0].slot] = 0;
    rounds.records[order[0].slot].matchWins += 1;
    const Entry& e1 = order[1];
    const Entry& e2 = order[2];
    const Entry& e3 = order[3];
    // After the winner, places are dense: equal wins share a place and the next distinct count
    // takes the next one. Wins {3,3,1,1} for slots 0 to 3 sort to slots 1, 0, 3, 2, giving slot 1
    // first, slot 0 second, and slots 3 and 2 third; fourth place arises only when the other three
    // counts all differ.
    if (e1.wins == e2.wins) {
        place[e1.slot] = 1;
        place[e2.slot] = 1;
        place[e3.slot] = e2.wins == e3.wins ? 1 : 2;
    } else {
        place[e1.slot] = 1;
        place[e2.slot] = 2;
        place[e3.slot] = e2.wins == e3.wins ? 2 : 3;
    }
}

void EndgameManager::buildViews(int n) {
    const EndgameStatsEntities& s = statsEntities[n];
    EndgameViews& v = views[n];
    // The views are cleared first so that a second call does not append to the old lists.
    v = EndgameViews{};
    // Entities that were not found are left out of every list.
    auto add = [](std::vector<EndgameElement>& list, unsigned id, float size, bool isText) {
        if (exists(id)) list.push_back({id, size, isText});
    };
    // The card background is in all three views, so none of the own lists holds it; it stays up
    // while a view is shown and shrinks only during a transition.
    add(v.stats, cardBackground[n], cardBackgroundWidth, false);
    add(v.stats, s.picture, pictureWidth, false);
    add(v.stats, s.rwTitle, rwTitleScale, true);
    add(v.stats, s.fwTitle, fwTitleScale, true);
    add(v.stats, s.koTitle, koTitleScale, true);
    add(v.stats, s.rwValue, rwValueScale, true);
    add(v.stats, s.fwValue, fwValueScale, true);
    add(v.stats, s.koValue, koValueScale, true);
    add(v.stats, s.line1, line1Width, false);
    add(v.stats, s.line2, line2Width, false);
    add(v.stats, statsPlace[n], statsPlaceScale, true);
    add(v.stats, statsCrown[n], crownWidth, false);

    add(v.podium, cardBackground[n], cardBackgroundWidth, false);
    add(v.podium, podium[n], podiumWidth, false);
    add(v.podium, podiumPicture[n], podiumPictureWidth, false);
    add(v.podium, placeText[n], placeScale, true);
    add(v.podium, podiumCrown[n], crownWidth, false);

    add(v.ready, cardBackground[n], cardBackgroundWidth, false);
    add(v.ready, readyPicture[n], readyPictureWidth, false);
    // The ready picture is added twice, once for its width and once for its text scale.
    add(v.ready, readyPicture[n], readyPictureScale, true);
    add(v.ready, readyCrown[n], crownWidth, false);

    v.ownStats = ownElements(v.stats, v.podium, v.ready);
    v.ownPodium = ownElements(v.podium, v.stats, v.ready);
    v.ownReady = ownElements(v.ready, v.stats, v.podium);
    // all keeps the first entry met for each entity, taking stats first, then podium, then ready,
    // so the ready picture's text entry is not in it.
    for (const auto* list : {&v.stats, &v.podium, &v.ready}) {
        for (const EndgameElement& e : *list) {
            const bool seen = std::any_of(v.all.begin(), v.all.end(),
                                          [&e](const EndgameElement& a) { return a.entity == e.entity; });
            if (!seen) v.all.push_back(e);
        }
    }
}

void EndgameManager::setupPodium(int n) {
    struct Row {
        const char* texture;   // null: unchanged
        float podiumY;
        float podiumHeight;    // 0: unchanged
        float pictureY;
        const char* text;
    };
    // There is one row per place, indexed by place; the fourth-place row keeps the podium's
    // texture and height.
    static const Row kRows[] = {{"goldPodium", -155.857f, 380.0f, 100.0f, "1st"},
                                {"silverPodium", -185.857f, 240.0f, 6.0f, "2nd"},
                                {"bronzePodium", -248.857f, 120.0f, -111.0f, "3rd"},
                                {nullptr, -2000.0f, 0.0f, -220.0f, "4th"}};
    // orderPlayers gives place only the values 0 to 3, and the clamp keeps the row index inside
    // kRows either way.
    const int p = std::clamp(place[n], 0, 3);
    const Row& row = kRows[p];
    // The podium is made active for every place.
    if (BaseInfo* info = ecs.GetComponent<BaseInfo>(podium[n])) info->active = true;
    if (row.texture) {
        if (Texture* t = ecs.GetComponent<Texture>(podium[n])) t->textureID = textureIndex(row.texture);
    }
    if (Transform* t = ecs.GetComponent<Transform>(podium[n])) {
        t->position.y = row.podiumY;
        if (row.podiumHeight > 0.0f) t->size.y = row.podiumHeight;
    }
    if (Transform* t = ecs.GetComponent<Transform>(podiumPicture[n])) t->position.y = row.pictureY;
    setText(placeText[n], row.text);
    // Only the single slot with place 0 gets past this, so each crown list is placed exactly once,
    // and that call also hides the other slots' crowns.
    if (p != 0) return;
    placeCrown(podiumPicture[n], n, podiumCrown);
    placeCrown(statsEntities[n].picture, n, statsCrown);
    placeCrown(readyPicture[n], n, readyCrown);
}

// Crowns without a Transform are skipped; when the anchor has no Transform, the player's crown
// keeps its position.
void EndgameManager::placeCrown(unsigned anchor, int n, const std::array<unsigned, kPlayerSlots>& crowns) {
    for (int k = 0; k < kPlayerSlots; ++k) {
        Transform* crown = ecs.GetComponent<Transform>(crowns[k]);
        if (!crown) continue;
        if (k != n) {
            crown->position.y = 10000.0f;
            continue;
        }
        if (const Transform* at = ecs.GetComponent<Transform>(anchor))
            crown->position = Vector2D(at->position.x + 33.0f, at->position.y + 89.0f);
    }
}

void EndgameManager::updatePresence() {
    bool anyPad = false;
    // When no slot has a gamepad, every slot counts as present, so keyboard play reaches all four
    // cards.
    for (int n = 0; n < kPlayerSlots; ++n) anyPad = anyPad || playerJoystick[n] != -1;
    for (int n = 0; n < kPlayerSlots; ++n) {
        // Otherwise only slots with a gamepad are present: pads {2, -1, -1, 0} make slots 0 and 3
        // present and draw slots 1 and 2 at half opacity.
        present[n] = !anyPad || playerJoystick[n] != -1;
        const float opacity = present[n] ? 1.0f : 0.5f;
        for (const EndgameElement& e : views[n].all) {
            if (e.isText) {
                if (TextComponent* text = ecs.GetComponent<TextComponent>(e.entity)) text->color.w = opacity;
            } else if (Texture* t = ecs.GetComponent<Texture>(e.entity)) {
                t->alpha = opacity;
            }
        }
        // An absent player is put back in ReadyShown on every step, so it never holds back the
        // countdown, and with present false it ignores input.
        if (!present[n]) viewState[n] = EndgameViewState::ReadyShown;
    }
}

void EndgameManager::onFixedUpdate(float step) {
    // A screen without its entities answers only Escape.
    if (invalid) {
        if (keyPressed(kEscape)) getSceneManager()->requestScene("Menu");
        return;
    }
    // Presence is refreshed before input is read, so readiness follows the slots' current
    // gamepads.
    updatePresence();
    // Enter or Space confirms for every present player at once, and B goes back for every present
    // player.
    const bool everyone = keyPressed(kEnter) || keyPressed(kSpace);
    for (int n = 0; n < kPlayerSlots; ++n) {
        const bool digit = keyPressed(kDigit1 + n);
        const bool shift = keyDown(kLeftShift) || shiftAtPress(kDigit1 + n);
        const int pad = playerJoystick[n];
        // Digit n+1 on its own confirms for slot n, and with Shift it goes back; the slot's
        // gamepad uses A and B.
        const bool confirm = everyone || (digit && !shift) || (pad != -1 && padPressed(pad, kPadA));
        const bool back = keyPressed(kB) || (digit && shift) || (pad != -1 && padPressed(pad, kPadB));
        // When confirm and back come in the same step, advanceView runs first and leaves a
        // transition state, which returnView ignores, so confirm wins.
        if (present[n] && confirm) advanceView(n);
        if (present[n] && back) returnView(n);
    }
    for (int n = 0; n < kPlayerSlots; ++n) animatePlayer(n);

    bool allReady = true;
    for (int n = 0; n < kPlayerSlots; ++n)
        allReady = allReady && (!present[n] || viewState[n] == EndgameViewState::ReadyShown);
    // The countdown restarts at 1 s whenever a present player is not ready, so the menu loads only
    // after a full second in which everyone is ready.
    readyCountdown = allReady ? readyCountdown - step : 1.0f;
    // Sixty steps of 1/60 s leave a float rounding error, not 0: the second
    // is over once what is left is within that error of 0.
    if (readyCountdown <= kCountdownTolerance) getSceneManager()->requestScene("Menu");
    if (keyPressed(kEscape)) getSceneManager()->requestScene("Menu");
}

void EndgameManager::advanceView(int n) {
    EndgameViewState& state = viewState[n];
    // Only a shown view advances; a press during a transition is dropped and plays no sound.
    if (state == EndgameViewState::PodiumShown) state = EndgameViewState::ToStats;
    else if (state == EndgameViewState::StatsShown) state = EndgameViewState::ToReady;
    else return;
    playUISound("UIMove", randomFraction() * 0.4f + 0.8f, 0.2f);
}

void EndgameManager::returnView(int n) {
    EndgameViewState& state = viewState[n];
    // Nothing comes before the podium, so a back press there or during a transition does nothing.
    if (state == EndgameViewState::StatsShown) state = EndgameViewState::ToPodium;
    else if (state == EndgameViewState::ReadyShown) state = EndgameViewState::ToStats;
    else return;
    playUISound("UIMove", 0.5f, 0.2f);
}

// In a shown state that view grows and only the other views' own elements shrink, so shared
// elements stay; in a transition state every element shrinks while the timer runs down.
void EndgameManager::animatePlayer(int n) {
    const EndgameViews& v = views[n];
    switch (viewState[n]) {
        case EndgameViewState::PodiumShown:
            stepAll(v.podium, true, kRate);
            stepAll(v.ownStats, false, kRate);
            stepAll(v.ownReady, false, kRate);
            return;
        case EndgameViewState::StatsShown:
            stepAll(v.stats, true, kRate);
            stepAll(v.ownPodium, false, kRate);
            stepAll(v.ownReady, false, kRate);
            return;
        case EndgameViewState::ReadyShown:
            stepAll(v.ready, true, kRate);
            stepAll(v.ownStats, false, kRate);
            stepAll(v.ownPodium, false, kRate);
            return;
        default:
            break;
    }
    stepAll(v.all, false, kRate);
    float& t = transitionTimer[n];
    const float before = t;
    // Starting from 360, the timer is multiplied by 0.65 each step: after 13 steps it is about
    // 1.33, after 14 about 0.87, which snaps to 0, so a transition lasts 14 fixed steps.
    t = 0.65f * t;
    if (before > 0.0f && t <= 1.0f) t = 0.0f;
    if (t >= 1.0f) return;
    // The timer is reset for the next transition before the state lands on its shown target.
    t = transitionStart;
    // Only ToPodium, ToStats and ToReady get here, because the switch returned for the shown
    // states, so the last branch is ToReady becoming ReadyShown.
    if (viewState[n] == EndgameViewState::ToPodium) viewState[n] = EndgameViewState::PodiumShown;
    else if (viewState[n] == EndgameViewState::ToStats) viewState[n] = EndgameViewState::StatsShown;
    else viewState[n] = EndgameViewState::ReadyShown;
}

void EndgameManager::onSave() {
    for (const EndgameViews& v : views) {
        // Both entries of the ready picture are restored, its width and its text scale; the next
        // fixed step eases the cards from these full sizes.
        stepAll(v.stats, true, 1.0f);
        stepAll(v.podium, true, 1.0f);
        stepAll(v.ready, true, 1.0f);
    }
}
