// LeafIndex construction. A node sees its items in the order Quadtree::insert
// would bring them: first the batch its parent's split hands down (appended
// without a capacity check), then one by one the items inserted later that
// overlap it. It stays a leaf while each newcomer finds fewer than six items,
// or the depth budget spent, or every item it holds covering its whole box;
// the first newcomer that finds none of these splits it. The split hands the
// list, from its head (newest first), to the children each item overlaps,
// and that newcomer and every later one go on to the children it overlaps.
// The children are laid out one after the other, child 0 first, so leaves
// come out in depth-first order. Lists are kept per depth, so a node's input
// stays in place while its children are built.
#include "physics/leaf_index.h"

#include <limits>

namespace {

constexpr size_t kLeafCapacity = static_cast<size_t>(Quadtree::kLeafCapacity);
constexpr int kMaxDepth = static_cast<int>(Quadtree::kMaxDepth);

}  // namespace

BoundingBox LeafIndex::box(uint32_t entry) const {
    const float w = maxX[entry] - minX[entry], h = maxY[entry] - minY[entry];
    return BoundingBox{minX[entry], maxX[entry], minY[entry], maxY[entry], w, h};
}

void LeafIndex::start(const BoundingBox* boxes, const uint32_t* itemRowList, size_t count, size_t rowCount) {
    itemBoxes = boxes;
    itemRows = itemRowList;
    spans.clear();
    hidden.clear();
    hiddenMinX.clear();
    // Only the rows of the last build have heads to clear.
    if (rowHead.size() < rowCount) rowHead.resize(rowCount, kNone);
    for (uint32_t e = 0; e < used; ++e)
        if (rows[e] != kNone) rowHead[rows[e]] = kNone;
    used = 0;
    if (childLists.empty()) childLists.resize(static_cast<size_t>(8 * (kMaxDepth + 1)));
    if (rootArrivals.size() != count) {
        rootArrivals.resize(count);
        for (size_t i = 0; i < count; ++i) rootArrivals[i] = static_cast<uint32_t>(i);
    }
}

void LeafIndex::build(const BoundingBox& root, const BoundingBox* boxes, const uint32_t* itemRowList, size_t count,
                      size_t rowCount) {
    start(boxes, itemRowList, count, rowCount);
    node(root, kMaxDepth, nullptr, 0, rootArrivals.data(), count, 0);
    itemBoxes = nullptr;
    itemRows = nullptr;
}

void LeafIndex::buildWith(const BoundingBox& root, const BoundingBox* boxes, const uint32_t* itemRowList,
                          const uint32_t* keys, size_t count, size_t rowCount, const StaticIndex& others) {
    start(boxes, itemRowList, count, rowCount);
    itemKeys = keys;
    others_ = &others;
    if (heads.empty()) heads.resize(static_cast<size_t>(5 * (kMaxDepth + 1)));
    static const std::vector<Held> nothing;
    nodeWith(root, kMaxDepth, nullptr, 0, rootArrivals.data(), count, 0, nothing, 0, true);
    itemBoxes = nullptr;
    itemRows = nullptr;
    itemKeys = nullptr;
    others_ = nullptr;
}

// A node holding at most six items from its parent (its batch) splits at its
// seventh item when one of its first six does not cover it. When six index
// items come before its first explicit one and none covers it, the node has
// split by the time that one arrives, so every explicit item arrives after
// the split (the item that splits a node goes on as an arrival), and each
// child gets at most six items from it (the six it held): so a child, too,
// splits at its seventh item counted from its first, whichever of them it got
// from this node, and needs no share of this node's items.
void LeafIndex::splitBeforeAll(const BoundingBox& box, int depthLeft, const uint32_t* arrivals, size_t arrivalCount,
                               int level) {
    // Every item arrives after the split: the children get no batch.
    const ChildItems children = handToChildren(box, nullptr, 0, arrivals, 0, arrivalCount, level);
    static const std::vector<Held> none;
    for (int c = 0; c < 4; ++c) {
        const size_t size = children.size[4 + c];
        if (size == 0) continue;
        nodeWith(Quadtree::childBox(box, c), depthLeft - 1, nullptr, 0, children.begin[4 + c], size, level + 1, none,
                 0, false);
    }
}

