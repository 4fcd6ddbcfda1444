// Heap retention through glibc's malloc options.
#include "platform/heap_retention.h"

#include <malloc.h>

bool retainFreedHeapMemory() { return mallopt(M_TRIM_THRESHOLD, int(heapRetentionBytes)) == 1; }
