// LeafIndex: the leaves of the quadtree the pair search works on, packed.
// `build` lays out the leaves a Quadtree over the same root holds after
// inserting the same boxes one by one in the same order, without building the
// tree: each node takes, in order, the items its parent's split hands it and
// then the items that reach it later, and splits at the first item that finds
// it as full as Quadtree::insert would split it. Every leaf becomes a span of
// entries (the item's box and its row) in the order the leaf's list runs from
// its head, and the spans are listed in the tree's depth-first order, child 0
// first (the order of collectLeaves). Boxes are stored side by side per
// coordinate, each span padded to a multiple of four with boxes that overlap
// nothing, so four entries are tested at once.
//
// For each row it also links the leaves that hold the row's item in the order
// a query walks them (depth first, child 3 first: the reverse of the span
// order). A query with a body's own item box visits exactly those leaves,
// because insertion and split pass an item down with the same child boxes and
// overlap test the query uses; scanning them therefore finds the same entities
// in the same order, without descending the tree. That holds only while the
// root box overlaps the item box: an item inserted while the root was still a
// leaf is kept there untested, where the query would find nothing.
//
// `buildWith` gives the same leaves for a tree that also holds the items of a
// StaticIndex, without listing them: only the given (explicit) items are
// packed, and only the leaves holding one. The index's items count where
// they decide a split of a node that holds explicit items (how many items it
// holds, whether they cover it); a node holding none of the explicit items is
// not looked at. The leaves left out hold only index items, which a caller
// that lists every item overlapping another one among the explicit items
// never needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/quadtree.h"
#include "physics/static_index.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

class LeafIndex {
public:
    struct Span {
        uint32_t begin, end;  // entries of the leaf; the padding follows `end`
        uint32_t shown;       // entries not hidden
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // The leaves of a tree over `root` after inserting item i (box boxes[i],
    // row rows[i]) for i = 0 .. count - 1 in order; rows are below rowCount.
    void build(const BoundingBox& root, const BoundingBox* boxes, const uint32_t* rows, size_t count,
               size_t rowCount);
    // The same for a tree over the explicit items and the live, unhidden
    // items of `others`, inserted together in ascending key order; keys[i] is
    // item i's key, and the explicit items come in ascending key order.
    void buildWith(const BoundingBox& root, const BoundingBox* boxes, const uint32_t* rows, const uint32_t* keys,
                   size_t count, size_t rowCount, const StaticIndex& others);

    const std::vector<Span>& leaves() const { return spans; }
    uint32_t row(uint32_t entry) const { return rows[entry]; }
    BoundingBox box(uint32_t entry) const;

    // Calls visit(span) for the span of every leaf holding the row's item, in
    // query order.
    template <class Visit>
    void forRowLeaves(size_t row, Visit&& visit) const {
        for (uint32_t e = rowHead[row]; e != kNone; e = rowNext[e]) visit(spans[spanOf[e]]);
    }

    // Takes the row's entries out of every overlap test (their boxes overlap
    // nothing until shown again); a span's `shown` counts what is left.
    void hide(size_t row);
    // Shows every hidden row again.
    void showAll();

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

    // One node: `batch` is what its parent's split handed it (in the order the
    // parent's list ran), `arrivals` the items that reach it afterwards.
    void node(const BoundingBox& box, int depthLeft, const uint32_t* batch, size_t batchSize,
              const uint32_t* arrivals, size_t arrivalCount, int level);
    // Where `node` splits: the first arrival that finds the leaf full, below
    // the depth budget and holding an item that does not cover it; or
    // arrivalCount when it stays a leaf.
    size_t splitPoint(const BoundingBox& box, int depthLeft, const uint32_t* batch, size_t batchSize,
                      const uint32_t* arrivals, size_t arrivalCount) const;
    // A splitting node's items handed to its children: in each child's batch
    // the arrivals before `split` newest first, then the batch in reverse; in
    // its arrivals the later ones that strictly overlap the node, in order;
    // each item to every child its box overlaps.
    struct ChildItems {
        uint32_t* begin[8];  // four batches, then four arrival lists
        size_t size[8];
    };
    ChildItems handToChildren(const BoundingBox& box, const uint32_t* batch, size_t batchSize,
                              const uint32_t* arrivals, size_t split, size_t arrivalCount, int level);
    // The leaf list from its head: the arrivals newest first, then the batch
    // in reverse.
    void emitLeaf(const uint32_t* batch, size_t batchSize, const uint32_t* arrivals, size_t arrivalCount);
    void append(const BoundingBox& b, uint32_t row);
    void start(const BoundingBox* boxes, const uint32_t* rows, size_t count, size_t rowCount);

    // An item of a node as its split decision sees it, explicit or not.
    struct Held {
        uint32_t key;
        BoundingBox box;
    };
    // `node` for buildWith: `held` is what the parent's split hands this node
    // of all its items, `fromKey` the key that split the parent (the first
    // item to arrive here after it).
    void nodeWith(const BoundingBox& box, int depthLeft, const uint32_t* batch, size_t batchSize,
                  const uint32_t* arrivals, size_t arrivalCount, int level, const std::vector<Held>& held,
                  uint32_t fromKey, bool root);
    // nodeWith for a node that splits before every explicit item it gets.
    void splitBeforeAll(const BoundingBox& box, int depthLeft, const uint32_t* arrivals, size_t arrivalCount,
                        int level);
    // The key of the item that splits the node, or kNone when it stays a
    // leaf; `head` gets every item the node holds before that item arrives.
    uint32_t splitKeyWith(const BoundingBox& box, int depthLeft, const uint32_t* arrivals, size_t arrivalCount,
                          const std::vector<Held>& held, uint32_t fromKey, bool root, std::vector<Held>& head) const;

    const BoundingBox* itemBoxes = nullptr;
    const uint32_t* itemRows = nullptr;
    const uint32_t* itemKeys = nullptr;
    const StaticIndex* others_ = nullptr;
    // Per depth: the node's head, then its four children's shares of it.
    std::vector<std::vector<Held>> heads;
    std::vector<uint32_t> rootArrivals;
    // Per depth: the four children's batches, then their arrivals.
    std::vector<std::vector<uint32_t>> childLists;

    uint32_t used = 0;  // packed entries, padding included
    std::vector<Span> spans;
    std::vector<float> minX, maxX, minY, maxY;
    std::vector<uint32_t> rows;
    std::vector<uint32_t> spanOf;   // entry -> its span
    std::vector<uint32_t> rowNext;  // entry -> the row's entry in the span before, or kNone
    std::vector<uint32_t> rowHead;  // row -> its entry in its last span, or kNone
    std::vector<uint32_t> hidden;   // hidden rows
    std::vector<float> hiddenMinX;  // per hidden row: its entries' minX
};
