// Reflection registration: every type that scene files, prefabs, the property
// inspector, entity cloning and the logic graph handle by name is described
// once to RTTR, with its registered name, its properties in a fixed order (the
// order of the files and the inspector), its enumerations, its metadata (see
// metadata.h), one method and one constructor.
//
// `registerReflection` runs once, from a static initialiser before `main`; it
// touches no window, GL or audio and depends on no other static object. The
// registered names are part of the scene file format.
#pragma once

void registerReflection();

// The groups registerReflection runs, one per source file. Within a class the
// properties, and within an enumeration the values, are registered in file
// order; the order of the groups is not observable.
void registerCoreTypes();           // base components, vectors, scripts list
void registerPhysicsAudioTypes();   // rigid body, colliders, sounds
void registerRenderTypes();         // drawing, particles, post-processing
void registerGameTypes();           // game components
void registerScriptTypes();         // game scripts with reflected fields
void registerLogicTypes();          // logic graph records
