// LeafIndex: built straight from the boxes, the packed leaves are the leaves a
// Quadtree holds after inserting the same boxes one by one (collectLeaves
// order, every list from its head), and scanning a body's leaves with its own
// box yields exactly what a tree query with that box returns, duplicates and
// order included, whenever the box overlaps the root. Checked over random
// boxes, boxes on the children's borders, copies of one box (deep splits),
// large boxes that cover whole leaves (the no-split rule), walls and a floor
// around a pile, NaN boxes and boxes outside the root.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "physics/leaf_index.h"
#include "physics/static_index.h"

namespace {

BoundingBox box(float minX, float minY, float maxX, float maxY) {
    return BoundingBox{minX, maxX, minY, maxY, maxX - minX, maxY - minY};
}

struct Layout {
    const char* name;
    BoundingBox root;
    std::vector<BoundingBox> boxes;  // box i is entity 100 + i, row i
    bool overfull = false;           // some leaf holds more than six items (depth budget or no-split rule)
};

std::vector<BoundingBox> randomBoxes(uint32_t seed, int count, float extent) {
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    std::vector<BoundingBox> out;
    for (int i = 0; i < count; ++i) {
        const float x = extent * next(), y = extent * next(), w = 1 + 20 * next(), h = 1 + 20 * next();
        out.push_back(box(x, y, x + w, y + h));
    }
    return out;
}

std::vector<Layout> layouts() {
    std::vector<Layout> out;
    out.push_back({"random, 300 boxes", box(0, 0, 400, 300), randomBoxes(3, 300, 380)});
    std::vector<BoundingBox> borders = randomBoxes(5, 60, 100);
    for (float x : {25.0f, 50.0f, 75.0f}) borders.push_back(box(x - 5, 10, x, 90));   // ends on a border
    for (float y : {25.0f, 50.0f}) borders.push_back(box(10, y, 90, y));               // zero height on a border
    out.push_back({"borders", box(0, 0, 100, 100), borders});
    std::vector<BoundingBox> pile(9, box(40, 40, 41, 41));  // one spot: splits down to the depth budget
    for (const BoundingBox& b : randomBoxes(9, 20, 90)) pile.push_back(b);
    out.push_back({"copies of one box", box(0, 0, 100, 100), pile, true});
    out.push_back({"root still a leaf, one box outside", box(0, 0, 100, 100),
                   {box(10, 10, 20, 20), box(15, 15, 30, 30), box(200, 200, 210, 210), box(205, 205, 220, 220)}});
    std::vector<BoundingBox> outside = randomBoxes(11, 40, 100);
    outside.push_back(box(150, 10, 160, 20));
    outside.push_back(box(95, 10, 160, 20));  // straddles the root's side
    out.push_back({"split root, boxes outside", box(0, 0, 100, 100), outside});
    // Big boxes first: they fill the leaves before the small ones arrive, so
    // whole leaves are covered (and stay unsplit) while the rest splits.
    std::vector<BoundingBox> covering(7, box(0, 0, 60, 60));
    covering.push_back(box(-5, -5, 110, 30));
    for (const BoundingBox& b : randomBoxes(13, 80, 95)) covering.push_back(b);
    for (int i = 0; i < 6; ++i) covering.push_back(box(70, 70, 100, 100));
    out.push_back({"boxes covering whole leaves", box(0, 0, 100, 100), covering, true});
    std::vector<BoundingBox> mixed;
    for (int round = 0; round < 4; ++round) {
        for (const BoundingBox& b : randomBoxes(23 + round, 12, 40)) {
            mixed.push_back(box(b.minX * 2, b.minY * 2, b.maxX * 3, b.maxY * 3));  // large
            mixed.push_back(b);
        }
    }
    out.push_back({"large and small boxes mixed", box(0, 0, 100, 100), mixed, true});
    std::vector<BoundingBox> pit{box(-640, -20, 640, 0), box(-640, 0, -620, 1200), box(620, 0, 640, 1200)};
    for (const BoundingBox& b : randomBoxes(17, 400, 1200)) {
        const BoundingBox moved = box(b.minX - 600, b.minY * 0.3f, b.maxX - 600, b.maxY * 0.3f + 4);
        pit.push_back(moved);
    }
    out.push_back({"walls and floor around a pile", box(-640, -20, 640, 1200), pit});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<BoundingBox> broken = randomBoxes(19, 30, 100);
    broken.insert(broken.begin() + 3, BoundingBox{nan, nan, 10, 20, nan, 10});
    broken.insert(broken.begin() + 12, box(60, 60, 40, 40));  // inverted
    out.push_back({"a NaN box and an inverted box", box(0, 0, 100, 100), broken});
    return out;
}

std::vector<uint32_t> scan(const LeafIndex& index, size_t row, const BoundingBox& q) {
    std::vector<uint32_t> out;
    index.forRowLeaves(row, [&](const LeafIndex::Span& span) {
        index.forOverlapping(span, q, [&](uint32_t r) { out.push_back(100 + r); });
    });
    return out;
}

// The four sides bit for bit (NaN sides included).
bool sameSides(const BoundingBox& a, const BoundingBox& b) {
    return std::memcmp(&a.minX, &b.minX, 4 * sizeof(float)) == 0;
}

LeafIndex indexOf(const BoundingBox& root, const std::vector<BoundingBox>& boxes) {
    std::vector<uint32_t> rows(boxes.size());
    std::iota(rows.begin(), rows.end(), 0u);
    LeafIndex index;
    index.build(root, boxes.data(), rows.data(), boxes.size(), boxes.size());
    return index;
}

}  // namespace

