// The round flow: the intro timeline on the centre text, the camera visits,
// the score cards, the end check and the crown.
#include "game/round_manager.h"

#include <algorithm>
#include <iostream>

#include "ecs/ecs.h"
#include "game/camera_controller.h"
#include "game/player_controller.h"
#include "game/scene_manager.h"
#include "game/script_lookup.h"
#include "platform/lerp.h"
#include "platform/window_record.h"
#include "render/opengl_renderer.h"
#include "render/post_processor.h"
#include "render/texture_component.h"

namespace {
const char* const kCardNames[kPlayerSlots] = {"asdfPlayerCard", "asdfPlayerCard2", "asdfPlayerCard3",
                                              "asdfPlayerCard4"};
const char* const kPlayerNames[kPlayerSlots] = {"Player1", "Player2", "Player3", "Player4"};
const std::string kFight = "FIGHT!";

void shake(float strength, float time) {
    if (PostProcessor* post = getRenderer().postProcessor) {
        post->shakeStrength = strength;
        post->shakeTime = time;
    }
}

// The record index of a player name, -1 for any name but "Player1" to "Player4".
int recordIndex(const std::string& name) {
    for (int k = 0; k < kPlayerSlots; ++k)
        if (name == kPlayerNames[k]) return k;
    return -1;
}

// The x of each shown card for 2, 3 and 4 players; null for other counts.
const float* cardLayout(int players) {
    static const float two[] = {-320.0f, 320.0f};
    static const float three[] = {-320.0f, 0.0f, 320.0f};
    static const float four[] = {-480.0f, -160.0f, 160.0f, 480.0f};
    switch (players) {
        case 2: return two;
        case 3: return three;
        case 4: return four;
        default: return nullptr;
    }
}

// Every active entity bearing `name`, in store order.
std::vector<unsigned> entitiesNamed(const std::string& name) {
    std::vector<unsigned> found;
    for (unsigned id : ecs.GetEntitiesWith<BaseInfo>())
        if (ecs.GetComponent<BaseInfo>(id)->name == name) found.push_back(id);
    return found;
}

// A card of a slot no player of the match has is switched off; a shown one
// is put at `x` when the player count has a layout (null: left in place).
void layOutCard(unsigned card, bool shown, const float* x) {
    if (!shown) {
        if (BaseInfo* info = ecs.GetComponent<BaseInfo>(card)) info->active = false;
        return;
    }
    if (!x) return;
    if (Transform* t = ecs.GetComponent<Transform>(card)) t->position.x = *x;
    if (TextComponent* text = ecs.GetComponent<TextComponent>(card)) text->positionOffset.x = *x;
}
}  // namespace

void RoundManager::resetMatch() {
    for (PlayerRoundRecord& record : records) {
        record.wins = 0;
        record.kills = 0;
    }
    currentRound = 0;
    roundTimer = 0.0f;
    endTimer = 0.0f;
    tie = false;
    lastAlive = 0xFFFFFFFFu;
    lastAliveName.clear();
    leaderName.clear();
    leaderWins = 0;
}

RoundManager* findRoundManager() { return firstScriptOf<RoundManager>("RoundManager"); }

void RoundManager::startRound() {
    // The new round's players step before this script's first update: hold
    // them until "FIGHT!" from their first step on.
    getWindow().fightStarted = false;
    erasedLetters = 0;
    std::cout << "RoundManager Created! ID: " << entity << "\n";
    std::cout << "CurrentRound " << currentRound << "\n";
    if (currentRound == 0) {
        currentLeader = 0xFFFFFFFFu;
        leaderName.clear();
        leaderWins = 0;
    }
    playerCards.clear();
    for (const char* name : kCardNames) playerCards.push_back(entitiesNamed(name));
    std::cout << "numActivePlayers: " << playerCount << "\n";
    const float* layout = cardLayout(playerCount);
    for (int i = 0; i < kPlayerSlots; ++i)
        for (unsigned card : playerCards[i]) layOutCard(card, i < playerCount, layout ? &layout[i] : nullptr);
    std::cout << "New Round Start\n";
}

