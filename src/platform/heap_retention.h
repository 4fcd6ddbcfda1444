// How much freed memory the process keeps in its heap. The software GL driver
// allocates and frees tens of megabytes of small blocks around its draws. With
// the C library's default, the freed top of the heap is handed back to the
// system after such a cycle and faulted in again on the next one, and a frame
// that switches framebuffers and then issues many small draws (the text after
// the screen-effect pass) became several times slower. Keeping up to
// `heapRetentionBytes` free at the top of the heap ends that churn. Blocks up to
// `heapMmapThresholdBytes` (particle pools, grown component columns) come from
// the heap as well instead of a mapping of their own per allocation.
#pragma once

#include <cstddef>

constexpr std::size_t heapRetentionBytes = std::size_t(256) << 20;
constexpr std::size_t heapMmapThresholdBytes = std::size_t(32) << 20;

// Sets the retention for the rest of the run; false when the C library refused.
// Called once, first thing in a program that draws.
bool retainFreedHeapMemory();
