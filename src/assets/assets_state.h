// The asset folder's process-wide state, all of it: the innermost content
// report alive, which the diagnostics of nested loads are counted in, and the
// texture batch decodes (the innermost alive, the one started early).
// resetAssetsState forgets the report and the decode alive, as when none is,
// and ends an early decode nobody took.
#pragma once

#include <memory>
#include <mutex>
#include <string>

class ContentReport;
class TextureBatchDecode;

namespace assets_state {
// The innermost ContentReport alive; each report restores its outer one when
// it ends.
extern ContentReport* innermostReport;
// The innermost texture batch decode alive, as innermostReport.
extern TextureBatchDecode* liveDecode;
// The decoding started before the library asked for its batch, and its file.
extern std::mutex earlyDecodeMutex;
extern std::unique_ptr<TextureBatchDecode> earlyDecode;
extern std::string earlyDecodePath;
}  // namespace assets_state

void resetAssetsState();
