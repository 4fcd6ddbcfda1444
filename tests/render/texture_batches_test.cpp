// Slot assignment and batch splitting of the instanced draws: which unit each
// instance samples and where a draw must be split, without GL.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "render/texture_batches.h"
#include "render/texture_component.h"

namespace {

// Holds what one assignTextureSlots call produced: a slot for each instance and the batches it
// opened.
struct Split {
    std::vector<uint32_t> slots;
    std::vector<TextureBatch> batches;
};

// Defaults: no flags on any instance, 100 registered textures (so an index from 0 to 99 counts as
// registered), the range starting at instance 0, and no instance drawn alone, which is passed as
// nullptr.
Split split(const std::vector<uint32_t>& indices, std::vector<uint32_t> flags = {},
            uint32_t registered = 100, uint32_t first = 0, const std::vector<uint8_t>& alone = {}) {
    if (flags.empty()) flags.assign(indices.size(), 0);
    Split s;
    // The 12345 sentinel shows which slots the call leaves untouched: those before `first`.
    s.slots.assign(indices.size(), 12345);
    // The range runs from `first` to the end. For example, four indices with first 2 give a count
    // of 2.
    assignTextureSlots(indices.data(), flags.data(), first, uint32_t(indices.size()) - first,
                       registered, s.slots.data(), s.batches, alone.empty() ? nullptr : alone.data());
    return s;
}

TEST(TextureSlots, RepeatedTexturesShareTheirSlotInFirstSeenOrder) {
    // Traced: 5 takes slot 0, 3 takes slot 1, the second 5 reuses 0, 7 takes 2 and the second 3
    // reuses 1. That is three distinct textures bound, in a single batch.
    Split s = split({5, 3, 5, 7, 3});
    EXPECT_EQ(s.slots, (std::vector<uint32_t>{0, 1, 0, 2, 1}));
    ASSERT_EQ(s.batches.size(), 1u);
    EXPECT_EQ(s.batches[0].first, 0u);
    EXPECT_EQ(s.batches[0].count, 5u);
    EXPECT_EQ(s.batches[0].used, 3u);
    EXPECT_EQ(s.batches[0].textures[0], 5u);
    EXPECT_EQ(s.batches[0].textures[1], 3u);
    EXPECT_EQ(s.batches[0].textures[2], 7u);
}

TEST(TextureSlots, InstancesWithoutATextureTakeNoSlot) {
    struct Case {
        const char* name;
        uint32_t index;
        uint32_t flags;
    };
    const Case cases[] = {
        {"no texture flag", 4, NO_TEXTURE},
        {"index 999", NO_TEXTURE_INDEX, 0},
        {"unregistered index", 10, 0},
        {"no texture with non diagetic", 4, NO_TEXTURE | NON_DIAGETIC},
    };
    for (const Case& c : cases) {
        // With 10 registered textures, index 10 is out of range. In each case the middle instance
        // gets NO_TEXTURE_SLOT but still counts in the batch (count 3), while only texture 2 is
        // bound (used 1).
        Split s = split({2, c.index, 2}, {0, c.flags, 0}, 10);
        EXPECT_EQ(s.slots[1], NO_TEXTURE_SLOT) << c.name;
        EXPECT_EQ(s.slots[2], 0u) << c.name;
        ASSERT_EQ(s.batches.size(), 1u) << c.name;
        EXPECT_EQ(s.batches[0].used, 1u) << c.name;
        EXPECT_EQ(s.batches[0].count, 3u) << c.name;
    }
    // A non-diagetic sprite still samples its texture.
    EXPECT_EQ(split({4}, {NON_DIAGETIC}, 10).slots[0], 0u);
}

TEST(TextureSlots, SeventeenthDistinctTextureOpensANewBatch) {
    std::vector<uint32_t> indices;
    // Textures 0 to 15 fill slots 0 to 15 of the first batch.
    for (uint32_t t = 0; t < 16; ++t) indices.push_back(t);
    indices.push_back(0);   // still in the first batch
    indices.push_back(16);  // 17th distinct: new batch
    indices.push_back(0);   // seen before, but not in the new batch
    indices.push_back(NO_TEXTURE_INDEX);
    // Instance 17 (texture 16) opens batch 1 and takes its slot 0. Instance 18 (texture 0) takes
    // slot 1 there, because slots do not carry over between batches. The untextured instance 19
    // joins batch 1, which gives a count of 3 and 2 used.
    Split s = split(indices);
    ASSERT_EQ(s.batches.size(), 2u);
    EXPECT_EQ(s.batches[0].first, 0u);
    EXPECT_EQ(s.batches[0].count, 17u);
    EXPECT_EQ(s.batches[0].used, 16u);
    EXPECT_EQ(s.batches[1].first, 17u);
    EXPECT_EQ(s.batches[1].count, 3u);
    EXPECT_EQ(s.batches[1].used, 2u);
    EXPECT_EQ(s.slots[15], 15u);
    EXPECT_EQ(s.slots[16], 0u);
    EXPECT_EQ(s.slots[17], 0u);
    EXPECT_EQ(s.slots[18], 1u);
    EXPECT_EQ(s.slots[19], NO_TEXTURE_SLOT);
    // Every textured instance samples, in its batch, the texture it names.
    for (const TextureBatch& b : s.batches) {
        // This checks, for each batch, that textures[slot] gives back the index each textured
        // instance names.
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            if (s.slots[i] != NO_TEXTURE_SLOT) {
                EXPECT_EQ(b.textures[s.slots[i]], indices[i]) << i;
            }
        }
    }
}

