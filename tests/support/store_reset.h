// Empties the engine's global entity store between tests: every entity is
// destroyed through the destroy queue (so scripts see their onDestroy), and
// the named groups and the prefab table are cleared. Registered component
// types and scripts stay.
#pragma once

namespace support {

void clearStore();

}  // namespace support
