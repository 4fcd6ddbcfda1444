// Start-up registration of the store: the 19 component types (which fixes
// their type ids, Transform 0 ... PowerupComponent 18), the game scripts and
// the ten systems. initEcs runs once, before the first entity exists, and is
// the first code that asks for any component type id.
#pragma once

#include <cstdint>

class ECS;
class OpenGLRenderer;

// Registers the 19 component types on `store` in type-id order, and the
// clone hooks of their subsystems.
void registerEcsComponents(ECS& store);

// Creates the ten systems of the global store once, files the game's eight
// under their layers in creation order and the four that only draw under
// `drawingLayer`, and assigns their actions.
void registerEcsSystems(OpenGLRenderer& renderer);

// The layer of the systems that only draw what is there: sprites, particles,
// emotes and texts, nothing started, stepped or timed. No game layer.
constexpr std::uint8_t drawingLayer = 2;

// Components, scripts and systems of the global store `ecs`. The renderer is
// handed to the systems that draw.
void initEcs(OpenGLRenderer& renderer);
