// The per-frame systems of the particle components: they follow the entity's
// position, emit by default, step the pools and hand every live particle to
// the renderer as a quad. Neither looks at BaseInfo: emitters of inactive
// entities go on emitting and drawing.
#pragma once

#include <vector>

#include "ecs/transform.h"
#include "render/particle_emitter.h"

class OpenGLRenderer;

// Size and opacity of a live particle for drawing; applies (and keeps) the fade.
void drawParticles(ParticleEmitter& emitter, OpenGLRenderer& renderer);
void drawEmotes(const EmoteEmitter& emitter, OpenGLRenderer& renderer);

void updateParticleEmitters(float dt, const std::vector<unsigned>& entities,
                            Transform* transforms, ParticleEmitter* emitters);
void updateEmoteEmitters(float dt, const std::vector<unsigned>& entities,
                         Transform* transforms, EmoteEmitter* emitters);
