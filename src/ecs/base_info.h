// BaseInfo: what every entity is (name, kind, activity, group, spawned flag),
// and ENTITYTYPE, the kinds of entity. Plain data; the store moves the name
// over and copies the rest. A name containing "PREFAB" anywhere marks a prefab
// template, which queries and scene saves leave out (isPrefabName); the
// templates loaded from the prefab file bear their prefab's name followed by
// that mark, which a copy of a template loses (a copy of any other entity
// keeps its name whole).
#pragma once

#include <string>
#include <string_view>

enum ENTITYTYPE : int {
    MAP = 0,
    UI = 1,
    FIST = 2,
    BACKGROUND = 3,
    PERSISTONSCENECHANGE = 4,
    FOLDER = 5,
    DEFAULT = 6,
};

struct BaseInfo {
    std::string name{};
    ENTITYTYPE tag = MAP;
    bool active = true;
    int group = -1;      // id in ECS::groups, -1 for none
    bool spawned = false;
};

// The mark of a prefab template's name.
constexpr std::string_view kPrefabMark = "PREFAB";

// True when the name marks a prefab template: "PREFAB" anywhere, case-sensitive.
inline bool isPrefabName(const std::string& name) {
    return name.find(kPrefabMark) != std::string::npos;
}

// The name of the template loaded from the prefab named `prefab`.
inline std::string prefabTemplateName(const std::string& prefab) {
    return prefab + std::string(kPrefabMark);
}

