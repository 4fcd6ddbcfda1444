// Reads a scene file's text and looks for a persistent member.
#include "editor/scene_guard.h"

#include "reflection/json_text.h"
#include "reflection/scene_loader.h"

// A missing or unreadable file, bad JSON, or a top level that is not an object all give false, so
// none of them blocks a save.
bool sceneFileHoldsPersistentEntity(const std::string& path) {
    std::string text;
    if (!readTextFile(path, text)) return false;
    rapidjson::Document document;
    if (!parseJson(document, text) || !document.IsObject()) return false;
    // Only top-level members are checked, and the first persistent one ends the scan.
    for (const auto& member : document.GetObject())
        if (isPersistentMember(member.value)) return true;
    return false;
}

std::string persistentRefusal(const std::string& path) {
    return "Not saved: " + path + " holds a persistent entity that saving would drop";
}
