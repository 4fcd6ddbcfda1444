// Quadtree broad phase: insertion and splitting, the child boxes and strict
// overlap at their borders, queries and the listings of leaves and node boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "physics/quadtree.h"

namespace {

BoundingBox quadBox(float minX, float minY, float maxX, float maxY) {
    return BoundingBox{minX, maxX, minY, maxY, maxX - minX, maxY - minY};
}

const BoundingBox kRoot = quadBox(0, 0, 100, 100);

void insert(Quadtree& tree, uint32_t entity, const BoundingBox& b) {
    tree.insert(QuadItem{entity, b}, 0, tree.rootBox, Quadtree::kMaxDepth);
}

// The entities of a leaf, walking its list from the head.
std::vector<uint32_t> leafEntities(const Quadtree& tree, const QuadNode& leaf) {
    std::vector<uint32_t> out;
    for (int e = leaf.first; e != -1; e = tree.elements[e].next) out.push_back(tree.items[tree.elements[e].item].entity);
    return out;
}

}  // namespace

TEST(Quadtree, SixItemsStayInTheRootAndTheSeventhSplitsIt) {
    Quadtree tree(kRoot);
    for (uint32_t i = 1; i <= 6; ++i) insert(tree, i, quadBox(i * 10.0f, 10, i * 10.0f + 5, 15));
    ASSERT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].count, 6);
    EXPECT_EQ(leafEntities(tree, tree.nodes[0]), (std::vector<uint32_t>{6, 5, 4, 3, 2, 1}));

    insert(tree, 7, quadBox(80, 80, 90, 90));  // high x, high y
    ASSERT_EQ(tree.nodes.size(), 5u);
    EXPECT_EQ(tree.nodes[0].first, 1);
    EXPECT_EQ(tree.nodes[0].count, -1);
    // The six low boxes lie in child 0 except those right of x = 50.
    EXPECT_EQ(leafEntities(tree, tree.nodes[1]), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(leafEntities(tree, tree.nodes[2]), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(tree.nodes[3].count, 0);
    EXPECT_EQ(leafEntities(tree, tree.nodes[4]), (std::vector<uint32_t>{7}));
    // The root's old elements are retired, never reused.
    for (int e = 0; e < 6; ++e) {
        EXPECT_EQ(tree.elements[e].next, -1);
        EXPECT_EQ(tree.elements[e].item, -1);
    }
}

TEST(Quadtree, ChildBoxesFollowTheHalvingTable) {
    const BoundingBox b = quadBox(-10, 20, 30, 60);
    const float expected[4][4] = {{-10, 10, 20, 40}, {10, 30, 20, 40}, {-10, 10, 40, 60}, {10, 30, 40, 60}};
    for (int k = 0; k < 4; ++k) {
        const BoundingBox c = Quadtree::childBox(b, k);
        EXPECT_EQ(c.minX, expected[k][0]) << k;
        EXPECT_EQ(c.maxX, expected[k][1]) << k;
        EXPECT_EQ(c.minY, expected[k][2]) << k;
        EXPECT_EQ(c.maxY, expected[k][3]) << k;
        EXPECT_EQ(c.width, 20.0f);
        EXPECT_EQ(c.height, 20.0f);
    }
}

TEST(Quadtree, ItemsOnTheMidLineGoWhereTheyStrictlyOverlap) {
    struct Case {
        const char* name;
        BoundingBox item;
        std::set<int> children;
    };
    const Case cases[] = {
        {"right side on the line", quadBox(40, 10, 50, 20), {0}},
        {"straddling the line", quadBox(45, 10, 55, 20), {0, 1}},
        {"zero width on the line", quadBox(50, 10, 50, 20), {}},
        {"across the centre", quadBox(45, 45, 55, 55), {0, 1, 2, 3}},
        {"outside the root", quadBox(150, 150, 160, 160), {}},
    };
    for (const Case& c : cases) {
        Quadtree tree(kRoot);
        // Six fillers spread over the children, so none splits again.
        const BoundingBox fillers[6] = {quadBox(1, 1, 2, 2),   quadBox(60, 1, 61, 2),  quadBox(70, 1, 71, 2),
                                        quadBox(1, 60, 2, 61), quadBox(1, 70, 2, 71), quadBox(60, 60, 61, 61)};
        for (uint32_t i = 0; i < 6; ++i) insert(tree, i + 1, fillers[i]);
        insert(tree, 99, c.item);
        std::set<int> found;
        for (int k = 0; k < 4; ++k) {
            ASSERT_NE(tree.nodes[1 + k].count, -1) << c.name;
            const std::vector<uint32_t> ids = leafEntities(tree, tree.nodes[1 + k]);
            if (std::count(ids.begin(), ids.end(), 99u)) found.insert(k);
        }
        EXPECT_EQ(found, c.children) << c.name;
    }
}

TEST(Quadtree, SevenEqualItemsSplitDownToTheDepthBudget) {
    Quadtree tree(kRoot);
    const BoundingBox small = quadBox(0.1f, 0.1f, 0.2f, 0.2f);  // inside child 0 at every depth
    for (uint32_t i = 1; i <= 7; ++i) insert(tree, i, small);
    // Each level splits once: 8 branches along the chain, each adding 4 nodes.
    EXPECT_EQ(tree.nodes.size(), 1u + 8u * 4u);
    std::vector<QuadNode> leaves;
    tree.collectLeaves(0, leaves);
    int full = 0;
    for (const QuadNode& leaf : leaves) {
        if (leaf.count == 7) {
            ++full;
        } else {
            EXPECT_EQ(leaf.count, 0);
        }
    }
    EXPECT_EQ(full, 1);
}

// Items that all cover a leaf would be copied into every child down to the
// depth budget (65,536 leaves for seven items over the root); such a leaf is
// not split. One item that does not cover it still splits it.
TEST(Quadtree, ALeafWhoseItemsAllCoverItIsNotSplit) {
    Quadtree tree(kRoot);
    for (uint32_t i = 1; i <= 12; ++i) insert(tree, i, quadBox(-1, -1, 101, 101));
    std::vector<QuadNode> leaves;
    tree.collectLeaves(0, leaves);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].count, 12);
    EXPECT_EQ(tree.query(quadBox(10, 10, 20, 20)).size(), 12u);

    Quadtree mixed(kRoot);
    for (uint32_t i = 1; i <= 5; ++i) insert(mixed, i, quadBox(-1, -1, 101, 101));
    insert(mixed, 6, quadBox(0.1f, 0.1f, 0.2f, 0.2f));
    insert(mixed, 7, quadBox(0.1f, 0.1f, 0.2f, 0.2f));
    EXPECT_GT(mixed.nodes.size(), 1u);
}

