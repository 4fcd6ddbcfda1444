// Heap retention through glibc's malloc options.
#include "platform/heap_retention.h"
#include "platform/platform_state.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <system_error>
#include <vector>

bool retainFreedHeapMemory() {
    // Setting the trim threshold also fixes glibc's mmap threshold at its
    // 128 KB default: every larger block would become a fresh mapping, faulted
    // in on use and unmapped on free. The mmap threshold is raised with it so
    // such blocks come from the retained heap too.
    const bool trim = mallopt(M_TRIM_THRESHOLD, int(heapRetentionBytes)) == 1;
    const bool mmap = mallopt(M_MMAP_THRESHOLD, int(heapMmapThresholdBytes)) == 1;
    return trim && mmap;
}

using platform_state::grownHeapBegin;
using platform_state::grownHeapEnd;
using platform_state::grownHeapFaulting;

bool growHeapOnHugePages(std::size_t bytes) {
    // Blocks under the mmap threshold come from the top of the heap, one after
    // the other; freed again they merge back into its free top.
    const std::size_t block = heapMmapThresholdBytes / 2;
    std::vector<void*> blocks;
    blocks.reserve(bytes / block + 1);
    for (std::size_t grown = 0; grown < bytes; grown += block) {
        void* b = std::malloc(block);
        if (!b) break;
        blocks.push_back(b);
    }
    bool advised = false;
    grownHeapBegin = grownHeapEnd = 0;
    if (!blocks.empty()) {
        const auto first = reinterpret_cast<std::uintptr_t>(*std::min_element(blocks.begin(), blocks.end()));
        const auto last = reinterpret_cast<std::uintptr_t>(*std::max_element(blocks.begin(), blocks.end())) + block;
        constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
        const std::uintptr_t begin = (first + hugePage - 1) & ~(hugePage - 1);
        const std::uintptr_t end = last & ~(hugePage - 1);
        // A gap in the range (another mapping between blocks) fails the call
        // while the advice still holds for the heap around it.
        if (end > begin) advised = madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) == 0;
        if (advised) {
            grownHeapBegin = begin;
            grownHeapEnd = end;
        }
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    return advised;
}

bool faultInGrownHeapAhead() {
    if (grownHeapEnd <= grownHeapBegin || grownHeapFaulting.valid()) return false;
    void* begin = reinterpret_cast<void*>(grownHeapBegin);
    const std::size_t length = grownHeapEnd - grownHeapBegin;
    try {
        // Populating maps zeroed pages where none are yet and leaves the
        // content of every page alone, so the heap may be in use meanwhile.
        // A few huge pages at a time: each call holds the process's mapping
        // lock, which the program's own mappings (libraries being loaded,
        // thread stacks) wait for.
        grownHeapFaulting = std::async(std::launch::async, [begin, length] {
            constexpr std::size_t step = std::size_t(4) << 20;
            for (std::size_t done = 0; done < length; done += step)
                madvise(static_cast<char*>(begin) + done, std::min(step, length - done), MADV_POPULATE_WRITE);
        });
    } catch (const std::system_error&) {
        return false;  // no thread to be had: pages are faulted in on use
    }
    return true;
}
