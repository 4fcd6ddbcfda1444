// The pool of a prefab spawner: the prefab names it picks from and the seconds
// between the destruction of a clone and the next spawn. A move takes the name
// list over.
#pragma once

#include <string>
#include <vector>

struct RandomSpawner {
    std::vector<std::string> prefabPool;
    float respawnTime = 5.0f;
};
