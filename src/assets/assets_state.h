// The asset folder's process-wide state, all of it: the innermost content
// report alive, which the diagnostics of nested loads are counted in.
// resetAssetsState forgets it, as when no report is alive.
#pragma once

class ContentReport;

namespace assets_state {
// The innermost ContentReport alive; each report restores its outer one when
// it ends.
extern ContentReport* innermostReport;
}  // namespace assets_state

void resetAssetsState();
