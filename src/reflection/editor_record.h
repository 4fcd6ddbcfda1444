// The part of the editor that scene loading, the prefab code, the scene
// manager and game scripts use: the current scene file name and what its load
// could not read, the loaded prefab
// template entities with the prefab lookup and the prefabs a prefab file
// must hold, the "Spawn from Spawners" switch
// and whether the next scene change may skip reloading the prefabs. The GUI
// editor extends this record; code below the editor holds it through this
// base, so it never needs the editor itself.
//
// Also here: the global editor switches the frame, the physics step and the
// camera read (`editorVisible`, `debugDrawCollisions`, `debugDrawQuadtree`),
// all false at start; declared with the folder's state.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "reflection/cloned_prefab.h"
#include "reflection/reflection_state.h"

// What the load that put the scene in the store could not read as written
// (scene_loader.h): its file's path and how many parts; no parts when it read
// everything. A save over that file would drop those parts.
struct UnreadParts {
    std::string file;
    size_t count = 0;
};

class EditorRecord {
public:
    EditorRecord() = default;
    EditorRecord(const EditorRecord&) = delete;
    EditorRecord& operator=(const EditorRecord&) = delete;
    virtual ~EditorRecord() = default;

    // The one lookup of loaded prefab templates by name: for each name asked,
    // the first template in prefabEntities order that bears it followed by
    // the mark ("Box" finds "BoxPREFAB"; ids without a BaseInfo passed
    // over), or 0 when there is none. Every caller goes through it, so all
    // take the same template of a name the prefab file holds twice.
    std::vector<unsigned> prefabsNamed(const std::vector<std::string>& names) const;
    // The same for one name.
    unsigned prefabNamed(const std::string& name) const;
    // prefabNamed, or 0 after printing "NO PREFAB OF NAME '<name>PREFAB'
    // FOUND" on standard output.
    unsigned findPrefab(std::string name);
    // The template to clone for `row`: the one prefabNamed finds, when it
    // carries the row's parts. Otherwise 0, after a line naming the template
    // missing ("NO PREFAB OF NAME 'deathEffectPREFAB' FOUND") or what it
    // lacks, told once (tellOnce).
    unsigned prefabToClone(const ClonedPrefab& row);
    // Writes a notice about the content to standard error the first time
    // only, however often the prefabs are loaded again and the scene
    // switched (a missing prefab is met again every round); true when it
    // was written.
    bool tellOnce(const std::string& line);

    std::string sceneFile;
    UnreadParts unreadParts;
    std::vector<unsigned> prefabEntities;
    // The prefabs the game makes its players from, with the parts it reads
    // on them, set by the game at start-up (none: any prefab file loads). A
    // prefab file without one of them, or with one lacking its parts, does
    // not replace the templates (loadPrefabs).
    std::vector<ClonedPrefab> playerPrefabs;
    // How many loads replaced the templates: what was worked out from them
    // holds while this stays.
    unsigned prefabLoads = 0;
    // The lines tellOnce wrote.
    std::unordered_set<std::string> toldLines;
    bool skipPrefabReload = true;
    bool spawnFromSpawners = true;
};

