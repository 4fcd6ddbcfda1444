// Definitions of the asset folder's process-wide state; see assets_state.h.
#include "assets/assets_state.h"

namespace assets_state {
ContentReport* innermostReport = nullptr;
}  // namespace assets_state

void resetAssetsState() { assets_state::innermostReport = nullptr; }