TEST(LeafIndex, ScanningABodysLeavesMatchesTheQuery) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        Quadtree tree(layout.root);
        for (size_t i = 0; i < layout.boxes.size(); ++i) {
            tree.insert(QuadItem{static_cast<uint32_t>(100 + i), layout.boxes[i]}, 0, tree.rootBox,
                        Quadtree::kMaxDepth);
        }
        const LeafIndex index = indexOf(layout.root, layout.boxes);

        // The spans are the leaves in collectLeaves order, entries in list order.
        std::vector<QuadNode> leaves;
        tree.collectLeaves(0, leaves);
        ASSERT_EQ(index.leaves().size(), leaves.size());
        uint32_t largest = 0;
        for (const LeafIndex::Span& span : index.leaves()) largest = std::max(largest, span.end - span.begin);
        if (layout.overfull) {
            EXPECT_GT(largest, static_cast<uint32_t>(Quadtree::kLeafCapacity));
        }
        for (size_t l = 0; l < leaves.size(); ++l) {
            uint32_t i = index.leaves()[l].begin;
            for (int e = leaves[l].first; e != -1; e = tree.elements[e].next, ++i) {
                ASSERT_LT(i, index.leaves()[l].end);
                const QuadItem& item = tree.items[tree.elements[e].item];
                EXPECT_EQ(100 + index.row(i), item.entity);
                const BoundingBox packed = index.box(i);
                EXPECT_TRUE(sameSides(packed, item.box)) << "leaf " << l;
            }
            EXPECT_EQ(i, index.leaves()[l].end);
        }

        int compared = 0;
        for (size_t row = 0; row < layout.boxes.size(); ++row) {
            const BoundingBox& own = layout.boxes[row];
            if (!strictlyOverlap(own, tree.rootBox)) continue;  // the world asks the tree itself then
            const std::vector<uint32_t> expected = tree.query(own);
            EXPECT_EQ(scan(index, row, own), expected) << "row " << row;
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
}

TEST(LeafIndex, ABoxOutsideAnUnsplitRootIsHeldWhereTheQueryFindsNothing) {
    // Why the world checks the root first: the unsplit root keeps every item.
    Quadtree tree(box(0, 0, 100, 100));
    const BoundingBox far = box(200, 200, 210, 210);
    const std::vector<BoundingBox> boxes{far, box(205, 205, 220, 220)};
    for (uint32_t i = 0; i < 2; ++i) tree.insert(QuadItem{100 + i, boxes[i]}, 0, tree.rootBox, Quadtree::kMaxDepth);
    const LeafIndex index = indexOf(tree.rootBox, boxes);
    EXPECT_TRUE(tree.query(far).empty());
    EXPECT_EQ(scan(index, 0, far), (std::vector<uint32_t>{101, 100}));
}

