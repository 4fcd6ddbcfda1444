// The level start: what a request for "Game" does when it does not resume a
// pause. It loads the chosen level with its theme, shuffles the player spawn points,
// counts the players from the connected gamepads and starts the round.
#pragma once

#include <cstdint>
#include <string>

class SceneManager;

struct LevelInfo {
    const char* file;
    const char* music;
};

// The scene file and music track of a level name; null when there is none.
const LevelInfo* findLevel(const std::string& levelName);

// The number of players a match takes from `gamepads` connected pads: at
// least two, at most four (the round keeps four records).
int matchPlayerCount(int gamepads);

// The level name whose scene file is `file` ("ZeroHourTower.json" gives
// "ZeroHourTower"); null for any other file.
const char* levelOfFile(const std::string& file);

// The level start on a level already in the store (loaded by the editor):
// everything a "Game" request from the level select does after the load, the
// scene manager's record of the switch included (current scene "Game", the
// round manager active, full volume).
void startLoadedLevel(SceneManager& scenes, const std::string& levelName, uint32_t seed = 0);

// Runs the level start on the scene manager. `seed` drives the shuffle of the
// spawn points; 0 draws one from the system's random device.
void startLevel(SceneManager& scenes, uint32_t seed = 0);
