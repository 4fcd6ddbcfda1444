// The prefab lookup of the editor record and the global editor switches.
#include "reflection/editor_record.h"

#include <iostream>

#include "ecs/base_info.h"
#include "ecs/ecs.h"

unsigned EditorRecord::findPrefab(std::string name) {
    name += "PREFAB";
    for (unsigned id : prefabEntities) {
        const BaseInfo* info = ecs.GetComponent<BaseInfo>(id);
        if (info && info->name == name) return id;
    }
    std::cout << "NO PREFAB OF NAME '" << name << "' FOUND" << std::endl;
    return 0;
}
