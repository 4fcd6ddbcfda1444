// Quadtree: the broad phase, a region quadtree over axis-aligned boxes.
// Nodes, elements and items live in flat lists addressed by index. A leaf
// (count >= 0) threads its elements through `elements` starting at `first`
// (-1 when empty); a branch has count -1 and its four children are the
// consecutive nodes first .. first + 3 (low x low y, high x low y, low x high
// y, high x high y). Child boxes are computed from the parent's box, never
// stored. An item spanning several leaves is stored once per leaf at
// insertion; a split shares the item records between the children. Element
// records are never reused (a split sets the old ones to {-1, -1}).
// A leaf holds up to 6 items before it splits; at depth budget 0 it takes all,
// and so does a leaf whose every item covers the whole leaf (splitting it
// would copy them all into every child, down to the depth budget).
// The tree can be reset over a new root box and keeps its storage.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "physics/bounding_box.h"

struct QuadItem {
    uint32_t entity = 0;
    BoundingBox box;
};

struct QuadNode {
    int first = -1;  // leaf: first element or -1; branch: first child
    int count = 0;   // leaf: number of elements; branch: -1
};

struct QuadElement {
    int next = -1;   // next element of the same leaf, -1 at the end
    int item = -1;   // index into the item list
};

struct QuadFrame {
    int node = 0;
    BoundingBox box;
};

struct InsertFrame {
    int node;
    float depthLeft;
    BoundingBox box;
};

class Quadtree {
public:
    static constexpr int kLeafCapacity = 6;
    static constexpr float kMaxDepth = 8.0f;
    static constexpr int kStackSize = 128;

    explicit Quadtree(const BoundingBox& root);

    // Empties the tree and makes `root` its root box; storage is kept.
    void reset(const BoundingBox& root);

    void insert(const QuadItem& item, int node, const BoundingBox& nodeBox, float depthLeft);
    void split(int node, const BoundingBox& nodeBox);
    // Every entity whose item box strictly overlaps `box`, once per leaf copy.
    // The list stays valid until the next query.
    const std::vector<uint32_t>& query(const BoundingBox& box);
    void collectLeaves(int node, std::vector<QuadNode>& out) const;
    void collectNodeBoxes(int node, std::vector<BoundingBox>& out, const BoundingBox& nodeBox) const;
    std::vector<BoundingBox> allNodeBoxes() const;

    // Child k (0..3) of a node box.
    static BoundingBox childBox(const BoundingBox& box, int k);
    // Bit k set when `b` strictly overlaps child k of `box`.
    static unsigned childrenOverlapped(const BoundingBox& b, const BoundingBox& box);

    std::vector<uint32_t> result;
    std::array<QuadFrame, kStackSize> stack{};
    int top = 0;
    std::vector<QuadItem> items;
    std::vector<QuadNode> nodes;
    std::vector<QuadElement> elements;
    BoundingBox rootBox;

private:
    void appendElement(int node, int item);

    std::vector<InsertFrame> pending;  // insert's explicit stack
    // Whether every item of the leaf covers the leaf's whole box.
    bool allCoverLeaf(int node, const BoundingBox& nodeBox) const;
};
