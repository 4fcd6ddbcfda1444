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
