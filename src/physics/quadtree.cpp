// Quadtree insertion, split, query and listings. Insertion and the query walk
// the tree with explicit stacks; the listings recurse, bounded by the depth
// budget of 8.
#include "physics/quadtree.h"

#include <cassert>

Quadtree::Quadtree(const BoundingBox& root) {
    // The result, item and element lists start with room for one full leaf; reset clears them but
    // keeps this capacity.
    result.reserve(kLeafCapacity);
    items.reserve(kLeafCapacity);
    elements.reserve(kLeafCapacity);
    nodes.reserve(65536);  // 4^8: splits append without reallocating
    reset(root);
}

void Quadtree::reset(const BoundingBox& root) {
    result.clear();
    top = 0;
    items.clear();
    nodes.clear();
    elements.clear();
    rootBox = root;
    // Node 0 is the root, an empty leaf with no element list and count 0; query and the listings
    // start from it.
    nodes.push_back(QuadNode{-1, 0});
}

BoundingBox Quadtree::childBox(const BoundingBox& b, int k) {
    // Each child is half the parent on each axis; bit 0 of k picks the high x half, bit 1 the high
    // y half. For a box 0..100 by 0..100, k = 1 gives x 50..100, y 0..50 and k = 3 gives x
    // 50..100, y 50..100.
    const float hw = b.width * 0.5f;
    const float hh = b.height * 0.5f;
    BoundingBox c;
    c.minX = (k & 1) ? b.minX + hw : b.minX;
    c.maxX = c.minX + hw;
    c.minY = (k & 2) ? b.minY + hh : b.minY;
    c.maxY = c.minY + hh;
    c.width = hw;
    c.height = hh;
    return c;
}

void Quadtree::appendElement(int node, int item) {
    // The new element becomes the head of the leaf's list, so a leaf lists its elements newest
    // first.
    QuadNode& leaf = nodes[node];
    elements.push_back(QuadElement{leaf.first, item});
    leaf.first = static_cast<int>(elements.size()) - 1;
    leaf.count += 1;
}

bool Quadtree::allCoverLeaf(int node, const BoundingBox& nodeBox) const {
    for (int e = nodes[node].first; e != -1; e = elements[e].next) {
        if (!coversWhole(items[elements[e].item].box, nodeBox)) return false;
    }
    return true;
}

void Quadtree::insert(const QuadItem& item, int node, const BoundingBox& nodeBox, float depthLeft) {
    // Depth first with an explicit stack: a node's overlapping children are
    // pushed last to first, so child 0's whole subtree is filled before child
    // 1 is touched, as a recursive descent would.
    const BoundingBox& b = item.box;
    pending.clear();
    pending.push_back(InsertFrame{node, depthLeft, nodeBox});
    while (!pending.empty()) {
        const InsertFrame frame = pending.back();
        pending.pop_back();
        const int n = frame.node;
        const BoundingBox& box = frame.box;
        if (nodes[n].count != -1) {
            // A leaf takes the item when it holds fewer than kLeafCapacity elements, when its
            // depth budget is spent, or when every item it holds covers it whole; otherwise it
            // splits and the item goes on down. A seventh item reaching a leaf with budget 3 whose
            // items don't all cover it makes it split.
            if (nodes[n].count < kLeafCapacity || frame.depthLeft == 0.0f || allCoverLeaf(n, box)) {
                // The element points at the index the item is about to take, so each leaf reached
                // gets its own copy of the item.
                appendElement(n, static_cast<int>(items.size()));
                items.push_back(item);
                continue;
            }
            split(n, box);
        }
        // A leaf with room takes the item without this test; a branch passes it only to the
        // children its box strictly overlaps.
        if (!strictlyOverlap(b, box)) continue;
        // Children get one less budget: starting the root with 8 leaves 7 for its children and 0
        // eight levels down.
        const float depth = frame.depthLeft - 1.0f;
        const int first = nodes[n].first;
        const unsigned mask = childrenOverlapped(b, box);
        for (int k = 3; k >= 0; --k)
            if (mask >> k & 1u) pending.push_back(InsertFrame{first + k, depth, childBox(box, k)});
    }
}


unsigned Quadtree::childrenOverlapped(const BoundingBox& b, const BoundingBox& box) {
    return ChildSides::of(box).overlapped(b);
}

void Quadtree::split(int node, const BoundingBox& nodeBox) {
    // The four children are appended at the end of `nodes`, so they are consecutive and existing
    // node indices stay valid.
    const int firstChild = static_cast<int>(nodes.size());
    for (int k = 0; k < 4; ++k) nodes.push_back(QuadNode{-1, 0});
    const int head = nodes[node].first;
    // The old list head is saved first, since this overwrite turns the leaf into a branch pointing
    // at its children.
    nodes[node] = QuadNode{firstChild, -1};
    const ChildSides sides = ChildSides::of(nodeBox);
    for (int e = head; e != -1;) {
        // next and item are read before element e is blanked; the children's new elements share
        // the item record instead of copying it.
        const int next = elements[e].next;
        const int item = elements[e].item;
        const unsigned mask = sides.overlapped(items[item].box);
        for (int k = 0; k < 4; ++k)
            if (mask >> k & 1u) appendElement(firstChild + k, item);
        elements[e] = QuadElement{-1, -1};
        e = next;
    }
}

const std::vector<uint32_t>& Quadtree::query(const BoundingBox& box) {
    result.clear();
    top = 0;
    // Children are tested before they are pushed: the same nodes are visited
    // in the same order as when every child is pushed and tested on popping.
    if (strictlyOverlap(box, rootBox)) stack[top++] = QuadFrame{0, rootBox};
    while (top > 0) {
        // Children are pushed 0 to 3 and popped last first, so child 3's subtree is searched
        // before child 0's.
        const QuadFrame frame = stack[--top];
        const QuadNode& node = nodes[frame.node];
        if (node.count != -1) {
            for (int e = node.first; e != -1; e = elements[e].next) {
                const QuadItem& item = items[elements[e].item];
                if (strictlyOverlap(item.box, box)) result.push_back(item.entity);
            }
            continue;
        }
        // The fixed stack must have room for a branch's four children before they are pushed.
        assert(top + 4 <= kStackSize);
        for (int k = 0; k < 4; ++k) {
            const BoundingBox child = childBox(frame.box, k);
            if (strictlyOverlap(box, child)) stack[top++] = QuadFrame{node.first + k, child};
        }
    }
    return result;
}

void Quadtree::collectLeaves(int node, std::vector<QuadNode>& out) const {
    const QuadNode& n = nodes[node];
    if (n.count != -1) {
        out.push_back(n);
        return;
    }
    // Leaves are copied out depth first, child 0's subtree before child 1's.
    for (int k = 0; k < 4; ++k) collectLeaves(n.first + k, out);
}

void Quadtree::collectNodeBoxes(int node, std::vector<BoundingBox>& out, const BoundingBox& nodeBox) const {
    const QuadNode& n = nodes[node];
    if (n.count != -1) {
        out.push_back(nodeBox);
        return;
    }
    // A branch records each child's box before descending into it, and a leaf records its own box
    // on arrival.
    for (int k = 0; k < 4; ++k) {
        const BoundingBox child = childBox(nodeBox, k);
        out.push_back(child);
        collectNodeBoxes(n.first + k, out, child);
    }
}

std::vector<BoundingBox> Quadtree::allNodeBoxes() const {
    std::vector<BoundingBox> out;
    // The walk starts at node 0 with the stored root box, from which every child box is computed
    // again.
    collectNodeBoxes(0, out, rootBox);
    return out;
}
