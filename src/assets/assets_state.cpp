// Definitions of the asset folder's process-wide state; see assets_state.h.
#include "assets/assets_state.h"

#include "assets/texture_batch_decode.h"

namespace assets_state {
// Everything starts empty: no report, no live decode, no early decode.
ContentReport* innermostReport = nullptr;
TextureBatchDecode* liveDecode = nullptr;
std::mutex earlyDecodeMutex;
std::unique_ptr<TextureBatchDecode> earlyDecode;
std::string earlyDecodePath;
}  // namespace assets_state

void resetAssetsState() {
    using namespace assets_state;
    innermostReport = nullptr;
    liveDecode = nullptr;
    std::unique_ptr<TextureBatchDecode> untaken;
    {
        std::lock_guard<std::mutex> lock(earlyDecodeMutex);
        // The early decode is moved out under the lock. It is destroyed only when untaken leaves
        // scope, so its teardown runs after the mutex is released.
        untaken = std::move(earlyDecode);
        earlyDecodePath.clear();
    }
}
