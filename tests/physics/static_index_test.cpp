// StaticIndex against a plain scan of its items: the items overlapping a box,
// the ordered walk from a key on (boxes small enough to gather, and large
// ones walked best first, and the walk over every box), the test for six
// items before a key with none covering the box, and the items overlapping
// another; with items dropped and hidden, and boxes that only touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "physics/static_index.h"

namespace {

BoundingBox itemBox(float minX, float minY, float maxX, float maxY) {
    return BoundingBox{minX, maxX, minY, maxY, maxX - minX, maxY - minY};
}

class IndexRandom {
public:
    explicit IndexRandom(uint32_t seed) : seed_(seed) {}
    float next() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return static_cast<float>(seed_ >> 8) / 16777216.0f;
    }

private:
    uint32_t seed_;
};

// 600 items: small boxes scattered over 1000 by 1000, a few long ones, a
// grid of boxes that only touch, and copies of one box. Keys grow by 1 to 3.
std::vector<StaticIndex::Item> indexItems() {
    IndexRandom r(41);
    std::vector<BoundingBox> boxes;
    for (int i = 0; i < 450; ++i) {
        const float x = 1000 * r.next(), y = 1000 * r.next();
        boxes.push_back(itemBox(x, y, x + 2 + 30 * r.next(), y + 2 + 30 * r.next()));
    }
    for (int i = 0; i < 10; ++i) boxes.push_back(itemBox(0, 100.0f * i, 1000, 100.0f * i + 5));
    for (int i = 0; i < 100; ++i) boxes.push_back(itemBox(20.0f * (i % 10), 20.0f * (i / 10), 20.0f * (i % 10) + 20, 20.0f * (i / 10) + 20));
    for (int i = 0; i < 40; ++i) boxes.push_back(itemBox(500, 500, 510, 510));
    std::vector<StaticIndex::Item> items;
    uint32_t key = 5;
    for (const BoundingBox& b : boxes) {
        items.push_back(StaticIndex::Item{key, b});
        key += 1 + static_cast<uint32_t>(3 * r.next());
    }
    return items;
}

std::vector<BoundingBox> someQueries() {
    IndexRandom r(7);
    std::vector<BoundingBox> out{itemBox(0, 0, 1000, 1000), itemBox(-50, -50, 2000, 2000), itemBox(0, 0, 500, 500),
                                 itemBox(499, 499, 511, 511), itemBox(20, 20, 40, 40), itemBox(510, 510, 600, 600)};
    for (int i = 0; i < 80; ++i) {
        const float x = 1000 * r.next(), y = 1000 * r.next(), w = (i % 2 ? 300 : 15) * r.next();
        out.push_back(itemBox(x, y, x + w, y + w));
    }
    return out;
}

}  // namespace

TEST(StaticIndex, AnswersAsAScanOfItsItems) {
    const std::vector<StaticIndex::Item> items = indexItems();
    StaticIndex index;
    index.build(items);
    // Drop one in nine, hide one in seven.
    std::vector<bool> dropped(items.size()), hidden(items.size());
    for (uint32_t slot = 0; slot < items.size(); ++slot) {
        if (slot % 9 == 4) {
            index.drop(slot);
            dropped[slot] = true;
        } else if (slot % 7 == 2) {
            index.hide(slot);
            hidden[slot] = true;
        }
    }
    const uint32_t midKey = items[items.size() / 2].key;
    for (const BoundingBox& q : someQueries()) {
        SCOPED_TRACE(testing::Message() << q.minX << " " << q.minY << " " << q.maxX << " " << q.maxY);
        std::vector<uint32_t> overlapping, found;
        for (uint32_t slot = 0; slot < items.size(); ++slot)
            if (!dropped[slot] && strictlyOverlap(items[slot].box, q)) overlapping.push_back(slot);
        index.forOverlapping(q, [&](uint32_t slot) { found.push_back(slot); });
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, overlapping);

        for (uint32_t fromKey : {0u, midKey, items.back().key + 1}) {
            for (bool anyBox : {false, true}) {
                std::vector<uint32_t> expected, walked;
                for (uint32_t slot = 0; slot < items.size(); ++slot) {
                    const bool inBox = anyBox || strictlyOverlap(items[slot].box, q);
                    if (!dropped[slot] && !hidden[slot] && items[slot].key >= fromKey && inBox) expected.push_back(slot);
                }
                StaticIndex::Walk walk(index, q, fromKey, anyBox);
                for (uint32_t slot = walk.next(); slot != StaticIndex::kNone; slot = walk.next()) walked.push_back(slot);
                EXPECT_EQ(walked, expected) << "from key " << fromKey << (anyBox ? ", any box" : "");
            }
        }

        for (uint32_t below : {items[20].key, midKey, items.back().key + 1}) {
            size_t before = 0;
            bool covered = false;
            for (uint32_t slot = 0; slot < items.size(); ++slot) {
                if (dropped[slot] || hidden[slot] || items[slot].key >= below) continue;
                before += strictlyOverlap(items[slot].box, q) ? 1 : 0;
                covered = covered || coversWhole(items[slot].box, q);
            }
            EXPECT_EQ(index.holdsBefore(q, below, 6), before >= 6 && !covered) << "below key " << below;
        }
    }
}

TEST(StaticIndex, ListsTheItemsThatOverlapAnother) {
    const std::vector<StaticIndex::Item> items = indexItems();
    StaticIndex index;
    index.build(items);
    std::vector<uint32_t> expected;
    for (uint32_t a = 0; a < items.size(); ++a) {
        for (uint32_t b = 0; b < items.size(); ++b) {
            if (a != b && strictlyOverlap(items[a].box, items[b].box)) {
                expected.push_back(a);
                break;
            }
        }
    }
    std::vector<uint32_t> listed = index.partnered();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, expected);
    // The grid's boxes only touch each other: none of them is listed for that.
    EXPECT_LT(expected.size(), items.size());
}

TEST(StaticIndex, AnEmptyIndexAnswersNothing) {
    StaticIndex index;
    index.build({});
    int visits = 0;
    index.forOverlapping(itemBox(-1e6f, -1e6f, 1e6f, 1e6f), [&](uint32_t) { ++visits; });
    EXPECT_EQ(visits, 0);
    StaticIndex::Walk walk(index, itemBox(0, 0, 1, 1), 0, false);
    EXPECT_EQ(walk.next(), StaticIndex::kNone);
    EXPECT_FALSE(index.holdsBefore(itemBox(0, 0, 1, 1), 100, 6));
    EXPECT_EQ(index.live(), 0u);
}