TEST(Quadtree, QueriesFindStrictOverlapsOncePerLeafCopy) {
    Quadtree tree(kRoot);
    insert(tree, 1, quadBox(10, 10, 20, 20));
    const BoundingBox touching = quadBox(20, 10, 30, 20);
    EXPECT_TRUE(tree.query(touching).empty());
    EXPECT_EQ(tree.query(quadBox(15, 15, 25, 25)), (std::vector<uint32_t>{1}));

    // Split the root; item 8 straddles all four children and is listed four times.
    for (uint32_t i = 2; i <= 7; ++i) insert(tree, i, quadBox(i * 10.0f, 60, i * 10.0f + 5, 65));
    insert(tree, 8, quadBox(45, 45, 55, 55));
    const std::vector<uint32_t>& r = tree.query(quadBox(40, 40, 60, 60));
    EXPECT_EQ(std::count(r.begin(), r.end(), 8u), 4);
}

TEST(Quadtree, BranchQueriesVisitTheHighChildFirst) {
    Quadtree tree(kRoot);
    insert(tree, 1, quadBox(10, 10, 20, 20));   // child 0
    insert(tree, 2, quadBox(80, 80, 90, 90));   // child 3
    for (uint32_t i = 3; i <= 7; ++i) insert(tree, i, quadBox(60, 10, 70, 20));  // child 1
    ASSERT_EQ(tree.nodes[0].count, -1);
    const std::vector<uint32_t>& r = tree.query(quadBox(0, 0, 100, 100));
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front(), 2u);
    EXPECT_EQ(r.back(), 1u);
}

TEST(Quadtree, NodeBoxListingAfterOneSplitHoldsEachChildTwice) {
    Quadtree tree(kRoot);
    EXPECT_EQ(tree.allNodeBoxes().size(), 1u);  // a leaf root lists itself
    for (uint32_t i = 1; i <= 7; ++i) insert(tree, i, quadBox(i * 10.0f, 10, i * 10.0f + 5, 15));
    const std::vector<BoundingBox> boxes = tree.allNodeBoxes();
    ASSERT_EQ(boxes.size(), 8u);
    for (int k = 0; k < 4; ++k) {
        const BoundingBox c = Quadtree::childBox(kRoot, k);
        for (int copy = 0; copy < 2; ++copy) {
            EXPECT_EQ(boxes[2 * k + copy].minX, c.minX);
            EXPECT_EQ(boxes[2 * k + copy].minY, c.minY);
        }
    }
}

TEST(Quadtree, AnInvertedRootFindsNothingAndDropsItemsOnceSplit) {
    BoundingBox inverted;
    inverted.minX = inverted.minY = 3.4028235e38f;
    inverted.maxX = inverted.maxY = -3.4028235e38f;
    inverted.width = inverted.maxX - inverted.minX;
    inverted.height = inverted.maxY - inverted.minY;
    Quadtree tree(inverted);
    for (uint32_t i = 1; i <= 7; ++i) insert(tree, i, quadBox(0, 0, 1, 1));
    EXPECT_EQ(tree.items.size(), 6u);
    EXPECT_TRUE(tree.query(quadBox(0, 0, 1, 1)).empty());
}

TEST(Quadtree, ResetKeepsStorageAndEmptiesTheTree) {
    Quadtree tree(kRoot);
    for (uint32_t i = 1; i <= 7; ++i) insert(tree, i, quadBox(1, 1, 2, 2));
    const size_t capacity = tree.nodes.capacity();
    tree.reset(quadBox(0, 0, 10, 10));
    EXPECT_EQ(tree.nodes.size(), 1u);
    EXPECT_EQ(tree.nodes[0].count, 0);
    EXPECT_TRUE(tree.items.empty());
    EXPECT_TRUE(tree.elements.empty());
    EXPECT_EQ(tree.nodes.capacity(), capacity);
    EXPECT_EQ(tree.rootBox.maxX, 10.0f);
}
