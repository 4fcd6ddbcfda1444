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
#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/bounding_box.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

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

// The sides of a node's four children, as Quadtree::childBox computes them:
// low children end at the middle, high children start there and end half a
// side further. A box's overlap with all four children is then eight
// comparisons, each the one strictlyOverlap makes with that child's box.
struct ChildSides {
#if defined(__SSE2__)
    __m128 ends;    // low x end, high x end, low y end, high y end: a box's min must lie below
    __m128 starts;  // low x start, high x start, low y start, high y start: its max must lie above
#else
    float ends[4];
    float starts[4];
#endif

    static ChildSides of(const BoundingBox& box) {
        const float hw = box.width * 0.5f;
        const float hh = box.height * 0.5f;
        const float midX = box.minX + hw;
        const float midY = box.minY + hh;
#if defined(__SSE2__)
        return ChildSides{_mm_setr_ps(midX, midX + hw, midY, midY + hh), _mm_setr_ps(box.minX, midX, box.minY, midY)};
#else
        return ChildSides{{midX, midX + hw, midY, midY + hh}, {box.minX, midX, box.minY, midY}};
#endif
    }

    // Bit k set when `b` strictly overlaps child k.
    unsigned overlapped(const BoundingBox& b) const {
        // Children mask from the four side bits (bit 0 low x, 1 high x, 2 low y, 3 high y).
        static constexpr uint8_t kChildrenOfSides[16] = {0, 0, 0, 0, 0, 1, 2, 3, 0, 4, 8, 12, 0, 5, 10, 15};
#if defined(__SSE2__)
        static_assert(offsetof(BoundingBox, maxY) == 3 * sizeof(float), "the four sides lie side by side");
        const __m128 v = _mm_loadu_ps(&b.minX);
        const __m128 mins = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 0, 0));
        const __m128 maxs = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 1, 1));
        const __m128 in = _mm_and_ps(_mm_cmplt_ps(mins, ends), _mm_cmpgt_ps(maxs, starts));
        return kChildrenOfSides[_mm_movemask_ps(in)];
#else
        const float mins[4] = {b.minX, b.minX, b.minY, b.minY};
        const float maxs[4] = {b.maxX, b.maxX, b.maxY, b.maxY};
        unsigned bits = 0;
        for (unsigned k = 0; k < 4; ++k)
            if (mins[k] < ends[k] && maxs[k] > starts[k]) bits |= 1u << k;
        return kChildrenOfSides[bits];
#endif
    }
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
