// The prefab file damaged for each prefab the game clones by name, as the
// hand-written list of their parts has them (support/cloned_prefab_parts.h):
// the prefab taken out, its name misspelt, its name made a template's
// ("Player1PREFAB"), written twice, each part of its row taken out in turn,
// each component written as a number and its script list too, its body
// replaced by each other prefab's (renamed to it, as a rename and Save as
// Prefab write it, and as it stands), and another prefab's body of its name
// written before it. Each case says what the game then finds under the name,
// worked out from the hand-written list, never from the game's table.
#pragma once

#include <string>
#include <vector>

#include "reflection/cloned_prefab.h"

namespace support {

struct PrefabDamage {
    // How the game finds the prefab: usable, not at all, or lacking parts.
    enum Outcome { Serves, Missing, Lacking };

    std::string name;  // for a test's trace: "Player1: its PlayerFist taken out"
    const ClonedPrefab* row = nullptr;  // a row of the hand-written list
    std::string text;  // the whole prefab file
    Outcome outcome = Serves;
    // For Lacking: the parts lacked, as the game tells them ("a PlayerFist
    // and a Texture", in the row's order).
    std::string lacked{};
};

// Every damage of every row of the table, made from the prefab file text
// `shipped` (which holds every row's prefab).
std::vector<PrefabDamage> prefabDamages(const std::string& shipped);

// The player prefab damages of `damages`, or the others.
std::vector<PrefabDamage> playerRows(const std::vector<PrefabDamage>& damages, bool players);

}  // namespace support
