// The entities a screen's script finds by name, each with the components it
// reads there. A script keeps them in one table, which serves both its own
// lookup and the scene manager's look into the screen's file before a switch
// (scene_parts.h): a file that lacks one is refused as a file without the
// script, so the two cannot disagree on what the screen needs.
//
// An entity serves a row when it is active, is no prefab template, bears the
// row's name and carries every component of the row. Of several that serve,
// the last in store order is taken.
#pragma once

#include <string>
#include <vector>

struct NamedEntity {
    std::string name;
    // The registered names of the components the script reads on it.
    std::vector<std::string> components;
};
using NamedEntities = std::vector<NamedEntity>;

// The entity of each row of `table`, in the table's order; NO_ENTITY for a
// row no entity of the store serves.
std::vector<unsigned> findNamedEntities(const NamedEntities& table);

// What a scene lacks of a row, as told after the file's name or a script's
// name: "holds no lsBoxOutline" when no active entity bears the name, "holds
// no MountainCard with a Transform and a TextComponent" when those that bear
// it lack a component.
std::string lackedEntity(const NamedEntity& row, bool nameBorne);

// What the store lacks of `table`, given `found` (findNamedEntities): the
// first row no entity serves, told as lackedEntity tells it; empty when every
// row is served.
std::string lackedEntities(const NamedEntities& table, const std::vector<unsigned>& found);
