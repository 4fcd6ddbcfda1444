// LeafIndex construction: one depth-first walk packs the leaves, then a
// counting pass and a filling pass over the packed entries, last leaf first,
// list each row's leaves in query order.
#include "physics/leaf_index.h"

#include <limits>

namespace {

constexpr uint32_t kNoRow = 0xFFFFFFFFu;

}  // namespace

BoundingBox LeafIndex::box(uint32_t entry) const {
    const float w = maxX[entry] - minX[entry], h = maxY[entry] - minY[entry];
    return BoundingBox{minX[entry], maxX[entry], minY[entry], maxY[entry], w, h};
}

void LeafIndex::build(const Quadtree& tree, const std::vector<uint32_t>& itemRow, size_t rowCount,
                      std::vector<QuadNode>& leafNodes) {
    spans.clear();
    // Room for every element and the padding of every node, were all leaves.
    const size_t room = tree.elements.size() + 3 * tree.nodes.size();
    if (rows.size() < room) {
        for (std::vector<float>* side : {&minX, &maxX, &minY, &maxY}) side->resize(room);
        rows.resize(room);
    }
    used = 0;
    // Padding: a box of NaNs, which no comparison lets overlap anything.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BoundingBox nothing{nan, nan, nan, nan, nan, nan};
    stack.assign(1, 0);
    while (!stack.empty()) {
        const QuadNode& n = tree.nodes[stack.back()];
        stack.pop_back();
        if (n.count == -1) {
            for (int k = 3; k >= 0; --k) stack.push_back(n.first + k);  // child 0 comes off first
            continue;
        }
        leafNodes.push_back(n);
        const uint32_t begin = used;
        for (int e = n.first; e != -1; e = tree.elements[e].next) {
            const int item = tree.elements[e].item;
            append(tree.items[item].box, itemRow[item]);
        }
        spans.push_back(Span{begin, used});
        while (used % 4 != 0) append(nothing, kNoRow);
    }
    offsets.assign(rowCount + 1, 0);
    for (const Span& s : spans)
        for (uint32_t i = s.begin; i != s.end; ++i) ++offsets[rows[i] + 1];
    for (size_t r = 0; r < rowCount; ++r) offsets[r + 1] += offsets[r];
    rowLeaves.resize(offsets[rowCount]);
    fill.assign(offsets.begin(), offsets.end() - 1);
    for (size_t s = spans.size(); s-- > 0;)
        for (uint32_t i = spans[s].begin; i != spans[s].end; ++i) rowLeaves[fill[rows[i]]++] = static_cast<uint32_t>(s);
}
