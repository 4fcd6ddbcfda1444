// Splitting a run of instances into draw batches by texture. A draw binds up to
// `textureUnitCount` texture arrays to units 0..15; each instance carries the
// unit ("slot") of its texture. Walking the instances in order, each new
// texture index takes the next free slot; a 17th distinct texture closes the
// batch and opens the next one. Instances that sample nothing (flag
// "No Texture", index 999, or an index past the registered textures) get
// `NO_TEXTURE_SLOT`, take no slot and never split a batch.
//
// An instance marked to be drawn alone (draw_plan.h) gets a batch that binds
// its texture only: it closes the open batch unless that is already a batch of
// alone instances of the same texture, and the next instance not drawn alone
// opens a new batch. A batch using at most one slot is drawn with the program
// that samples unit 0 alone.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

constexpr uint32_t textureUnitCount = 16;
constexpr uint32_t NO_TEXTURE_SLOT = textureUnitCount;

struct TextureBatch {
    uint32_t first = 0;  // first instance of the batch
    uint32_t count = 0;  // instances in the batch
    uint32_t used = 0;   // slots in use
    bool alone = false;  // holds instances drawn alone, of a single texture
    std::array<uint32_t, textureUnitCount> textures{};  // texture index per slot
};

// True when an instance with this texture index and these flags samples a texture.
bool samplesTexture(uint32_t textureIndex, uint32_t flags, uint32_t registeredTextures);

// Writes slots[i] for every instance i in [first, first + count) and appends
// the batches covering that range (none for an empty range). `slots` must hold
// at least first + count entries; `alone` (or null: none) marks the instances
// drawn alone, indexed like `slots`.
void assignTextureSlots(const uint32_t* textureIndices, const uint32_t* flags, uint32_t first,
                        uint32_t count, uint32_t registeredTextures, uint32_t* slots,
                        std::vector<TextureBatch>& batches, const uint8_t* alone = nullptr);