// The node's items in arrival order are those `held` hands it, then those
// arriving from `fromKey` on: the explicit arrivals merged by key with the
// index's items that strictly overlap the node (every one of them at the
// root, which takes any box while it is a leaf). The split rule is
// splitPoint's, over this sequence.
uint32_t LeafIndex::splitKeyWith(const BoundingBox& box, int depthLeft, const uint32_t* arrivals,
                                 size_t arrivalCount, const std::vector<Held>& held, uint32_t fromKey, bool root,
                                 std::vector<Held>& head) const {
    head = held;
    if (depthLeft == 0) return kNone;
    const size_t first = held.size() >= kLeafCapacity ? 0 : kLeafCapacity - held.size();
    bool uncovered = false;
    for (const Held& h : held) uncovered = uncovered || !coversWhole(h.box, box);
    StaticIndex::Walk walk(*others_, box, fromKey, root);
    uint32_t slot = walk.next();
    size_t e = 0;
    for (size_t i = 0;; ++i) {
        Held next;
        const bool fromIndex = slot != StaticIndex::kNone && (e == arrivalCount || others_->item(slot).key < itemKeys[arrivals[e]]);
        if (fromIndex) {
            next = Held{others_->item(slot).key, others_->item(slot).box};
            slot = walk.next();
        } else if (e < arrivalCount) {
            next = Held{itemKeys[arrivals[e]], itemBoxes[arrivals[e]]};
            ++e;
        } else {
            return kNone;
        }
        if (i >= first && uncovered) return next.key;
        uncovered = uncovered || !coversWhole(next.box, box);
        head.push_back(next);
    }
}

LeafIndex::ChildItems LeafIndex::handToChildren(const BoundingBox& box, const uint32_t* batch, size_t batchSize,
                                                const uint32_t* arrivals, size_t split, size_t arrivalCount,
                                                int level) {
    std::vector<uint32_t>* lists = &childLists[static_cast<size_t>(level) * 8];
    // Room for everything in every child; sizes are counted apart.
    const size_t held = batchSize + split, later = arrivalCount - split;
    ChildItems children;
    uint32_t* out[8];
    for (int c = 0; c < 4; ++c) {
        if (lists[c].size() < held) lists[c].resize(held);
        if (lists[4 + c].size() < later) lists[4 + c].resize(later);
        out[c] = children.begin[c] = lists[c].data();
        out[4 + c] = children.begin[4 + c] = lists[4 + c].data();
    }
    const ChildSides sides = ChildSides::of(box);
    const BoundingBox* const boxes = itemBoxes;
    const auto handDown = [&](uint32_t item, int first) {
        const unsigned mask = sides.overlapped(boxes[item]);
        for (int c = 0; c < 4; ++c) {
            *out[first + c] = item;
            out[first + c] += mask >> c & 1u;
        }
    };
    for (size_t i = split; i-- > 0;) handDown(arrivals[i], 0);
    for (size_t i = batchSize; i-- > 0;) handDown(batch[i], 0);
    for (size_t i = split; i < arrivalCount; ++i)
        if (strictlyOverlap(boxes[arrivals[i]], box)) handDown(arrivals[i], 4);
    for (int c = 0; c < 8; ++c) children.size[c] = static_cast<size_t>(out[c] - children.begin[c]);
    return children;
}

void LeafIndex::nodeWith(const BoundingBox& box, int depthLeft, const uint32_t* batch, size_t batchSize,
                         const uint32_t* arrivals, size_t arrivalCount, int level, const std::vector<Held>& held,
                         uint32_t fromKey, bool root) {
    std::vector<Held>* shares = &heads[static_cast<size_t>(level) * 5];
    if (!root && depthLeft > 0 && batchSize == 0 && arrivalCount > 0 && held.size() <= kLeafCapacity &&
        others_->holdsBefore(box, itemKeys[arrivals[0]], kLeafCapacity)) {
        splitBeforeAll(box, depthLeft, arrivals, arrivalCount, level);
        return;
    }
    const uint32_t splitKey = splitKeyWith(box, depthLeft, arrivals, arrivalCount, held, fromKey, root, shares[4]);
    if (splitKey == kNone) {
        emitLeaf(batch, batchSize, arrivals, arrivalCount);
        return;
    }
    size_t split = 0;
    while (split < arrivalCount && itemKeys[arrivals[split]] < splitKey) ++split;
    const ChildItems children = handToChildren(box, batch, batchSize, arrivals, split, arrivalCount, level);
    const ChildSides sides = ChildSides::of(box);
    for (int c = 0; c < 4; ++c) shares[c].clear();
    for (const Held& h : shares[4]) {
        const unsigned mask = sides.overlapped(h.box);
        for (int c = 0; c < 4; ++c)
            if (mask >> c & 1u) shares[c].push_back(h);
    }
    for (int c = 0; c < 4; ++c) {
        const size_t batchCount = children.size[c], laterCount = children.size[4 + c];
        if (batchCount + laterCount == 0) continue;  // holds index items only
        nodeWith(Quadtree::childBox(box, c), depthLeft - 1, children.begin[c], batchCount, children.begin[4 + c],
                 laterCount, level + 1, shares[c], splitKey, false);
    }
}

