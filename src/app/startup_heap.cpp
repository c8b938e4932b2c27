// SPDX-FileCopyrightText: 2026 Veridane contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup_heap.h"

#if defined(__linux__) && defined(__GLIBC__)
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace veridane {

#if defined(__linux__) && defined(__GLIBC__)

void prepare_start_heap()
{
    // Until the first frame the program fills ~20 MB of fresh memory (widgets, fonts, the
    // displays' text strips, the window's backing store), and every 4 KB page of it is a page
    // fault: on a virtual machine that is most of the start's system time. Huge pages cut the
    // faults several hundredfold.
    constexpr std::size_t huge_page = std::size_t(2) << 20;
    constexpr int mapped_from = 32 << 20;
    constexpr std::size_t start_heap = std::size_t(30) << 20; // below mapped_from: from the heap
    // Pictures and strips up to 32 MB come from the heap rather than from mappings of their own,
    // as glibc does anyway once the first such block has been freed; freed memory at the top
    // stays for the next picture instead of being returned and faulted in again.
    mallopt(M_MMAP_THRESHOLD, mapped_from);
    mallopt(M_TRIM_THRESHOLD, 2 * mapped_from);
    // Grow the heap once and mark the grown part for huge pages; pages still only become
    // resident when first written, two megabytes at a time. Only when the block really is the
    // top of the heap: otherwise the range would cover other mappings.
    void *block = std::malloc(start_heap);
    if (!block)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end > begin && end - begin < start_heap + huge_page) {
        const auto from = (begin + huge_page - 1) & ~(huge_page - 1);
        const auto to = end & ~(huge_page - 1);
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    }
    std::free(block);
}

#else

void prepare_start_heap() {}

#endif

} // namespace veridane
