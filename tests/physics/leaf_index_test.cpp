// LeafIndex: the packed leaves list every leaf's entries as collectLeaves and
// the leaf lists do, and scanning a body's leaves with its own box yields
// exactly what a tree query with that box returns, duplicates and order
// included, whenever the box overlaps the root. Checked over trees of random
// boxes with boxes on the children's borders, copies of one box (deep splits)
// and boxes outside the root.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "physics/leaf_index.h"

namespace {

BoundingBox box(float minX, float minY, float maxX, float maxY) {
    return BoundingBox{minX, maxX, minY, maxY, maxX - minX, maxY - minY};
}

struct Layout {
    const char* name;
    BoundingBox root;
    std::vector<BoundingBox> boxes;  // box i is entity 100 + i, row i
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
    out.push_back({"copies of one box", box(0, 0, 100, 100), pile});
    out.push_back({"root still a leaf, one box outside", box(0, 0, 100, 100),
                   {box(10, 10, 20, 20), box(15, 15, 30, 30), box(200, 200, 210, 210), box(205, 205, 220, 220)}});
    std::vector<BoundingBox> outside = randomBoxes(11, 40, 100);
    outside.push_back(box(150, 10, 160, 20));
    outside.push_back(box(95, 10, 160, 20));  // straddles the root's side
    out.push_back({"split root, boxes outside", box(0, 0, 100, 100), outside});
    return out;
}

std::vector<uint32_t> scan(const LeafIndex& index, size_t row, const BoundingBox& q) {
    std::vector<uint32_t> out;
    const std::vector<LeafIndex::Span>& spans = index.leaves();
    for (const uint32_t* s = index.rowLeavesBegin(row); s != index.rowLeavesEnd(row); ++s)
        index.forOverlapping(spans[*s], q, [&](uint32_t r) { out.push_back(100 + r); });
    return out;
}

}  // namespace

TEST(LeafIndex, ScanningABodysLeavesMatchesTheQuery) {
    for (const Layout& layout : layouts()) {
        SCOPED_TRACE(layout.name);
        Quadtree tree(layout.root);
        std::vector<uint32_t> itemRow;
        for (size_t i = 0; i < layout.boxes.size(); ++i) {
            tree.insert(QuadItem{static_cast<uint32_t>(100 + i), layout.boxes[i]}, 0, tree.rootBox,
                        Quadtree::kMaxDepth);
            itemRow.resize(tree.items.size(), static_cast<uint32_t>(i));
        }
        LeafIndex index;
        std::vector<QuadNode> packedLeaves;
        index.build(tree, itemRow, layout.boxes.size(), packedLeaves);

        // The spans are the leaves in collectLeaves order, entries in list order.
        std::vector<QuadNode> leaves;
        tree.collectLeaves(0, leaves);
        ASSERT_EQ(packedLeaves.size(), leaves.size());
        ASSERT_EQ(index.leaves().size(), leaves.size());
        for (size_t l = 0; l < leaves.size(); ++l) {
            EXPECT_EQ(packedLeaves[l].first, leaves[l].first);
            uint32_t i = index.leaves()[l].begin;
            for (int e = leaves[l].first; e != -1; e = tree.elements[e].next, ++i) {
                ASSERT_LT(i, index.leaves()[l].end);
                const QuadItem& item = tree.items[tree.elements[e].item];
                EXPECT_EQ(100 + index.row(i), item.entity);
                const BoundingBox packed = index.box(i);
                EXPECT_EQ(packed.minX, item.box.minX);
                EXPECT_EQ(packed.maxX, item.box.maxX);
                EXPECT_EQ(packed.minY, item.box.minY);
                EXPECT_EQ(packed.maxY, item.box.maxY);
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
    tree.insert(QuadItem{100, far}, 0, tree.rootBox, Quadtree::kMaxDepth);
    tree.insert(QuadItem{101, box(205, 205, 220, 220)}, 0, tree.rootBox, Quadtree::kMaxDepth);
    LeafIndex index;
    std::vector<QuadNode> leaves;
    index.build(tree, {0, 1}, 2, leaves);
    EXPECT_TRUE(tree.query(far).empty());
    EXPECT_EQ(scan(index, 0, far), (std::vector<uint32_t>{101, 100}));
}
