// StaticIndex construction and its ordered walk. The hierarchy is built top
// down: a node's items are split at the median of their box centres along
// the wider spread, so it is balanced (depth about log2 of the item count)
// and each leaf holds at most four items. The ordered walk is best first on
// keys: a heap holds nodes under their lowest key and items under their own,
// so an item comes out only when nothing left can hold a smaller key.
#include "physics/static_index.h"

#include <algorithm>
#include <cassert>
#include <cfloat>

void StaticIndex::build(std::vector<Item> items) {
    items_ = std::move(items);
    const size_t n = items_.size();
    alive_.assign(n, 1);
    hiddenAt_.assign(n, 0);
    hideStamp_ = 1;
    live_ = n;
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
    nodes_.clear();
    partnered_.clear();
    if (n == 0) return;
    nodes_.reserve(2 * (n / kLeafSize + 1));
    nodes_.push_back(Node{});
    buildNode(0, 0, static_cast<uint32_t>(n), 0);
    findPartners();
}

// Fills node `index` with the items order_[begin, end); a branch appends its
// two children side by side and fills them in turn.
void StaticIndex::buildNode(uint32_t index, uint32_t begin, uint32_t end, int depth) {
    Node node{};
    node.box = BoundingBox{FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, 0.0f, 0.0f};
    node.minKey = kNone;
    node.maxKey = 0;
    float cx0 = FLT_MAX, cx1 = -FLT_MAX, cy0 = FLT_MAX, cy1 = -FLT_MAX;
    for (uint32_t i = begin; i < end; ++i) {
        const Item& it = items_[order_[i]];
        node.box.minX = std::min(node.box.minX, it.box.minX);
        node.box.maxX = std::max(node.box.maxX, it.box.maxX);
        node.box.minY = std::min(node.box.minY, it.box.minY);
        node.box.maxY = std::max(node.box.maxY, it.box.maxY);
        node.minKey = std::min(node.minKey, it.key);
        node.maxKey = std::max(node.maxKey, it.key);
        const float x = it.box.minX + it.box.maxX, y = it.box.minY + it.box.maxY;
        cx0 = std::min(cx0, x);
        cx1 = std::max(cx1, x);
        cy0 = std::min(cy0, y);
        cy1 = std::max(cy1, y);
    }
    if (end - begin <= kLeafSize || depth >= kMaxDepth) {
        node.first = begin;
        node.count = end - begin;
        nodes_[index] = node;
        return;
    }
    const bool alongX = cx1 - cx0 >= cy1 - cy0;
    const uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + middle, order_.begin() + end,
                     [this, alongX](uint32_t a, uint32_t b) {
                         const BoundingBox& p = items_[a].box;
                         const BoundingBox& q = items_[b].box;
                         return alongX ? p.minX + p.maxX < q.minX + q.maxX : p.minY + p.maxY < q.minY + q.maxY;
                     });
    node.first = static_cast<uint32_t>(nodes_.size());
    node.count = 0;
    nodes_[index] = node;
    nodes_.push_back(Node{});
    nodes_.push_back(Node{});
    buildNode(node.first, begin, middle, depth + 1);
    buildNode(node.first + 1, middle, end, depth + 1);
}

void StaticIndex::findPartners() {
    for (uint32_t slot = 0; slot < items_.size(); ++slot) {
        bool found = false;
        forOverlapping(items_[slot].box, [&](uint32_t other) { found = found || other != slot; });
        if (found) partnered_.push_back(slot);
    }
}

// Calls `stop` on each live, unhidden item with a key below `belowKey` whose
// box passes `test` (as do the boxes of the nodes walked to it) until it
// returns true; whether it did.
template <class BoxTest, class Stop>
bool StaticIndex::anyBefore(uint32_t belowKey, BoxTest test, Stop stop) const {
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (n.minKey >= belowKey || !test(n.box)) continue;
        if (n.count == 0) {
            stack[top++] = n.first + 1;
            stack[top++] = n.first;
            continue;
        }
        for (uint32_t i = n.first; i < n.first + n.count; ++i) {
            const uint32_t slot = order_[i];
            if (alive_[slot] && !hidden(slot) && items_[slot].key < belowKey && test(items_[slot].box) && stop(slot))
                return true;
        }
    }
    return false;
}

