#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <sys/mman.h>

// Arrays of 2 MiB and more are aligned to 2 MiB and the system is asked to
// back them with huge pages, so that filling the grid of a large plan costs
// a few page faults instead of thousands (each fault is dear; on a loaded
// or virtual machine very dear). Smaller arrays come from the usual heap.
// Where the system has no huge pages, the request is simply not granted.
template <typename T> struct CLargeArrayAllocator
{
    using value_type = T;
    static constexpr size_t kHugePage = size_t(2) << 20;

    CLargeArrayAllocator() = default;
    template <typename U> CLargeArrayAllocator(const CLargeArrayAllocator<U> &) {}

    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kHugePage)
            return std::allocator<T>().allocate(n);
        void *memory = nullptr;
        if (posix_memalign(&memory, kHugePage, bytes) != 0)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(memory, bytes, MADV_HUGEPAGE);
#endif
        return static_cast<T *>(memory);
    }
    void deallocate(T *p, size_t n)
    {
        if (n * sizeof(T) < kHugePage)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <typename U> bool operator==(const CLargeArrayAllocator<U> &) const { return true; }
};
