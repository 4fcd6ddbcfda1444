// The game under the editor in the test world: the fixture of the tests that
// drive the editor over a running game, and what they read of the game. Each
// test starts with the prefabs loaded and the start scene switched to (which
// makes the persistent round manager), two frames run, the editor hidden.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ecs/vector2d.h"
#include "game/round_manager.h"
#include "game/test_world.h"

constexpr double kEditorFrame = 1.0 / 60.0;

// What can move or count in the game: every live entity's placement and
// velocity, the round's clocks, the camera and the particles alive.
struct GameState {
    std::map<unsigned, std::vector<float>> bodies;
    float roundTimer = 0.0f;
    float endTimer = 0.0f;
    std::vector<float> camera;
    size_t liveParticles = 0;

    bool operator==(const GameState& other) const {
        return bodies == other.bodies && roundTimer == other.roundTimer && endTimer == other.endTimer &&
               camera == other.camera && liveParticles == other.liveParticles;
    }
};

// Everything a failed Load must leave as it was: the store, the game, the
// scene's file, what hiding starts, the current scene and the undo history.
struct EditorScene {
    std::vector<unsigned> entities;
    GameState game;
    std::string sceneFile;
    std::string pending;
    std::string currentScene;
    size_t undoSteps = 0;

    bool operator==(const EditorScene& other) const {
        return entities == other.entities && game == other.game && sceneFile == other.sceneFile &&
               pending == other.pending && currentScene == other.currentScene && undoSteps == other.undoSteps;
    }
};

// What the round manager showed from a hide on to "FIGHT!", and whether a
// player then took the keyboard's input.
struct NewMatchSeen {
    std::vector<std::string> texts;  // the centre text, each change once
    int framesToFight = -1;          // hidden frames until "FIGHT!" (-1: never)
    bool moved = false;              // a player moved right on D after "FIGHT!"
};

// The shipped level damaged the ways a hand edit or a full disk leaves it:
// one comma between two members removed, or the text cut at 30000 bytes.
std::string withoutFirstMemberComma(const std::string& level);
std::string cutAt30000(const std::string& level);

// The entities the Load made of the file's members, in the file's order
// (the prefab templates and the persistent round manager left out).
std::vector<unsigned> madeOfTheFile();
// The shipped ZeroHourTower with six slips of a hand edit that still parse,
// each a part Load cannot read: LampWest's "spawned" is -1, LampEast's
// BaseInfo has no "name", TowerFacade names no registered texture,
// EastBeyond is the string "oops", NeonWest's animation is under the
// misspelt "Component: Animaton" and ClockFace's Transform under "rotaton".
// The level still plays.
std::string withHandEditSlips(const std::string& zeroHourTower);
constexpr int kHandEditSlips = 6;

class EditorWorld : public TestWorld {
protected:
    void SetUp() override;

    static GameState state();
    EditorScene scene() const;
    // Live entities that play (prefab templates left out).
    static std::vector<unsigned> players();
    static std::set<std::string> playerNames();
    // Spawners that bring in a player, and the player slot of each.
    static int playerSpawners() { return (int)playerSpawnerSlots().size(); }
    static std::vector<int> playerSpawnerSlots();
    // The persistent round manager's script; null when there is none.
    RoundManager* rounds();

    // Load with the editor shown, still frames, then frames with it hidden.
    void loadThenHide(const std::string& file);
    void startFromLevelSelect(const std::string& level);
    // Frames until the round frees the players; how many (at most ten
    // seconds' worth).
    int runUntilFight();
    // Plays on from the next frame (the editor hidden) to "FIGHT!", then
    // holds D (move right) for half a second.
    NewMatchSeen playToFight();
    // What playToFight saw: "FIGHT!" came within the countdown (5.2 s) and a
    // player then moved; `where` opens each failure's message.
    static void expectFightInTime(const NewMatchSeen& seen, const std::string& where = "");

    // Where the picture shows a world point, in virtual-screen units from
    // its centre (y up).
    static Vector2D onView(Vector2D at);
    // A "Select On Click" click where the picture shows the world point.
    void pickAt(Vector2D at);
    // The same at a point of the virtual screen (units from its centre, y up).
    void pickOnScreen(Vector2D at);
    // A developer chord: Ctrl+Shift and the key, through the game's keys,
    // over one frame.
    void developerKey(int key);
};
