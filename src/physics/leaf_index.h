// LeafIndex: the leaves of one built quadtree packed for the pair search.
// Every leaf becomes a span of entries (the item's box and the body-table row
// that inserted it) in the leaf's list order, and the spans are listed in the
// tree's depth-first order, child 0 first (the order of collectLeaves). Boxes
// are stored side by side per coordinate, each span padded to a multiple of
// four with boxes that overlap nothing, so four entries are tested at once.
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

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

class LeafIndex {
public:
    struct Span {
        uint32_t begin, end;  // entries of the leaf; the padding follows `end`
    };

    // `itemRow` maps every item of the tree to its row; rows = table size.
    // `leafNodes` receives the leaves' records in span order.
    void build(const Quadtree& tree, const std::vector<uint32_t>& itemRow, size_t rows,
               std::vector<QuadNode>& leafNodes);

    const std::vector<Span>& leaves() const { return spans; }
    uint32_t row(uint32_t entry) const { return rows[entry]; }
    BoundingBox box(uint32_t entry) const;
    // Span indices of the leaves holding the row's item, in query order.
    const uint32_t* rowLeavesBegin(size_t row) const { return rowLeaves.data() + offsets[row]; }
    const uint32_t* rowLeavesEnd(size_t row) const { return rowLeaves.data() + offsets[row + 1]; }

    // Calls visit(row) for every entry of the span whose box strictly overlaps
    // q, in the span's order.
    template <class Visit>
    void forOverlapping(const Span& span, const BoundingBox& q, Visit&& visit) const {
        for (uint32_t i = span.begin; i < span.end; i += 4) {
            for (unsigned hits = overlapMask(i, q); hits != 0; hits &= hits - 1)
                visit(rows[i + static_cast<uint32_t>(__builtin_ctz(hits))]);
        }
    }

private:
    // Bit k set when entry i + k strictly overlaps q.
    unsigned overlapMask(uint32_t i, const BoundingBox& q) const {
#if defined(__SSE2__)
        const __m128 x = _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(&minX[i]), _mm_set1_ps(q.maxX)),
                                    _mm_cmpgt_ps(_mm_loadu_ps(&maxX[i]), _mm_set1_ps(q.minX)));
        const __m128 y = _mm_and_ps(_mm_cmplt_ps(_mm_loadu_ps(&minY[i]), _mm_set1_ps(q.maxY)),
                                    _mm_cmpgt_ps(_mm_loadu_ps(&maxY[i]), _mm_set1_ps(q.minY)));
        return static_cast<unsigned>(_mm_movemask_ps(_mm_and_ps(x, y)));
#else
        unsigned mask = 0;
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t e = i + k;
            if (minX[e] < q.maxX && maxX[e] > q.minX && minY[e] < q.maxY && maxY[e] > q.minY) mask |= 1u << k;
        }
        return mask;
#endif
    }
    void append(const BoundingBox& b, uint32_t row) {
        minX[used] = b.minX;
        maxX[used] = b.maxX;
        minY[used] = b.minY;
        maxY[used] = b.maxY;
        rows[used++] = row;
    }

    uint32_t used = 0;  // packed entries, padding included

    std::vector<Span> spans;
    std::vector<float> minX, maxX, minY, maxY;
    std::vector<uint32_t> rows;
    std::vector<int> stack;
    std::vector<uint32_t> offsets;   // row -> first of its leaves in rowLeaves; rows + 1 entries
    std::vector<uint32_t> fill;
    std::vector<uint32_t> rowLeaves;
};
