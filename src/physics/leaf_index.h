// LeafIndex: the leaves of one built quadtree packed for the pair search.
// Every leaf becomes a span of entries (the item's box and the body-table row
// that inserted it) in the leaf's list order, and the spans are listed in the
// tree's depth-first order, child 0 first (the order of collectLeaves).
//
// For each row it also lists the leaves that hold the row's item in the order
// a query walks them (depth first, child 3 first: the reverse of the span
// order). A query with a body's own item box visits exactly those leaves,
// because insertion and split pass an item down with the same child boxes and
// overlap test the query uses; scanning them therefore finds the same entities
// in the same order, without descending the tree. That holds only while the
// root box overlaps the item box: an item inserted while the root was still a
// leaf is kept there untested, where the query would find nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/quadtree.h"

class LeafIndex {
public:
    struct Entry {
        float minX, maxX, minY, maxY;
        uint32_t row;
    };
    struct Span {
        uint32_t begin, end;  // into entries()
    };

    // `itemRow` maps every item of the tree to its row; rows = table size.
    // `leafNodes` receives the leaves' records in span order.
    void build(const Quadtree& tree, const std::vector<uint32_t>& itemRow, size_t rows,
               std::vector<QuadNode>& leafNodes);

    const std::vector<Span>& leaves() const { return spans; }
    const Entry* entries() const { return packed.data(); }
    // Span indices of the leaves holding the row's item, in query order.
    const uint32_t* rowLeavesBegin(size_t row) const { return rowLeaves.data() + offsets[row]; }
    const uint32_t* rowLeavesEnd(size_t row) const { return rowLeaves.data() + offsets[row + 1]; }

private:
    std::vector<Span> spans;
    std::vector<Entry> packed;
    std::vector<int> stack;
    std::vector<uint32_t> offsets;   // row -> first of its leaves in rowLeaves; rows + 1 entries
    std::vector<uint32_t> fill;
    std::vector<uint32_t> rowLeaves;
};

// Strict overlap of a packed entry and a box, without branches.
inline bool strictlyOverlap(const LeafIndex::Entry& p, const BoundingBox& q) {
    return (p.minX < q.maxX) & (p.maxX > q.minX) & (p.minY < q.maxY) & (p.maxY > q.minY);
}
