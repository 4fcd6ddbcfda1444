// The store's text as a save would write it, kept and compared; and the
// editor's questions before Ctrl+Shift+J hides it over a Loaded scene.
#include "editor/unsaved_edits.h"

#include "editor/editor.h"
#include "game/level_start.h"
#include "platform/content_path.h"
#include "reflection/scene_writer.h"

namespace {

const char* const kUnsavedEdits = "Unsaved edits to ";

// Everything a save of the whole scene may write, "Save Everything"'s
// spawned entities included.
std::string storeText() {
    SaveOptions options;
    options.includeSpawned = true;
    return renderedSave(-1, options);
}

}  // namespace

void UnsavedEdits::markSaved() {
    saved = storeText();
    warned.clear();
}

bool UnsavedEdits::warningDue() {
    const std::string now = storeText();
    if (now == saved || (!warned.empty() && now == warned)) return false;
    warned = now;
    return true;
}

std::string Editor::howToKeepEdits() const {
    if (saveRefusal(contentPath(sceneFile)).empty()) return "Ctrl+S";
    // A file Load could not read whole, or one holding a persistent entity,
    // is not saved over; a new name is, unless the store holds players.
    return matchStarted() ? "" : "\"Save as\" a new name";
}

bool Editor::readyToHide() {
    // Started, a level whose player spawners cannot serve a match would be a
    // match without a player, or with one twice.
    const std::string lacking = sceneToStart.empty() ? "" : loadedSceneLacks();
    if (!lacking.empty()) {
        setStatus(sceneToStart + " " + lacking);
        return false;
    }
    const std::string keep = sceneAsAuthored ? howToKeepEdits() : "";
    if (!keep.empty() && unsavedEdits.warningDue()) {
        setStatus(std::string(kUnsavedEdits) + sceneFile + ": " + keep + " keeps them, Ctrl+Shift+J again plays without them");
        return false;
    }
    // Once the game runs the scene no save keeps the edits the warning
    // spoke of: shown again, it would mislead.
    if (statusMessage.rfind(kUnsavedEdits, 0) == 0) statusMessage.clear();
    return true;
}
