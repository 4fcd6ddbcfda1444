// The heap settings the game starts with: blocks of a few megabytes (particle
// pools, grown component columns) are served from the heap, not by a mapping
// of their own that is faulted in on every allocation and unmapped on free.
// The sanitizers replace the C library's allocator and refuse its options, so
// these tests build as a program of their own without them (test_heap_retention,
// heap_retention_main.cpp). An allocator that refuses still skips them, and
// ./test.sh's list of skipped tests then fails the run.
#include <gtest/gtest.h>

#include <malloc.h>

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// The smaps flags of the mapping holding `address` ("" when none is found).
std::string mappingFlags(const void* address) {
    std::ifstream maps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> begin >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            inside = begin <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}

// Huge pages on request: what the kernel says of itself.
bool hugePagesOnRequest() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(setting, line) && line.find("[never]") == std::string::npos;
}

// The heap grown for the driver's big zero-filled blocks asks for huge pages,
// and a later block of tens of megabytes comes from that part of the heap.
TEST(HeapRetention, TheGrownHeapServesLaterLargeBlocksOnHugePages) {
    if (!retainFreedHeapMemory()) GTEST_SKIP() << "the allocator refuses glibc's malloc options";
    if (!hugePagesOnRequest()) GTEST_SKIP() << "this kernel offers no huge pages on request";
    ASSERT_TRUE(growHeapOnHugePages(std::size_t(96) << 20));
    const std::size_t mappedBefore = mallinfo2().hblks;
    void* block = std::malloc(std::size_t(24) << 20);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore);
    // "hg": the mapping was advised to use huge pages.
    EXPECT_NE(mappingFlags(static_cast<char*>(block) + (std::size_t(12) << 20)).find(" hg"), std::string::npos);
    std::free(block);
}

// Whether every page of [begin, begin + length) is resident.
bool resident(const void* begin, std::size_t length) {
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const std::size_t pages = (reinterpret_cast<std::uintptr_t>(begin) + length - first + page - 1) / page;
    std::vector<unsigned char> in(pages);
    if (mincore(reinterpret_cast<void*>(first), pages * page, in.data()) != 0) return false;
    for (unsigned char p : in)
        if (!(p & 1)) return false;
    return true;
}

// The grown heap is faulted in by another thread while it is in use: blocks
// nobody touched become resident, and what the program wrote meanwhile stays.
TEST(HeapRetention, FaultingTheGrownHeapInAheadKeepsWhatItHolds) {
    if (!retainFreedHeapMemory()) GTEST_SKIP() << "the allocator refuses glibc's malloc options";
    if (!hugePagesOnRequest()) GTEST_SKIP() << "this kernel offers no huge pages on request";
    ASSERT_TRUE(growHeapOnHugePages(std::size_t(128) << 20));
    const std::size_t size = std::size_t(8) << 20;
    auto* written = static_cast<unsigned char*>(std::malloc(size));
    auto* untouched = static_cast<unsigned char*>(std::malloc(std::size_t(24) << 20));
    ASSERT_NE(written, nullptr);
    ASSERT_NE(untouched, nullptr);
    EXPECT_FALSE(resident(untouched + (std::size_t(4) << 20), std::size_t(16) << 20));
    ASSERT_TRUE(faultInGrownHeapAhead());
    EXPECT_FALSE(faultInGrownHeapAhead());  // once per grown heap
    for (std::size_t i = 0; i < size; ++i) written[i] = static_cast<unsigned char>(i * 7 + 1);
    // Bounded wait for the other thread; no time is asserted.
    for (int i = 0; i < 1000 && !resident(untouched + (std::size_t(4) << 20), std::size_t(16) << 20); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(resident(untouched + (std::size_t(4) << 20), std::size_t(16) << 20));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < size; ++i) changed += written[i] != static_cast<unsigned char>(i * 7 + 1);
    EXPECT_EQ(changed, 0u);
    std::free(untouched);
    std::free(written);
}
