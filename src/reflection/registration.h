// Reflection registration: every type that scene files, prefabs, the property
// inspector, entity cloning and the logic graph handle by name is described
// once to RTTR, with its registered name, its properties in a fixed order (the
// order of the files and the inspector), its enumerations, its metadata (see
// metadata.h), one method and one constructor.
//
// The registration runs once, from a static initialiser before `main` (the
// sequence is app/reflection_registration.h); it touches no window, GL or
// audio and depends on no other static object. The registered names are part
// of the scene file format.
#pragma once

// The engine's groups, one per source file; the game's and the logic graph's
// sit beside their types (game/game_reflection.h, logic/logic_reflection.h).
// Within a class the properties, and within an enumeration the values, are
// registered in file order.
void registerCoreTypes();           // base components, vectors, scripts list
void registerPhysicsAudioTypes();   // rigid body, colliders, sounds
void registerRenderTypes();         // drawing, particles, post-processing
