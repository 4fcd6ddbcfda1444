// Slot assignment and batch splitting for the instanced draws.
#include "render/texture_batches.h"

#include "render/texture_component.h"

bool samplesTexture(uint32_t textureIndex, uint32_t flags, uint32_t registeredTextures) {
    return (flags & NO_TEXTURE) == 0 && textureIndex != NO_TEXTURE_INDEX &&
           textureIndex < registeredTextures;
}

static uint32_t findSlot(const TextureBatch& batch, uint32_t textureIndex) {
    for (uint32_t s = 0; s < batch.used; ++s)
        if (batch.textures[s] == textureIndex) return s;
    return NO_TEXTURE_SLOT;
}

void assignTextureSlots(const uint32_t* textureIndices, const uint32_t* flags, uint32_t first,
                        uint32_t count, uint32_t registeredTextures, uint32_t* slots,
                        std::vector<TextureBatch>& batches) {
    if (count == 0) return;
    TextureBatch batch;
    batch.first = first;
    for (uint32_t i = first; i < first + count; ++i) {
        if (!samplesTexture(textureIndices[i], flags[i], registeredTextures)) {
            slots[i] = NO_TEXTURE_SLOT;
            continue;
        }
        uint32_t slot = findSlot(batch, textureIndices[i]);
        if (slot == NO_TEXTURE_SLOT) {
            if (batch.used == textureUnitCount) {
                batch.count = i - batch.first;
                batches.push_back(batch);
                batch = TextureBatch{};
                batch.first = i;
            }
            slot = batch.used++;
            batch.textures[slot] = textureIndices[i];
        }
        slots[i] = slot;
    }
    batch.count = first + count - batch.first;
    batches.push_back(batch);
}
