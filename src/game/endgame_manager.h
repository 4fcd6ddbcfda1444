// The end-of-match screen: one card per player slot that switches between a
// podium view, a stats view and a ready view by shrinking and growing again.
// Full sizes are taken once from player 1's entities and serve all four
// slots. When every present player is ready the screen returns to the menu.
// A scene without one of the cards' named entities (a path the switch does
// not guard, the editor's Load) is told once in the log; only Escape, back to
// the menu, answers there.
#pragma once

#include <array>
#include <vector>

#include "ecs/scriptable_entity.h"
#include "game/named_entities.h"
#include "input/player_slots.h"

class RoundManager;

// One sized element of a card: a sprite scaled by its width or a text scaled
// by its text scale.
struct EndgameElement {
    unsigned entity = 0;
    float fullSize = 0.0f;
    bool isText = false;
};

enum class EndgameViewState : int {
    PodiumShown = 0,
    StatsShown = 1,
    ReadyShown = 2,   // the player is ready
    ToPodium = 3,
    ToStats = 4,
    ToReady = 5,
};

// The stats entities of one slot.
struct EndgameStatsEntities {
    unsigned picture = 0;
    unsigned rwTitle = 0;
    unsigned rwValue = 0;
    unsigned fwTitle = 0;
    unsigned fwValue = 0;
    unsigned koTitle = 0;
    unsigned koValue = 0;
    unsigned line1 = 0;
    unsigned line2 = 0;
};

// The element lists of one slot: the three views, each view without the
// elements it shares with the others, and every element once.
struct EndgameViews {
    std::vector<EndgameElement> stats;
    std::vector<EndgameElement> podium;
    std::vector<EndgameElement> ready;
    std::vector<EndgameElement> ownStats;
    std::vector<EndgameElement> ownPodium;
    std::vector<EndgameElement> ownReady;
    std::vector<EndgameElement> all;
};

// The entities of the four cards the end screen finds by name: for player
// slots 1 to 4 in turn, its 18 roles ("P1CardBG", "P1Image", "P1RWTitle",
// ... "P1ReadyCrown"). A sprite role carries a Transform and a Texture, a
// text role a TextComponent; the ready picture is both.
extern const NamedEntities kEndgameEntities;

class EndgameManager : public ScriptableEntity {
public:
    bool invalid = false;   // a named entity is missing

    std::array<unsigned, kPlayerSlots> cardBackground{};
    std::array<EndgameStatsEntities, kPlayerSlots> statsEntities{};
    std::array<unsigned, kPlayerSlots> statsPlace{};
    std::array<unsigned, kPlayerSlots> podium{};
    std::array<unsigned, kPlayerSlots> podiumPicture{};
    std::array<unsigned, kPlayerSlots> placeText{};
    std::array<unsigned, kPlayerSlots> readyPicture{};
    std::array<unsigned, kPlayerSlots> podiumCrown{};
    std::array<unsigned, kPlayerSlots> statsCrown{};
    std::array<unsigned, kPlayerSlots> readyCrown{};

    float cardBackgroundWidth = 0.0f;
    float pictureWidth = 0.0f;
    float rwTitleScale = 0.0f;
    float fwTitleScale = 0.0f;
    float koTitleScale = 0.0f;
    float rwValueScale = 0.0f;
    float fwValueScale = 0.0f;
    float koValueScale = 0.0f;
    float line1Width = 0.0f;
    float line2Width = 0.0f;
    float statsPlaceScale = 0.0f;
    float podiumWidth = 0.0f;
    float podiumPictureWidth = 0.0f;
    float placeScale = 0.0f;
    float readyPictureWidth = 0.0f;
    float readyPictureScale = 0.0f;
    float crownWidth = 0.0f;

    std::array<bool, kPlayerSlots> present{};
    float transitionStart = 360.0f;
    std::array<float, kPlayerSlots> transitionTimer{360.0f, 360.0f, 360.0f, 360.0f};
    std::array<EndgameViewState, kPlayerSlots> viewState{};   // PodiumShown
    std::array<EndgameViews, kPlayerSlots> views;
    std::array<int, kPlayerSlots> place{};                    // 0 first ... 3 fourth
    float readyCountdown = 1.0f;

    void onCreate() override;
    void onFixedUpdate(float step) override;
    // Puts every element back to its full size, so a scene saved while this
    // screen runs keeps its authored sizes.
    void onSave() override;

    // PodiumShown -> ToStats, StatsShown -> ToReady, with "UIMove".
    void advanceView(int player);
    // StatsShown -> ToPodium, ReadyShown -> ToStats, with a low "UIMove".
    void returnView(int player);
    // One animation step of the player's card.
    void animatePlayer(int player);
    // Presence and opacity from the slots' gamepads; absent players are ready.
    void updatePresence();
    // Podium picture, podium height, place text, and the winner's crowns.
    void setupPodium(int player);
    // Puts the crown of `player` on the anchor and hides the other three.
    void placeCrown(unsigned anchor, int player, const std::array<unsigned, kPlayerSlots>& crowns);

private:
    // The named entities of the cards; false, told once in the log, when
    // the scene lacks one.
    bool findEntities();
    void takeFullSizes();
    void orderPlayers(RoundManager& rounds);
    void buildViews(int player);
};

// One easing step of an element toward `target` at `rate`; a shrinking
// element snaps to 0 once it is at most 1.
void stepElement(const EndgameElement& element, float target, float rate);