void RoundManager::onDestroy() { std::cout << "Round Manager Destroyed! ID: " << entity << "\n"; }

void RoundManager::onUpdate(float dt) {
    const float roundTime = roundTimer;
    if (roundTime < 6.5f) {
        getWindow().fightStarted = false;
        visitPlayers(roundTime, dt);
    }
    runIntro(dt);
    showScores();
    updateCrown();
    if (endTimer > 0.0f) {
        endTimer -= dt;
        if (endTimer <= 0.0f) endRound();
        return;
    }
    checkRoundEnd();
}

// Player i is visited at 1 + 3.25 i / n seconds, in the frame that crosses it.
void RoundManager::visitPlayers(float roundTime, float dt) {
    const std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
    const size_t n = players.size();
    for (size_t i = 0; i < n; ++i) {
        const float visit = 1.0f + 3.25f * float(i) / float(n);
        if (visit <= roundTime) continue;
        CameraController* camera = firstScriptOf<CameraController>("CameraController");
        if (roundTime + dt < visit || !camera) return;
        camera->focusTime = 1.0f;
        camera->focusBlend = 1.0f;
        camera->focusZoom = 0.4f;
        camera->focusTarget = players[i];
        PlayerController* player = ecs.GetComponent<PlayerController>(players[i]);
        player->rumbleStrength = std::max(player->rumbleStrength, 0.5f);
        player->rumbleTime = std::max(player->rumbleTime, 0.2f);
        return;
    }
}

// The centre text by the round time: rules line or scores until 2 s, the
// countdown, "FIGHT!" from 5 s, then the word erased one letter every two frames.
void RoundManager::runIntro(float dt) {
    TextComponent scratch;  // keeps the timeline running on an entity without text
    TextComponent* own = ecs.GetComponent<TextComponent>(entity);
    TextComponent& text = own ? *own : scratch;
    const float roundTime = roundTimer;
    if (roundTime < 2.0f) {
        text.positionOffset = {0.0f, 0.0f};
        roundTimer += dt;
        if (currentRound == 0) {
            text.text = "First to win 3 rounds wins!";
            text.scale = 0.8f;
        } else {
            text.scale = 0.5f;
        }
        if (roundTimer >= 2.0f) {  // also exactly 2, or the next branch would show a small "3"
            text.scale = 3.0f;
            text.positionOffset = {0.0f, -10.0f};
            text.text = "3";
        }
    } else if (roundTime < 3.0f) {
        countdownStep(dt, "3", 4.0f, "2", 3.0f, 0.2f);
    } else if (roundTime < 4.0f) {
        countdownStep(dt, "2", 5.0f, "1", 4.0f, 0.3f);
    } else if (roundTime < 5.0f) {
        countdownStep(dt, "1", 0.0f, nullptr, 5.0f, 0.4f);
    } else if (roundTime < 6.5f) {
        roundTimer += dt;
        text.text = kFight;
        erasedLetters = 0;
        getWindow().fightStarted = true;
    } else {
        roundTimer += dt;
        if (dt <= 0.0f) return;  // no frame passed: the word stays as it is
        // The count is measured in this frame's length, so a slow frame would
        // count fewer letters than the frame before: it only ever grows.
        const float erased = (roundTimer - 6.5f) / (2.0f * dt);
        const int letters = erased < 6.0f ? int(erased) : 6;
        erasedLetters = std::max(erasedLetters, letters);
        text.text = kFight.substr(0, std::size_t(6 - erasedLetters));
    }
}

