// The prefab lookup of the editor record and the global editor switches.
#include "reflection/editor_record.h"

#include <iostream>
#include <unordered_map>

#include "ecs/base_info.h"
#include "ecs/ecs.h"

namespace {

// Both findPrefab and prefabToClone build the missing-template line here, so the same missing name
// gives the same text and tellOnce can recognise it as already told.
std::string noPrefabLine(const std::string& name) {
    return "NO PREFAB OF NAME '" + prefabTemplateName(name) + "' FOUND";
}

}  // namespace

std::vector<unsigned> EditorRecord::prefabsNamed(const std::vector<std::string>& names) const {
    std::unordered_map<std::string, unsigned> found;
    // Every asked name gets an entry holding 0 for "not found yet"; a name asked twice shares one
    // entry, so `left` counts distinct names.
    for (const std::string& name : names) found.emplace(name, 0);
    size_t left = found.size();
    // The scan stops as soon as every distinct name has its template.
    for (size_t i = 0; i < prefabEntities.size() && left > 0; ++i) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(prefabEntities[i]);
        if (!info || info->name.size() < kPrefabMark.size()) continue;
        // `stem` is the length before the trailing mark, so "BoxPREFAB" is looked up as "Box".
        const size_t stem = info->name.size() - kPrefabMark.size();
        if (info->name.compare(stem, kPrefabMark.size(), kPrefabMark) != 0) continue;
        const auto wanted = found.find(info->name.substr(0, stem));
        // A filled entry is skipped, which keeps the first matching template in prefabEntities
        // order.
        if (wanted == found.end() || wanted->second != 0) continue;
        wanted->second = prefabEntities[i];
        --left;
    }
    std::vector<unsigned> ids;
    ids.reserve(names.size());
    // `at` cannot miss here, since every asked name was put in `found` above.
    for (const std::string& name : names) ids.push_back(found.at(name));
    return ids;
}

unsigned EditorRecord::prefabNamed(const std::string& name) const { return prefabsNamed({name}).front(); }

unsigned EditorRecord::findPrefab(std::string name) {
    if (const unsigned found = prefabNamed(name)) return found;
    std::cout << noPrefabLine(name) << std::endl;
    return 0;
}

unsigned EditorRecord::prefabToClone(const ClonedPrefab& row) {
    const unsigned found = prefabNamed(row.name);
    // Parts are checked only on a template that exists; an empty `lacked` means it carries them
    // all.
    const std::string lacked = found ? lackedParts(found, row) : "";
    if (found && lacked.empty()) return found;
    const std::string line =
        found ? "The prefab \"" + row.name + "\" is not cloned: it lacks " + lacked : noPrefabLine(row.name);
    tellOnce(line);
    return 0;
}

bool EditorRecord::tellOnce(const std::string& line) {
    // `insert` reports false for a line already in toldLines, so a repeat writes nothing.
    if (!toldLines.insert(line).second) return false;
    std::cerr << line << std::endl;
    return true;
}