size_t LeafIndex::splitPoint(const BoundingBox& box, int depthLeft, const uint32_t* batch, size_t batchSize,
                             const uint32_t* arrivals, size_t arrivalCount) const {
    if (depthLeft == 0) return arrivalCount;
    const size_t first = batchSize >= kLeafCapacity ? 0 : kLeafCapacity - batchSize;  // the first to find it full
    if (first >= arrivalCount) return arrivalCount;
    bool uncovered = false;
    for (size_t i = 0; i < batchSize && !uncovered; ++i) uncovered = !coversWhole(itemBoxes[batch[i]], box);
    for (size_t i = 0; i < first && !uncovered; ++i) uncovered = !coversWhole(itemBoxes[arrivals[i]], box);
    for (size_t i = first; i < arrivalCount; ++i) {
        if (uncovered) return i;
        uncovered = !coversWhole(itemBoxes[arrivals[i]], box);
    }
    return arrivalCount;
}

void LeafIndex::node(const BoundingBox& box, int depthLeft, const uint32_t* batch, size_t batchSize,
                     const uint32_t* arrivals, size_t arrivalCount, int level) {
    const size_t split = splitPoint(box, depthLeft, batch, batchSize, arrivals, arrivalCount);
    if (split == arrivalCount) {
        emitLeaf(batch, batchSize, arrivals, arrivalCount);
        return;
    }
    const ChildItems children = handToChildren(box, batch, batchSize, arrivals, split, arrivalCount, level);
    for (int c = 0; c < 4; ++c) {
        node(Quadtree::childBox(box, c), depthLeft - 1, children.begin[c], children.size[c], children.begin[4 + c],
             children.size[4 + c], level + 1);
    }
}

void LeafIndex::append(const BoundingBox& b, uint32_t row) {
    minX[used] = b.minX;
    maxX[used] = b.maxX;
    minY[used] = b.minY;
    maxY[used] = b.maxY;
    rows[used++] = row;
}

void LeafIndex::emitLeaf(const uint32_t* batch, size_t batchSize, const uint32_t* arrivals, size_t arrivalCount) {
    const size_t room = used + batchSize + arrivalCount + 3;
    if (rows.size() < room) {
        const size_t grown = room * 2;
        for (std::vector<float>* side : {&minX, &maxX, &minY, &maxY}) side->resize(grown);
        rows.resize(grown);
        spanOf.resize(grown);
        rowNext.resize(grown);
    }
    const uint32_t span = static_cast<uint32_t>(spans.size());
    const uint32_t begin = used;
    uint32_t e = used;
    float* const x0 = minX.data();
    float* const x1 = maxX.data();
    float* const y0 = minY.data();
    float* const y1 = maxY.data();
    uint32_t* const entryRow = rows.data();
    uint32_t* const entrySpan = spanOf.data();
    uint32_t* const next = rowNext.data();
    uint32_t* const head = rowHead.data();
    const BoundingBox* const boxes = itemBoxes;
    const uint32_t* const itemRowOf = itemRows;
    const auto add = [&](uint32_t item) {
        const uint32_t row = itemRowOf[item];
        const BoundingBox& b = boxes[item];
        x0[e] = b.minX;
        x1[e] = b.maxX;
        y0[e] = b.minY;
        y1[e] = b.maxY;
        entryRow[e] = row;
        entrySpan[e] = span;
        next[e] = head[row];
        head[row] = e;
        ++e;
    };
    for (size_t i = arrivalCount; i-- > 0;) add(arrivals[i]);
    for (size_t i = batchSize; i-- > 0;) add(batch[i]);
    used = e;
    spans.push_back(Span{begin, used, used - begin});
    // Padding: a box of NaNs, which no comparison lets overlap anything.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BoundingBox nothing{nan, nan, nan, nan, nan, nan};
    while (used % 4 != 0) append(nothing, kNone);
}

void LeafIndex::hide(size_t row) {
    const uint32_t first = rowHead[row];
    if (first == kNone) return;
    hidden.push_back(static_cast<uint32_t>(row));
    hiddenMinX.push_back(minX[first]);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (uint32_t e = first; e != kNone; e = rowNext[e]) {
        minX[e] = nan;
        --spans[spanOf[e]].shown;
    }
}

void LeafIndex::showAll() {
    for (size_t k = 0; k < hidden.size(); ++k) {
        for (uint32_t e = rowHead[hidden[k]]; e != kNone; e = rowNext[e]) {
            minX[e] = hiddenMinX[k];
            ++spans[spanOf[e]].shown;
        }
    }
    hidden.clear();
    hiddenMinX.clear();
}
