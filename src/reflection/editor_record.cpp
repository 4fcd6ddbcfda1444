// The prefab lookup of the editor record and the global editor switches.
#include "reflection/editor_record.h"

#include <iostream>

#include "ecs/base_info.h"
#include "ecs/ecs.h"

namespace {

void tellNoPrefab(const std::string& name) {
    std::cout << "NO PREFAB OF NAME '" << name << "PREFAB' FOUND" << std::endl;
}

}  // namespace

unsigned EditorRecord::findPrefab(std::string name) {
    if (const unsigned found = prefabNamed(name)) return found;
    tellNoPrefab(name);
    return 0;
}

unsigned EditorRecord::prefabNamed(const std::string& name) const {
    const std::string templateName = name + "PREFAB";
    for (unsigned id : prefabEntities) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && info->name == templateName) return id;
    }
    return 0;
}

unsigned EditorRecord::prefabToClone(const ClonedPrefab& row) {
    const unsigned found = prefabNamed(row.name);
    const std::string lacked = found ? lackedParts(found, row) : "";
    if (found && lacked.empty()) return found;
    if (!toldClones.insert(row.name).second) return 0;
    if (!found)
        tellNoPrefab(row.name);
    else
        std::cout << "The prefab \"" << row.name << "\" is not cloned: it lacks " << lacked << std::endl;
    return 0;
}

std::unordered_map<std::string, unsigned> EditorRecord::prefabsByName() const {
    static const std::string mark = "PREFAB";
    std::unordered_map<std::string, unsigned> byName;
    for (unsigned id : prefabEntities) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (!info || info->name.size() < mark.size()) continue;
        const size_t stem = info->name.size() - mark.size();
        if (info->name.compare(stem, mark.size(), mark) == 0) byName.emplace(info->name.substr(0, stem), id);
    }
    return byName;
}