// One second of the countdown: the number settles from below and shrinks to
// its landing (with a shake); past `limit` the next number comes at
// `nextScale`, or after the last one the big shake.
void RoundManager::countdownStep(float dt, const char* shown, float nextScale, const char* next,
                                 float limit, float landingShake) {
    TextComponent scratch;
    TextComponent* own = ecs.GetComponent<TextComponent>(entity);
    TextComponent& text = own ? *own : scratch;
    roundTimer += dt;
    text.text = shown;
    text.positionOffset.y *= 0.9f;
    if (text.scale > 1.0f) {
        text.scale -= 8.0f * dt;
        if (text.scale <= 1.0f) shake(landingShake, 0.1f);
    }
    if (roundTimer < limit) return;
    if (next) {
        text.scale = nextScale;
        text.positionOffset = {0.0f, -10.0f};
        text.text = next;
    } else {
        shake(0.4f, 0.2f);
    }
}

void RoundManager::showScores() {
    for (int i = 0; i < playerCount && i < int(playerCards.size()) && i < kPlayerSlots; ++i)
        for (unsigned card : playerCards[i])
            if (TextComponent* text = ecs.GetComponent<TextComponent>(card))
                text->text = std::to_string(records[i].wins) + "/3";
}

// With fewer than two players standing the round ends one second later.
void RoundManager::checkRoundEnd() {
    const std::vector<unsigned> players = ecs.GetEntitiesWith<PlayerController>();
    if (players.empty()) return;
    lastAlive = 0xFFFFFFFFu;
    lastAliveName.clear();
    int alive = 0;
    for (unsigned id : players) {
        if (ecs.GetComponent<PlayerController>(id)->playerState == PlayerController::Dead) continue;
        ++alive;
        lastAlive = id;
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        lastAliveName = info ? info->name : std::string();
    }
    if (alive >= 2) return;
    endTimer = 1.0f;
    tie = alive == 0;
}

void RoundManager::endRound() {
    currentRound += 1;
    const int w = tie ? -1 : recordIndex(lastAliveName);
    tie = w < 0;
    if (w >= 0) {
        records[w].wins += 1;
        if (records[w].wins > leaderWins) {
            leaderName = kPlayerNames[w];
            leaderWins = records[w].wins;
            currentLeader = 0xFFFFFFFFu;
        } else if (records[w].wins == leaderWins) {
            leaderName.clear();
            currentLeader = 0xFFFFFFFFu;
        }
    }
    if (w >= 0 && records[w].wins >= maxWins) {
        getSceneManager()->requestScene("Endgame");
        currentRound = 0;
    } else {
        getSceneManager()->requestScene("Game");
        roundTimer = 0.0f;
    }
    std::cout << "Round " << currentRound << " over! ";
    if (w < 0)
        std::cout << "Tie!\n";
    else
        std::cout << "Player " << w + 1 << " wins!\n";
}

void RoundManager::updateCrown() {
    if (ecs.GetEntitiesWith<PlayerController>().empty()) return;
    if (leaderName.empty()) {
        currentLeader = 0;
    } else {
        const int leader = ecs.findEntityByName(leaderName);
        currentLeader = leader == -1 ? 1u : unsigned(leader);
    }
    if (CrownScript* crown = firstScriptOf<CrownScript>("CrownScript")) {
        crown->visible = !leaderName.empty();
        crown->winner = currentLeader;
    }
}

// The crown hovers over the winner; it sinks onto a lower target smoothly and
// jumps straight up to a higher one.
void CrownScript::onFixedUpdate(float) {
    Transform* transform = ecs.GetComponent<Transform>(entity);
    Texture* texture = ecs.GetComponent<Texture>(entity);
    if (!transform || !texture) return;
    texture->alpha = visible ? 1.0f : 0.0f;
    if (winner == 0) return;
    Vector2D target{0.0f, 0.0f};
    if (const Transform* leader = ecs.GetComponent<Transform>(winner)) target = leader->position;
    target = {target.x + 25.0f, target.y + 80.0f};
    transform->position.x = target.x;
    if (transform->position.y > target.y)
        transform->position.y = lerp(transform->position.y, target.y, followFactor);
    else
        transform->position.y = target.y;
}
