// The heap settings the game starts with: blocks of a few megabytes (particle
// pools, grown component columns) are served from the heap, not by a mapping
// of their own that is faulted in on every allocation and unmapped on free.
// Sanitizer builds replace the C library's allocator and refuse its options;
// the test is skipped there.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "platform/heap_retention.h"

TEST(HeapRetention, LargeBlocksComeFromTheHeapNotFromMappingsOfTheirOwn) {
    if (!retainFreedHeapMemory()) GTEST_SKIP() << "the allocator refuses glibc's malloc options";
    for (std::size_t size : {std::size_t(256) << 10, std::size_t(2) << 20, std::size_t(24) << 20}) {
        const std::size_t mappedBefore = mallinfo2().hblks;
        void* block = std::malloc(size);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, size);
        EXPECT_EQ(mallinfo2().hblks, mappedBefore) << size << " bytes got a mapping of their own";
        std::free(block);
    }
}
