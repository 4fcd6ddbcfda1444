// The path of a field in a scene file, as the writer's and the reader's
// messages name it: property names joined by dots, list elements ("[2]")
// attached without one ("Transform.position.x", "Audio.Sounds[2].source").
#pragma once

#include <string>
#include <vector>

// The names from `first` on, joined into one path.
inline std::string fieldPath(const std::vector<std::string>& names, size_t first = 0) {
    std::string text;
    for (size_t i = first; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (!text.empty() && (name.empty() || name.front() != '[')) text += '.';
        text += name;
    }
    return text;
}
