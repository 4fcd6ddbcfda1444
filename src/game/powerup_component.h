// A powerup pickup: which timed effect it grants, for how long, how many
// punches it takes to collect, and the particle presets shown on grab, while
// the effect lasts and when it ends. Plain data: a move takes the strings over.
// `Effect` is shared with the players' list of active powerups.
#pragma once

#include <string>

enum class Effect : int {
    SpeedUp = 0,
    JumpBoost = 1,
    RangeBoost = 2,
    HPHeal = 3,
};

struct PowerupComponent {
    Effect powerup = Effect::SpeedUp;
    float time = 8.0f;     // seconds the effect lasts once granted
    int rarity = 1;        // stored and saved; no game logic reads it
    int hits = 2;          // punches still needed to collect it
    std::string onupdateParticle;
    std::string ongrabParticle;
    std::string onendParticle;
    std::string unusedText;  // not saved and not read; kept with the record
};
