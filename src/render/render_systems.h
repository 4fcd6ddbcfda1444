// The actions of the three drawing systems, run by the entity store once per
// matching archetype with the frame time, the archetype's entity list and one
// array per component type (element i belongs to row i). Each skips rows whose
// BaseInfo is inactive.
//   submitSprites: one sprite instance per Texture (layer 0, first);
//   advanceAnimations: steps sheet frames on their timers (layer 0, second);
//   submitTextComponents: one text request per TextComponent (layer 1),
//   placed by textRequestFor.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "ecs/base_info.h"
#include "render/text_request.h"

struct Transform;
struct Texture;
struct Animation;
struct TextComponent;
class OpenGLRenderer;

// Depths of the queued text, which the text program is given: fills at
// kTextDepth, in front of every sprite on a layer above -90, and outlines
// just behind them, so a fill is never covered by an outline.
constexpr float kTextDepth = -0.9f;
constexpr float kTextOutlineDepth = -0.8f;

// A sprite on this layer lies in front of the queued text: a full-screen
// cover on it hides the text together with the rest of the picture.
constexpr int32_t kTextCoverLayer = -95;
static_assert(kTextCoverLayer * 0.01f < kTextDepth, "the text cover lies in front of the text");

// Text queued in front (TextRequest::inFront): its fills and outlines lie
// nearer than every other text, and a sprite at the backing depth between
// them and the rest hides whatever lies under the line. A text cover still
// hides them all.
constexpr float kFrontTextDepth = -0.93f;
constexpr float kFrontTextOutlineDepth = -0.92f;
constexpr float kFrontTextBackingDepth = -0.91f;
static_assert(kFrontTextBackingDepth < kTextDepth && kFrontTextOutlineDepth < kFrontTextBackingDepth &&
                  kFrontTextDepth < kFrontTextOutlineDepth && kTextCoverLayer * 0.01f < kFrontTextDepth,
              "front text, its backing, then the other text, all behind the text cover");

// Depth of a sprite: layer * 0.01 when the layer is not 0, else by kind.
float spriteDepth(int32_t layer, ENTITYTYPE tag);
// Texture-coordinate scale: a map block repeats its texture every 100 units.
glm::vec2 spriteUvScale(ENTITYTYPE tag, const Transform& transform);
// Advances one animation by dt: at most one frame per call.
void stepAnimation(Texture& texture, Animation& animation, float dt);

// The text request of a component on an entity placed by `transform`: at
// the component's offset, from the entity's position when the text is drawn
// in the world (diagetic), else on the virtual screen. Size and rotation of
// the transform do not apply.
TextRequest textRequestFor(const TextComponent& text, const Transform& transform);

void submitSprites(OpenGLRenderer& renderer, float dt, const std::vector<unsigned>& entities,
                   BaseInfo* infos, Transform* transforms, Texture* textures);
void advanceAnimations(float dt, const std::vector<unsigned>& entities, BaseInfo* infos,
                       Texture* textures, Animation* animations);
void submitTextComponents(OpenGLRenderer& renderer, float dt,
                          const std::vector<unsigned>& entities, BaseInfo* infos,
                          Transform* transforms, TextComponent* texts);
