// The prefab lookup of the editor record and the global editor switches.
#include "reflection/editor_record.h"

#include <iostream>

#include "ecs/base_info.h"
#include "ecs/ecs.h"

unsigned EditorRecord::findPrefab(std::string name) {
    if (const unsigned found = prefabNamed(name)) return found;
    std::cout << "NO PREFAB OF NAME '" << name << "PREFAB' FOUND" << std::endl;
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
