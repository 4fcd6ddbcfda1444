// The program's reflection registration: every group of registered types, in
// one fixed sequence (the engine's, then the game's, then the logic graph's;
// the render types before the game types, so "ParticleFadeStyle" names the
// particle fade style). It runs once, from a static initialiser before `main`.
#pragma once

void registerReflection();
