// Archetype: every entity with exactly one set of component types. Per type id
// a signature flag, an owned raw byte column (null where the type is absent)
// and its recorded capacity in bytes; the entity ids in row order. Row r of a
// column lies at r * the type's size. EntityRecord: where an entity's row is.
// While a destroy batch runs, `vacated` lists the rows whose entity it has
// destroyed: their slots hold no live value, their ids still stand in
// `entities` and have no record any more. The store closes those gaps before
// anything enters the archetype or a system walks it, with its own when an
// entity leaves it, and at the batch's end (a query passes over them):
// outside a batch `vacated` is empty.
// An archetype of templates holds prefab templates only (ECS::keepAsTemplate):
// it may share its signature with an ordinary archetype, and the queries, the
// fixed-step script pass and the systems that skip inactive entities pass it
// over without visiting a row. Its entities keep to such archetypes when
// components are added or removed.
#pragma once

#include <cstdint>
#include <vector>

struct Archetype {
    std::vector<unsigned> signature;
    std::vector<unsigned char*> columns;
    std::vector<std::uint64_t> capacities;
    std::vector<unsigned> entities;
    std::vector<std::uint64_t> vacated;
    bool templates = false;

    bool has(unsigned typeId) const { return typeId < signature.size() && signature[typeId] != 0; }
};

struct EntityRecord {
    Archetype* archetype = nullptr;
    std::uint64_t row = 0;
};
