// A prefab that code clones by name, with what that code reads on the clone:
// the registered names of the components and scripts it works on. A template
// without one of them gives clones the code cannot use (a wall saved over the
// player's name gives players that never move and cannot be hit).
//
// A row with no name stands for names the content gives (a crate spawner's
// pool). A player row is one without which no match can be played: a prefab
// file that lacks it, or holds it without its parts, is refused as a whole
// (so the players are cloned without a look at their parts), and the editor
// does not save an entity without them over its name. For the other rows a
// template without its parts counts as no template of that name where it
// would be cloned.
#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <vector>

struct ClonedPrefab {
    std::string name;
    std::vector<std::string> components;
    std::vector<std::string> scripts;
    bool player = false;
};

// Every part of `row`, told as "a Transform, a RigidBody and a PowerupScript".
std::string partsOf(const ClonedPrefab& row);
// The parts of `row` the entity lacks, told as "a PlayerController and a
// PlayerHealthTextScript"; empty when it carries them all.
std::string lackedParts(unsigned entity, const ClonedPrefab& row);
// The same for an entity member of a prefab or scene file, read as the
// loader reads it: a component of each type the member names with an object,
// and the scripts of the object elements of its first script list's
// "Scripts" array.
std::string lackedParts(const rapidjson::Value& member, const ClonedPrefab& row);
