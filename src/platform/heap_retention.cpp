// Heap retention through glibc's malloc options.
#include "platform/heap_retention.h"

#include <malloc.h>

bool retainFreedHeapMemory() {
    // Setting the trim threshold also fixes glibc's mmap threshold at its
    // 128 KB default: every larger block would become a fresh mapping, faulted
    // in on use and unmapped on free. The mmap threshold is raised with it so
    // such blocks come from the retained heap too.
    const bool trim = mallopt(M_TRIM_THRESHOLD, int(heapRetentionBytes)) == 1;
    const bool mmap = mallopt(M_MMAP_THRESHOLD, int(heapMmapThresholdBytes)) == 1;
    return trim && mmap;
}
