// The store's text as the saves would write it, kept and compared; and the
// editor's questions before Ctrl+Shift+J hides it over a Loaded scene.
#include "editor/unsaved_edits.h"

#include "editor/editor.h"
#include "game/level_start.h"
#include "platform/content_path.h"
#include "reflection/scene_writer.h"

namespace {

const char* const kUnsavedEdits = "Unsaved edits to ";

// The whole scene's text as a save would write it: the entities every save
// writes, the spawned ones alone, or both together.
enum class Part { Unspawned, Spawned, Whole };

SaveOptions optionsFor(Part part) {
    SaveOptions options;
    options.includeSpawned = part == Part::Whole;
    options.spawnedOnly = part == Part::Spawned;
    return options;
}

std::string storeText(Part part) { return renderedSave(-1, optionsFor(part)); }

// The store holds spawned entities: only then does a save that leaves them
// out write a file short of the store.
bool holdsSpawned() { return !entitiesToWrite(-1, optionsFor(Part::Spawned)).empty(); }

}  // namespace

void UnsavedEdits::markSaved(bool withSpawned) {
    savedUnspawned = storeText(Part::Unspawned);
    if (withSpawned || !holdsSpawned()) savedSpawned = storeText(Part::Spawned);
    warned.clear();
    warnedAdvice.clear();
}

UnsavedEdits::Kind UnsavedEdits::unsaved() const {
    const bool spawnedEdited = storeText(Part::Spawned) != savedSpawned;
    if (spawnedEdited && holdsSpawned()) return Kind::Spawned;
    return spawnedEdited || storeText(Part::Unspawned) != savedUnspawned ? Kind::Unspawned : Kind::None;
}

bool UnsavedEdits::warnedOf(const std::string& advice) const {
    return !warned.empty() && advice == warnedAdvice && storeText(Part::Whole) == warned;
}

void UnsavedEdits::markWarned(const std::string& advice) {
    warned = storeText(Part::Whole);
    warnedAdvice = advice;
}

std::string Editor::howToKeepEdits(bool spawnedEdited) const {
    // The checks every save makes: the file's, and the store's made once.
    const SceneRefusal store = storeRefusal(spawnedEdited);
    if (!store.refused() && fileRefusal(contentPath(sceneFile)).empty())
        return std::string(spawnedEdited ? "\"Save Everything\"" : "Ctrl+S") + " keeps them";
    if (matchStarted()) return "";
    // What no file keeps refuses every save until it is mended; otherwise
    // only the scene's file is refused (Load could not read it whole, it
    // holds a persistent entity), and a new name is written.
    return store.refused() ? "no save keeps them until " + store.until : "\"Save as\" a new name keeps them";
}

bool Editor::readyToHide() {
    // Started, a level whose player spawners cannot serve a match would be a
    // match without a player, or with one twice; one without its game camera,
    // a match nobody sees; a screen without what runs it, one only its way
    // out answers. The switch would refuse each.
    const std::string lacking = sceneToStart.empty() ? "" : loadedSceneLacks(sceneToStart);
    if (!lacking.empty()) {
        setStatus(sceneToStart + " " + lacking);
        return false;
    }
    const UnsavedEdits::Kind edits = sceneAsAuthored ? unsavedEdits.unsaved() : UnsavedEdits::Kind::None;
    const std::string keep =
        edits == UnsavedEdits::Kind::None ? "" : howToKeepEdits(edits == UnsavedEdits::Kind::Spawned);
    if (!keep.empty() && !unsavedEdits.warnedOf(keep)) {
        unsavedEdits.markWarned(keep);
        setStatus(std::string(kUnsavedEdits) + sceneFile + ": " + keep + ", Ctrl+Shift+J again plays without them");
        return false;
    }
    // Once the game runs the scene no save keeps the edits the warning
    // spoke of: shown again, it would mislead.
    if (statusMessage.rfind(kUnsavedEdits, 0) == 0) statusMessage.clear();
    return true;
}
