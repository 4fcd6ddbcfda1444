// How much freed memory the process keeps in its heap. The software GL driver
// allocates and frees tens of megabytes of small blocks around its draws. With
// the C library's default, the freed top of the heap is handed back to the
// system after such a cycle and faulted in again on the next one, and a frame
// that switches framebuffers and then issues many small draws (the text after
// the screen-effect pass) became several times slower. Keeping up to
// `heapRetentionBytes` free at the top of the heap ends that churn. Blocks up to
// `heapMmapThresholdBytes` (particle pools, grown component columns) come from
// the heap as well instead of a mapping of their own per allocation.
//
// The driver's big blocks (the window's and the scene's multisample buffers,
// tens of megabytes each) are zero-filled when made, and faulting them in page
// by page took most of the start-up. `growHeapOnHugePages` grows the heap
// ahead of them and asks the kernel for huge pages there, so the same fill
// takes one fault per 2 MB instead of one per 4 KB; `faultInGrownHeapAhead`
// has those faults taken on another thread while the program goes on.
#pragma once

#include <cstddef>

constexpr std::size_t heapRetentionBytes = std::size_t(256) << 20;
constexpr std::size_t heapMmapThresholdBytes = std::size_t(32) << 20;
// What the start-up grows the heap by: the window's and scene's buffers and
// the textures, kept below the retention so the heap is not trimmed back.
constexpr std::size_t hugePageHeapBytes = std::size_t(192) << 20;

// Sets the retention for the rest of the run; false when the C library refused.
// Called once, first thing in a program that draws.
bool retainFreedHeapMemory();

// Grows the heap by `bytes` (below `heapRetentionBytes`, after
// `retainFreedHeapMemory` succeeded) and asks for huge pages on the grown part,
// which stays free for later blocks. Nothing is touched, so nothing is
// faulted in yet. False when the kernel refused the request (no huge pages on
// request on this system) or no heap could be grown; the heap works as before.
bool growHeapOnHugePages(std::size_t bytes);

// Faults the part grown by the last successful `growHeapOnHugePages` in on a
// thread of its own, without touching what it holds, so the zero fill of the
// kernel's pages is done before the driver asks for them. Returns at once;
// false when there is nothing to fault in or no thread to do it.
bool faultInGrownHeapAhead();
