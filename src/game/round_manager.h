// The round flow of a match and the leader's crown. The round manager lives on
// a persistent entity and keeps one record per player slot: round wins of the
// match, matches won, and knock-outs of the match. Record k belongs to the
// entity named "Player" followed by k + 1.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ecs/scriptable_entity.h"

struct PlayerRoundRecord {
    int wins = 0;
    int matchWins = 0;
    int kills = 0;
};

class RoundManager : public ScriptableEntity {
public:
    int maxWins = 3;
    int currentRound = 0;              // rounds finished in this match
    unsigned currentLeader = 0;        // entity the crown follows, 0 = none
    std::string leaderName;
    int leaderWins = 0;
    unsigned lastAlive = 0xFFFFFFFFu;
    std::string lastAliveName;
    float endTimer = 0.0f;
    float roundTimer = 0.0f;
    bool tie = false;
    std::array<PlayerRoundRecord, 4> records{};
    int playerCount = 0;
    std::vector<unsigned> playerCards;

    // Lays out a new round for `playerCount` players; called by the scene
    // manager once per level start.
    void startRound();

    void onDestroy() override;
    void onUpdate(float dt) override;
};

class CrownScript : public ScriptableEntity {
public:
    unsigned winner = 0;               // entity to follow
    bool visible = false;
    float followFactor = 0.2f;

    void onFixedUpdate(float step) override;
};
