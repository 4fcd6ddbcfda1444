// The application folder's process-wide state, all of it: the one Engine and
// the bookkeeping of its start-up, the window's letterbox and windowed
// rectangle, the arrow cursor and the per-frame systems filed in the store.
//
// resetAppState puts the bookkeeping, the letterbox and the windowed
// rectangle back as the program starts. The Engine, the
// cursor and the systems stay: the Engine is built once and never again, the
// cursor lives as long as GLFW, and the systems are filed in the store once,
// like its registered component types.
//
// resetProcessState resets the state of every folder: the entity store first,
// while every service its scripts' onDestroy reach is still in place, then
// each folder from this one down to the platform. The start-up calls it before
// anything else, and the test programs before every test (many fixtures after
// theirs too). tools/check_state.py holds each folder's reset to every
// variable of its registry, and this one to every folder's reset.
#pragma once

#include "app/window.h"
#include "ecs/system.h"
#include "game/player_controller.h"
#include "render/particle_emitter.h"
#include "render/texture_component.h"

class Engine;
struct GLFWcursor;

// The rectangle the window takes when it leaves full screen.
extern WindowRect windowedRect;

namespace app_state {
// The one Engine, built on the first call (through getEngine only).
Engine& engine();
// Engines being built now, and the getEngine calls made meanwhile.
extern int constructing;
extern int accessDuringStartup;
// Set by forbidEngine.
extern bool engineForbidden;
// The letterbox of the last framebuffer size (currentViewport).
extern Viewport viewport;
// The cursor the start-up puts on the window.
extern GLFWcursor* arrowCursor;

// The per-frame systems registerEcsSystems files under their layers once.
struct EngineSystems {
    System<Transform, ParticleEmitter> particles{&ecs};
    System<Transform, EmoteEmitter> emotes{&ecs};
    System<BaseInfo, Transform, PlayerController> players{&ecs};
    System<BaseInfo, Transform, TextComponent> texts{&ecs};
    System<BaseInfo, Transform, Texture> sprites{&ecs};
    System<BaseInfo, Texture, Animation> animations{&ecs};
    System<BaseInfo, NativeScriptComponent> start{&ecs};
    System<BaseInfo, NativeScriptComponent> update{&ecs};
    // Drawing what is there, nothing stepped (the drawing layer).
    System<Transform, ParticleEmitter> particleDrawing{&ecs};
    System<Transform, EmoteEmitter> emoteDrawing{&ecs};
    bool filed = false;
};
EngineSystems& systems();
}  // namespace app_state

void resetAppState();
void resetProcessState();