TEST(TextureSlots, ManyTexturesSplitIntoFullBatchesCoveringTheRange) {
    std::vector<uint32_t> indices;
    // Forty distinct textures split 16 + 16 + 8, so the third batch starts at instance 32.
    for (uint32_t t = 0; t < 40; ++t) indices.push_back(t);
    Split s = split(indices);
    ASSERT_EQ(s.batches.size(), 3u);
    EXPECT_EQ(s.batches[0].count + s.batches[1].count + s.batches[2].count, 40u);
    EXPECT_EQ(s.batches[2].first, 32u);
    EXPECT_EQ(s.batches[2].used, 8u);
}

TEST(TextureSlots, ARangeStartsItsOwnBatchesAndAnEmptyRangeHasNone) {
    // Only instances 2 and 3 (textures 3 and 3) are assigned, which gives one batch with one
    // texture.
    Split s = split({1, 2, 3, 3}, {}, 100, 2);  // quads after two sprites
    ASSERT_EQ(s.batches.size(), 1u);
    EXPECT_EQ(s.batches[0].first, 2u);
    EXPECT_EQ(s.batches[0].count, 2u);
    EXPECT_EQ(s.slots[0], 12345u);  // outside the range: untouched
    EXPECT_EQ(s.slots[2], 0u);
    // With first 2 and two indices the count is 0, so no batch is opened.
    EXPECT_TRUE(split({1, 2}, {}, 100, 2).batches.empty());
}

// Instances drawn alone get batches binding their own texture only; the
// others batch as before around them, and untextured ones split nothing.
TEST(TextureSlots, InstancesDrawnAloneGetBatchesOfTheirOwnTexture) {
    constexpr uint32_t none = NO_TEXTURE_INDEX;
    struct Case {
        const char* what;
        std::vector<uint32_t> indices;
        std::vector<uint8_t> alone;
        std::vector<uint32_t> slots;
        // first, count, used, alone, texture of slot 0 per batch
        std::vector<std::array<uint32_t, 5>> batches;
    } cases[] = {
        {"alone between others", {5, 3, 5, 3}, {0, 1, 1, 0}, {0, 0, 0, 0},
         {{0, 1, 1, 0, 5}, {1, 1, 1, 1, 3}, {2, 1, 1, 1, 5}, {3, 1, 1, 0, 3}}},
        {"a run of one texture shares a batch", {7, 7, 7}, {1, 1, 1}, {0, 0, 0}, {{0, 3, 1, 1, 7}}},
        {"untextured ones split nothing", {7, none, 7, none}, {1, 0, 1, 0},
         {0, NO_TEXTURE_SLOT, 0, NO_TEXTURE_SLOT}, {{0, 4, 1, 1, 7}}},
        {"an untextured start joins the first batch", {none, 4, 2, 6}, {0, 1, 0, 0},
         {NO_TEXTURE_SLOT, 0, 0, 1}, {{0, 2, 1, 1, 4}, {2, 2, 2, 0, 2}}},
        {"none alone: as without marks", {5, 3, 5}, {0, 0, 0}, {0, 1, 0}, {{0, 3, 2, 0, 5}}},
    };
    for (const Case& c : cases) {
        // In the first case the non-alone 5 makes its own batch. The alone 3 opens an alone batch,
        // and the alone 5 needs another one because its texture differs. The last 3 is not alone,
        // so it opens an ordinary batch. Each batch binds one texture, so every slot is 0.
        Split s = split(c.indices, {}, 100, 0, c.alone);
        EXPECT_EQ(s.slots, c.slots) << c.what;
        ASSERT_EQ(s.batches.size(), c.batches.size()) << c.what;
        for (size_t b = 0; b < c.batches.size(); ++b) {
            const TextureBatch& got = s.batches[b];
            // `alone` is widened to uint32_t so a whole batch row compares as one array.
            EXPECT_EQ((std::array<uint32_t, 5>{got.first, got.count, got.used, uint32_t(got.alone),
                                               got.textures[0]}),
                      c.batches[b])
                << c.what << ", batch " << b;
        }
    }
}

// A full batch of sixteen textures still closes at the seventeenth when
// alone instances sit in the range.
TEST(TextureSlots, AloneInstancesLeaveTheSixteenSlotSplitAsItWas) {
    std::vector<uint32_t> indices;
    for (uint32_t t = 0; t < 17; ++t) indices.push_back(t);
    indices.push_back(40);
    std::vector<uint8_t> alone(indices.size(), 0);
    alone.back() = 1;
    // Only the last instance (texture 40) is alone.
    Split s = split(indices, {}, 100, 0, alone);
    ASSERT_EQ(s.batches.size(), 3u);
    // Textures 0 to 15 fill batch 0. Texture 16 opens batch 1 (used 1), and the alone 40 then
    // opens its own batch 2.
    EXPECT_EQ(s.batches[0].count, 16u);
    EXPECT_EQ(s.batches[1].first, 16u);
    EXPECT_EQ(s.batches[1].used, 1u);
    EXPECT_FALSE(s.batches[1].alone);
    EXPECT_TRUE(s.batches[2].alone);
    EXPECT_EQ(s.batches[2].textures[0], 40u);
}

}  // namespace
