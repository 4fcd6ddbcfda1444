// StaticIndex: the boxes of the colliders at rest (static bodies and colliders
// without a body that stayed as they were), kept from one update to the next
// in a bounding volume hierarchy built once and again only when many of them
// changed. Each item has a key, its entity id: the order the quadtree takes
// items in. Three questions are answered without looking at every item:
// which items strictly overlap a box; which of them, in ascending key order
// from a given key on, strictly overlap a box (one at a time, for the
// quadtree's split decisions); and which items overlap another item.
//
// Invariants: slots are the items' places in ascending key order, fixed
// until the next build. A dropped item (changed, removed, no longer taking
// part) is never reported again. A hidden item is left out of the ordered
// walks until unhideAll: the physics step hides the items it lists itself.
// A node's box holds the boxes of its items and its key range their keys,
// dropped ones included, so both stay safe bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "physics/bounding_box.h"

class StaticIndex {
public:
    struct Item {
        uint32_t key;
        BoundingBox box;
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Replaces every item; `items` must be in ascending key order (item i
    // gets slot i).
    void build(std::vector<Item> items);
    void clear() { build({}); }

    size_t slots() const { return items_.size(); }
    size_t live() const { return live_; }
    bool alive(uint32_t slot) const { return alive_[slot] != 0; }
    const Item& item(uint32_t slot) const { return items_[slot]; }
    // Slots of the live items that strictly overlapped another item when the
    // index was built.
    const std::vector<uint32_t>& partnered() const { return partnered_; }

    void drop(uint32_t slot);
    void hide(uint32_t slot) { hiddenAt_[slot] = hideStamp_; }
    bool hidden(uint32_t slot) const { return hiddenAt_[slot] == hideStamp_; }
    void unhideAll();

    // Calls visit(slot) for every live item whose box strictly overlaps q.
    template <class Visit>
    void forOverlapping(const BoundingBox& q, Visit&& visit) const {
        if (nodes_.empty()) return;
        uint32_t stack[64];
        int top = 0;
        stack[top++] = 0;
        while (top > 0) {
            const Node& n = nodes_[stack[--top]];
            if (!strictlyOverlap(n.box, q)) continue;
            if (n.count != 0) {
                for (uint32_t i = n.first; i < n.first + n.count; ++i) {
                    const uint32_t slot = order_[i];
                    if (alive_[slot] && strictlyOverlap(items_[slot].box, q)) visit(slot);
                }
                continue;
            }
            stack[top++] = n.first + 1;
            stack[top++] = n.first;
        }
    }

    // Whether at least `count` live, unhidden items with a key below `belowKey`
    // strictly overlap q while none of those covers q whole.
    bool holdsBefore(const BoundingBox& q, uint32_t belowKey, size_t count) const;

    // The live, unhidden items with a key from `fromKey` on whose box
    // strictly overlaps `q` (every such item when `anyBox` is set), one at a
    // time in ascending key order.
    class Walk {
    public:
        struct Entry {
            uint32_t bound;  // a node's lowest possible key, or an item's key
            uint32_t ref;    // node index, or slot with kItemBit set
        };

        Walk(const StaticIndex& index, const BoundingBox& q, uint32_t fromKey, bool anyBox);
        // The next item's slot, or kNone when there is none.
        uint32_t next();

    private:
        static constexpr uint32_t kItemBit = 0x80000000u;
        static constexpr size_t kGathered = 32;
        // Gathers every wanted item into the heap's storage, unsorted; false
        // when there are more than kGathered.
        bool collect();
        void push(uint32_t bound, uint32_t ref);
        void pushNode(uint32_t node);
        bool wanted(uint32_t slot) const;

        const StaticIndex& index_;
        BoundingBox q_;
        uint32_t fromKey_;
        bool anyBox_;
        uint32_t cursor_ = 0;  // `anyBox` walks run along the slots, gathered ones along the sorted items
        bool gathered_ = false;
        std::vector<Entry>& heap_;
    };

private:
    struct Node {
        BoundingBox box;         // only min and max are used
        uint32_t minKey, maxKey;
        uint32_t first;          // leaf: first of `order_`; branch: left child (right is first + 1)
        uint32_t count;          // leaf: items (1 or more); branch: 0
    };
    static constexpr uint32_t kLeafSize = 4;
    static constexpr int kMaxDepth = 48;  // a median split halves the items: never reached

    void buildNode(uint32_t index, uint32_t begin, uint32_t end, int depth);
    void findPartners();
    template <class BoxTest, class Stop>
    bool anyBefore(uint32_t belowKey, BoxTest test, Stop stop) const;

    std::vector<Item> items_;
    std::vector<uint8_t> alive_;
    std::vector<uint32_t> hiddenAt_;
    uint32_t hideStamp_ = 1;
    size_t live_ = 0;
    std::vector<uint32_t> order_;  // slots, grouped by leaf
    std::vector<Node> nodes_;      // root at 0
    std::vector<uint32_t> partnered_;
    mutable std::vector<Walk::Entry> walkHeap_;  // one walk at a time reuses it
};
