// The round flow of a match and the leader's crown. The round manager lives on
// a persistent entity (active only in "Game") and keeps one record per player
// slot: round wins of the match, matches won, and knock-outs of the match.
// Record k belongs to the entity named "Player" followed by k + 1; a last
// survivor with any other name ends the round as a tie.
//
// Each round runs an intro on the manager's own centre text (rules line or
// scores, a "3", "2", "1" countdown, "FIGHT!"), during which the camera visits
// every player and `fightStarted` stays clear until "FIGHT!"; one second
// after fewer than two players are standing the next round (or "Endgame",
// at "maxWins") is requested.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ecs/scriptable_entity.h"
#include "input/player_slots.h"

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
    std::string leaderName;            // the sole leader's name, empty when nobody leads alone
    int leaderWins = 0;
    unsigned lastAlive = 0xFFFFFFFFu;
    std::string lastAliveName;
    float endTimer = 0.0f;             // seconds until the round ends, while above 0
    float roundTimer = 0.0f;           // seconds since the round began
    bool tie = false;
    std::array<PlayerRoundRecord, kPlayerSlots> records{};
    int playerCount = 0;
    // The score cards of each slot: every active entity bearing the slot's
    // card name, in store order (a card copied in the editor and saved is a
    // second one, laid out and scored with the first, not left behind).
    std::vector<std::vector<unsigned>> playerCards;
    int erasedLetters = 0;             // letters of "FIGHT!" erased this round; never decreases

    // A new match: every record's round wins and knock-outs, the round
    // number, the round and end clocks, the last survivor and the leader start
    // over; the matches won stay. Called by whatever starts a match (the level
    // select, a level started from the editor's Load) before its first round.
    void resetMatch();
    // Lays out a new round for `playerCount` players; called by the scene
    // manager once per level start.
    void startRound();

    void onDestroy() override;
    void onUpdate(float dt) override;

    // Counts the round, scores the last survivor and requests the next scene.
    void endRound();
    // Points the crown at the sole leader (or hides it).
    void updateCrown();

private:
    void visitPlayers(float roundTime, float dt);
    void runIntro(float dt);
    void countdownStep(float dt, const char* shown, float nextScale, const char* next,
                       float limit, float landingShake);
    void showScores();
    void checkRoundEnd();
};

// The round manager's script on the first round manager entity (a persistent
// entity, found even while inactive); null when there is none.
RoundManager* findRoundManager();

class CrownScript : public ScriptableEntity {
public:
    unsigned winner = 0;               // entity to follow, 0 = none
    bool visible = false;
    float followFactor = 0.2f;         // share of the way down taken per step

    void onFixedUpdate(float step) override;
};