bool StaticIndex::holdsBefore(const BoundingBox& q, uint32_t belowKey, size_t count) const {
    if (nodes_.empty()) return false;
    // A covering item lies in nodes whose boxes hold q whole.
    const auto coveringQ = [&q](const BoundingBox& b) { return coversWhole(b, q); };
    if (anyBefore(belowKey, coveringQ, [](uint32_t) { return true; })) return false;
    size_t found = 0;
    const auto overlappingQ = [&q](const BoundingBox& b) { return strictlyOverlap(b, q); };
    return anyBefore(belowKey, overlappingQ, [&](uint32_t) { return ++found == count; });
}

void StaticIndex::drop(uint32_t slot) {
    if (!alive_[slot]) return;
    alive_[slot] = 0;
    --live_;
}

void StaticIndex::unhideAll() {
    if (++hideStamp_ != 0) return;
    std::fill(hiddenAt_.begin(), hiddenAt_.end(), 0u);  // wrapped: old stamps could match again
    hideStamp_ = 1;
}

StaticIndex::Walk::Walk(const StaticIndex& index, const BoundingBox& q, uint32_t fromKey, bool anyBox)
    : index_(index), q_(q), fromKey_(fromKey), anyBox_(anyBox), heap_(index.walkHeap_) {
    heap_.clear();
    if (anyBox_) {
        // Slots run in key order: start at the first key from fromKey on.
        const auto at = std::lower_bound(index_.items_.begin(), index_.items_.end(), fromKey,
                                         [](const Item& it, uint32_t key) { return it.key < key; });
        cursor_ = static_cast<uint32_t>(at - index_.items_.begin());
        return;
    }
    if (index_.nodes_.empty()) return;
    // A small box overlaps few items: gather them all and sort them, which
    // costs less than the ordered walk. Past kGathered items, walk.
    gathered_ = collect();
    if (gathered_) {
        std::sort(heap_.begin(), heap_.end(), [](const Entry& a, const Entry& b) { return a.bound < b.bound; });
        return;
    }
    heap_.clear();
    pushNode(0);
}

bool StaticIndex::Walk::collect() {
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = index_.nodes_[stack[--top]];
        if (n.maxKey < fromKey_ || !strictlyOverlap(n.box, q_)) continue;
        if (n.count == 0) {
            stack[top++] = n.first + 1;
            stack[top++] = n.first;
            continue;
        }
        for (uint32_t i = n.first; i < n.first + n.count; ++i) {
            const uint32_t slot = index_.order_[i];
            if (!wanted(slot) || !strictlyOverlap(index_.items_[slot].box, q_)) continue;
            if (heap_.size() == kGathered) return false;
            heap_.push_back(Entry{index_.items_[slot].key, slot});
        }
    }
    return true;
}

bool StaticIndex::Walk::wanted(uint32_t slot) const {
    return index_.alive_[slot] && !index_.hidden(slot) && index_.items_[slot].key >= fromKey_;
}

namespace {
struct Later {
    bool operator()(const StaticIndex::Walk::Entry& a, const StaticIndex::Walk::Entry& b) const {
        return a.bound > b.bound;
    }
};
}  // namespace

void StaticIndex::Walk::push(uint32_t bound, uint32_t ref) {
    heap_.push_back(Entry{bound, ref});
    std::push_heap(heap_.begin(), heap_.end(), Later());
}

void StaticIndex::Walk::pushNode(uint32_t node) {
    const Node& n = index_.nodes_[node];
    if (n.maxKey >= fromKey_ && strictlyOverlap(n.box, q_)) push(std::max(n.minKey, fromKey_), node);
}

uint32_t StaticIndex::Walk::next() {
    if (anyBox_) {
        while (cursor_ < index_.items_.size()) {
            const uint32_t slot = cursor_++;
            if (wanted(slot)) return slot;
        }
        return kNone;
    }
    if (gathered_) return cursor_ < heap_.size() ? heap_[cursor_++].ref : kNone;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), Later());
        const Entry e = heap_.back();
        heap_.pop_back();
        if (e.ref & kItemBit) return e.ref & ~kItemBit;
        const Node& n = index_.nodes_[e.ref];
        if (n.count == 0) {
            pushNode(n.first);
            pushNode(n.first + 1);
            continue;
        }
        for (uint32_t i = n.first; i < n.first + n.count; ++i) {
            const uint32_t slot = index_.order_[i];
            if (wanted(slot) && strictlyOverlap(index_.items_[slot].box, q_)) push(index_.items_[slot].key, slot | kItemBit);
        }
    }
    return kNone;
}
