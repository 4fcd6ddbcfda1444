// The level start: what a request for "Game" does when it does not resume a
// pause. It loads the chosen level with its theme, shuffles the player spawn points,
// counts the players from the connected gamepads and starts the round. The
// table of the levels is here too: each level's name, file and music once.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/scene_parts.h"

class SceneManager;

// A level of the game: the name the level select asks for (and the next
// round starts again), its scene file and its music track.
struct LevelInfo {
    const char* name;
    const char* file;
    const char* music;
};

// The levels, in the level select's order (its cards from the left).
constexpr int kLevelCount = 3;
extern const LevelInfo kLevelTable[kLevelCount];

// What a level's file must hold: exactly one player spawner (a SpawnerScript
// that spawns players) for each player slot (level_spawners.h). Without one
// that player never comes, and with none the round never ends; with two the
// player comes twice. A file without any is told to hold no player spawner.
// And the game camera, on exactly one active entity running
// CameraController: without it the picture stays where the last screen left
// it, and the match is fought where nobody sees it; two would each move it.
extern const std::vector<ScenePart> kLevelParts;

// The level of a level name; null when there is none.
const LevelInfo* findLevel(const std::string& levelName);

// The number of players a match takes from `gamepads` connected pads: at
// least two, at most four (the round keeps four records).
int matchPlayerCount(int gamepads);

// The level name whose scene file is `file` ("ZeroHourTower.json" gives
// "ZeroHourTower"); null for any other file.
const char* levelOfFile(const std::string& file);

// Starts a scene file already in the store (put there by the editor's Load)
// as what it is. A scene holding player spawners starts as a level does from
// the level select, after the load: a new match in the round manager, spawn
// points shuffled, players counted, absent players' spawners removed, the
// round started, a level's theme played, and the scene manager's record of
// the switch (current scene "Game"). Its level name is the table's for a
// level file, else the file itself, so the next round loads that file again
// (a copy saved under a name of its own; its music is left as it plays). Any
// other scene becomes the scene manager's current scene under its name
// (sceneOfFile). Either way the stashes go: the Load destroyed what they held.
// The store must serve as the file it came from must: see loadedSceneLacks,
// which the editor asks before it lets the scene start.
void startLoadedScene(SceneManager& scenes, const std::string& file, uint32_t seed = 0);
// What keeps the scene in the store, Loaded from `file`, from starting as
// what startLoadedScene starts it as, to follow the file's name ("has no
// player spawner for player 2", "holds 2 CameraController scripts, on
// \"GameCamera\" and \"GameCamera\"", "holds no lsBoxOutline"); empty when
// nothing does. The store is asked what the
// switch asks of the file (storeLacks): of a level, one player spawner per
// slot and one game camera; of a screen, the parts screenPartsOf names (one
// entity running its script, the entities that script finds by name); of
// any other scene, nothing.
std::string loadedSceneLacks(const std::string& file);
// The same of the scene file `file` (a name in the content folder) parsed as
// `scene`, as the game will look at it: what keeps it from starting, to
// follow the file's name; empty when nothing does. The file of a level of the
// table, or any file with a player spawner, is asked what a level start asks
// of its file (kLevelParts); a screen's file what the switch to it asks
// (screenPartsOf); any other file nothing.
std::string sceneFileLacks(const std::string& file, const rapidjson::Value& scene);

// Runs the level start on the scene manager. `seed` drives the shuffle of the
// spawn points; 0 draws one from the system's random device. A level name
// that is a scene file (".json") and no level of the table loads that file.
// False, with nothing changed (no music, no round), when the level's file
// does not load or lacks a part of kLevelParts (the scene manager's full
// switch failed).
bool startLevel(SceneManager& scenes, uint32_t seed = 0);
