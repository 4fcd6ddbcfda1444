// BoundingBox: an axis-aligned box as six floats (min/max on each axis, then
// width and height). A width of exactly -1 marks "no box" to the physics step.
#pragma once

struct BoundingBox {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Strict overlap: boxes that only share an edge do not overlap.
inline bool strictlyOverlap(const BoundingBox& p, const BoundingBox& q) {
    return p.minX < q.maxX && p.maxX > q.minX && p.minY < q.maxY && p.maxY > q.minY;
}

// Whether p overlaps q and reaches over all of it: the quadtree's no-split
// rule asks this of every item of a leaf. An inverted or NaN box covers
// nothing, since it overlaps nothing.
inline bool coversWhole(const BoundingBox& p, const BoundingBox& q) {
    if (!strictlyOverlap(p, q)) return false;
    return !(p.minX > q.minX || p.maxX < q.maxX || p.minY > q.minY || p.maxY < q.maxY);
}