namespace {

// The rows of each leaf that holds one of `listed`, in list order.
std::vector<std::vector<uint32_t>> listedLeaves(const LeafIndex& index, const std::vector<bool>& listed) {
    std::vector<std::vector<uint32_t>> out;
    for (const LeafIndex::Span& span : index.leaves()) {
        std::vector<uint32_t> rows;
        for (uint32_t i = span.begin; i < span.end; ++i)
            if (listed[index.row(i)]) rows.push_back(index.row(i));
        if (!rows.empty()) out.push_back(rows);
    }
    return out;
}

struct Share {
    const char* name;
    // Whether item i of n is listed, and whether it is in the static index
    // (an item can be both: the index's copy is then hidden).
    bool (*listed)(size_t i, size_t n);
    bool (*indexed)(size_t i, size_t n);
};

const Share kShares[] = {
    {"one in ten listed, the rest indexed", [](size_t i, size_t) { return i % 10 == 3; },
     [](size_t i, size_t) { return i % 10 != 3; }},
    {"the first four fifths indexed, the newest listed", [](size_t i, size_t n) { return i * 5 >= n * 4; },
     [](size_t i, size_t n) { return i * 5 < n * 4; }},
    {"every item indexed, one in seven listed as well", [](size_t i, size_t) { return i % 7 == 0; },
     [](size_t, size_t) { return true; }},
    {"every other item listed", [](size_t i, size_t) { return i % 2 == 0; }, [](size_t i, size_t) { return i % 2 == 1; }},
    {"the oldest listed, the newest indexed", [](size_t i, size_t n) { return i * 4 < n; },
     [](size_t i, size_t n) { return i * 4 >= n; }},
    {"nothing indexed", [](size_t, size_t) { return true; }, [](size_t, size_t) { return false; }},
};

// A field of platforms, a few bodies over it and a floor across it; the
// platforms are made row by row, so their keys grow with height.
Layout platformField() {
    Layout field{"platform field", box(0, 0, 4000, 2000), {}, false};
    for (int row = 0; row < 20; ++row)
        for (int column = 0; column < 20; ++column)
            field.boxes.push_back(box(200.0f * column, 100.0f * row, 200.0f * column + 100, 100.0f * row + 20));
    field.boxes.push_back(box(-50, -10, 4050, 5));
    for (const BoundingBox& b : randomBoxes(29, 30, 3900)) field.boxes.push_back(box(b.minX, b.minY / 2, b.maxX + 30, b.maxY / 2 + 30));
    return field;
}

}  // namespace

TEST(LeafIndex, LeavingIndexedItemsOutKeepsTheLeavesOfTheListedOnes) {
    std::vector<Layout> all = layouts();
    all.push_back(platformField());
    for (const Layout& layout : all) {
        const size_t n = layout.boxes.size();
        std::vector<uint32_t> rows(n), keys(n);
        std::iota(rows.begin(), rows.end(), 0u);
        for (size_t i = 0; i < n; ++i) keys[i] = static_cast<uint32_t>(100 + i);
        LeafIndex full;
        full.build(layout.root, layout.boxes.data(), rows.data(), n, n);
        for (const Share& share : kShares) {
            SCOPED_TRACE(std::string(layout.name) + ", " + share.name);
            std::vector<bool> listed(n);
            std::vector<BoundingBox> listedBoxes;
            std::vector<uint32_t> listedRows, listedKeys;
            std::vector<StaticIndex::Item> items;
            std::vector<uint32_t> hide;
            for (size_t i = 0; i < n; ++i) {
                listed[i] = share.listed(i, n);
                if (listed[i]) {
                    listedBoxes.push_back(layout.boxes[i]);
                    listedRows.push_back(rows[i]);
                    listedKeys.push_back(keys[i]);
                }
                if (!share.indexed(i, n)) continue;
                if (listed[i]) hide.push_back(static_cast<uint32_t>(items.size()));
                items.push_back(StaticIndex::Item{keys[i], layout.boxes[i]});
            }
            StaticIndex others;
            others.build(items);
            for (uint32_t slot : hide) others.hide(slot);
            LeafIndex sparse;
            sparse.buildWith(layout.root, listedBoxes.data(), listedRows.data(), listedKeys.data(), listedBoxes.size(), n,
                             others);
            std::vector<bool> all(n, true);
            EXPECT_EQ(listedLeaves(sparse, all), listedLeaves(full, listed));
        }
    }
}
