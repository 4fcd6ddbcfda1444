// Start-up registration of the store: the 19 component types (which fixes
// their type ids, Transform 0 ... PowerupComponent 18), the game scripts and
// the eight systems. initEcs runs once, before the first entity exists, and is
// the first code that asks for any component type id.
#pragma once

class ECS;
class OpenGLRenderer;

// Registers the 19 component types on `store` in type-id order, and the
// clone hooks of their subsystems.
void registerEcsComponents(ECS& store);

// Creates the eight systems of the global store once, files them under their
// layers in creation order, and assigns their actions.
void registerEcsSystems(OpenGLRenderer& renderer);

// While set, the systems only draw: the script start and update, particle
// and emote steps and animation timers do nothing (the editor is shown).
void setSystemsHoldStill(bool still);

// Components, scripts and systems of the global store `ecs`. The renderer is
// handed to the systems that draw.
void initEcs(OpenGLRenderer& renderer);
