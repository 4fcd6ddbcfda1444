// Slot assignment and batch splitting for the instanced draws.
#include "render/texture_batches.h"

#include "render/texture_component.h"

bool samplesTexture(uint32_t textureIndex, uint32_t flags, uint32_t registeredTextures) {
    return (flags & NO_TEXTURE) == 0 && textureIndex != NO_TEXTURE_INDEX &&
           textureIndex < registeredTextures;
}

// Searches only the slots in use, so a texture held by a full batch is found in at most 16 steps;
// absent textures give NO_TEXTURE_SLOT.
static uint32_t findSlot(const TextureBatch& batch, uint32_t textureIndex) {
    for (uint32_t s = 0; s < batch.used; ++s)
        if (batch.textures[s] == textureIndex) return s;
    return NO_TEXTURE_SLOT;
}

// Closes the open batch at instance `i` (when it holds any) and opens the next.
static void closeBatch(TextureBatch& batch, uint32_t i, std::vector<TextureBatch>& batches) {
    if (i == batch.first) return;
    batch.count = i - batch.first;
    batches.push_back(batch);
    batch = TextureBatch{};
    batch.first = i;
}

void assignTextureSlots(const uint32_t* textureIndices, const uint32_t* flags, uint32_t first,
                        uint32_t count, uint32_t registeredTextures, uint32_t* slots,
                        std::vector<TextureBatch>& batches, const uint8_t* alone) {
    if (count == 0) return;
    TextureBatch batch;
    batch.first = first;
    for (uint32_t i = first; i < first + count; ++i) {
        if (!samplesTexture(textureIndices[i], flags[i], registeredTextures)) {
            slots[i] = NO_TEXTURE_SLOT;
            continue;
        }
        const bool drawnAlone = alone != nullptr && alone[i] != 0;
        uint32_t slot = findSlot(batch, textureIndices[i]);
        // A new batch is needed when the instance's kind differs from the batch's, or when an
        // alone instance brings a texture its single-texture batch does not hold.
        if (drawnAlone != batch.alone || (drawnAlone && slot == NO_TEXTURE_SLOT)) {
            // An empty batch (nothing textured in it yet) just changes kind.
            if (batch.used > 0) closeBatch(batch, i, batches);
            batch.alone = drawnAlone;
            // Looked up again because closeBatch clears the slots; an unclosed empty batch still
            // finds nothing.
            slot = findSlot(batch, textureIndices[i]);
        }
        if (slot == NO_TEXTURE_SLOT) {
            // A 17th distinct texture finds all 16 slots taken, so the batch closes at i and the
            // texture takes slot 0 of the next.
            if (batch.used == textureUnitCount) closeBatch(batch, i, batches);
            slot = batch.used++;
            batch.textures[slot] = textureIndices[i];
        }
        slots[i] = slot;
    }
    // The last batch runs to the end of the range, trailing untextured instances included; a range
    // with nothing textured yields one batch with no slots used.
    batch.count = first + count - batch.first;
    batches.push_back(batch);
}
