// A movement zone: a box of half extents (xSize, ySize) that pushes every body
// touching it along `rotation` by `magnitude` per frame. Plain, trivially
// copyable data, all zero by default.
#pragma once

struct MovementZoneComponent {
    float xSize = 0.0f;
    float ySize = 0.0f;
    float rotation = 0.0f;
    float magnitude = 0.0f;
    float linearity = 0.0f;  // saved; nothing reads it
};
