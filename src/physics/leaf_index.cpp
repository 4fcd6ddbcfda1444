// LeafIndex construction: one depth-first walk packs the leaves, then a
// counting pass and a filling pass over the packed entries, last leaf first,
// list each row's leaves in query order.
#include "physics/leaf_index.h"

void LeafIndex::build(const Quadtree& tree, const std::vector<uint32_t>& itemRow, size_t rows,
                      std::vector<QuadNode>& leafNodes) {
    spans.clear();
    packed.clear();
    stack.assign(1, 0);
    while (!stack.empty()) {
        const QuadNode& n = tree.nodes[stack.back()];
        stack.pop_back();
        if (n.count == -1) {
            for (int k = 3; k >= 0; --k) stack.push_back(n.first + k);  // child 0 comes off first
            continue;
        }
        leafNodes.push_back(n);
        const uint32_t begin = static_cast<uint32_t>(packed.size());
        for (int e = n.first; e != -1; e = tree.elements[e].next) {
            const int item = tree.elements[e].item;
            const BoundingBox& b = tree.items[item].box;
            packed.push_back(Entry{b.minX, b.maxX, b.minY, b.maxY, itemRow[item]});
        }
        spans.push_back(Span{begin, static_cast<uint32_t>(packed.size())});
    }
    offsets.assign(rows + 1, 0);
    for (const Entry& e : packed) ++offsets[e.row + 1];
    for (size_t r = 0; r < rows; ++r) offsets[r + 1] += offsets[r];
    rowLeaves.resize(offsets[rows]);
    fill.assign(offsets.begin(), offsets.end() - 1);
    for (size_t s = spans.size(); s-- > 0;)
        for (uint32_t i = spans[s].begin; i != spans[s].end; ++i) rowLeaves[fill[packed[i].row]++] = static_cast<uint32_t>(s);
}
