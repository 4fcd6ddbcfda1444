// Finding a script's named entities in the store, and telling what is lacking.
#include "game/named_entities.h"

#include "ecs/ecs.h"
#include "platform/listed_text.h"

namespace {

// Every listed name must be registered in componentGetters and give a valid value for the entity;
// an unregistered name fails the row, and an empty list lets any entity pass.
bool carries(unsigned entity, const std::vector<std::string>& components) {
    for (const std::string& component : components) {
        auto getter = ecs.componentGetters.find(component);
        if (getter == ecs.componentGetters.end() || !getter->second(entity).is_valid()) return false;
    }
    return true;
}

// Whether an active, non-template entity of the store bears the name.
bool borne(const std::string& name) { return ecs.findEntityByName(name) != -1; }

}  // namespace

std::vector<unsigned> findNamedEntities(const NamedEntities& table) {
    std::vector<unsigned> found(table.size(), NO_ENTITY);
    // There is no early exit, so a later entity that serves a row overwrites an earlier one, and
    // the last in store order is kept.
    for (unsigned id : ecs.GetEntitiesWith<BaseInfo>()) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        for (size_t row = 0; row < table.size(); ++row)
            if (info && info->name == table[row].name && carries(id, table[row].components)) found[row] = id;
    }
    return found;
}

std::string lackedEntity(const NamedEntity& row, bool nameBorne) {
    const std::string text = "holds no " + row.name;
    // When nothing bears the name, or the row asks for no components, only the name is given;
    // otherwise every component of the row is listed, not just the missing ones.
    if (!nameBorne || row.components.empty()) return text;
    std::vector<std::string> parts;
    for (const std::string& component : row.components) parts.push_back("a " + component);
    return text + " with " + listedText(parts);
}

std::string lackedEntities(const NamedEntities& table, const std::vector<unsigned>& found) {
    // The loop stops at the shorter of the table and found, and only the first unserved row is
    // described, even when several are lacking.
    for (size_t row = 0; row < table.size() && row < found.size(); ++row)
        if (found[row] == NO_ENTITY) return lackedEntity(table[row], borne(table[row].name));
    return "";
}
