/*
 * Hands out small cells from 2 MiB slabs mapped straight from the system. Sizes from 1 to 256 are
 * rounded up to a multiple of 16, and each size class lists its slabs with room: Allocate takes
 * from the first one, a full slab leaves the list, and Free puts it back. Free finds the slab by
 * masking the cell's address, which works because slabs are aligned to their own size. One mutex
 * guards the classes and their slabs.
 */
#include "trackplan/CElementPool.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUENDRIX_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUENDRIX_POOL_POISON 1
#endif
#endif

#ifdef QUENDRIX_POOL_POISON
#include <sanitizer/asan_interface.h>
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

// Must stay a power of two: MapSlab and Free both use kSlabBytes - 1 as an address mask.
constexpr size_t kSlabBytes = size_t(2) << 20;
constexpr size_t kGrain = 16;
constexpr size_t kLargest = 256;
constexpr size_t kClasses = kLargest / kGrain;

// Lies inside the freed cell itself, so the free list takes no extra memory; the smallest cell of
// 16 bytes has room for it.
struct FreeCell
{
    FreeCell *Next;
};

// The head of a slab, at its start; the cells follow.
struct Slab
{
    Slab *Prev;
    Slab *Next;
    FreeCell *Free;
    size_t Used;  // cells handed out
    size_t Fresh; // offset of the first cell never handed out
    size_t Cell;  // bytes per cell
    bool Listed;  // in its class's list of slabs with room
};

// Rounded up so that every cell starts on a 16-byte boundary; with 8-byte pointers and sizes the
// head takes 56 bytes and the first cell starts at 64.
constexpr size_t kFirstCell = (sizeof(Slab) + kGrain - 1) / kGrain * kGrain;

struct SizeClass
{
    Slab *Open = nullptr; // slabs with room
    size_t Slabs = 0;
};

std::mutex g_lock;
SizeClass g_classes[kClasses];

Slab *MapSlab(size_t cell, bool huge)
{
    // Twice the size mapped, to cut an aligned slab out of it.
    const size_t span = 2 * kSlabBytes;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(raw);
    // Rounds up to the next slab boundary. If the mapping begins 1 MiB past one, 1 MiB is cut off
    // in front and 1 MiB behind; if it begins on one, only the second half goes.
    const uintptr_t start = (begin + kSlabBytes - 1) & ~(kSlabBytes - 1);
    if (start > begin)
        munmap(raw, start - begin);
    if (begin + span > start + kSlabBytes)
        munmap(reinterpret_cast<void *>(start + kSlabBytes), begin + span - (start + kSlabBytes));
#ifdef MADV_HUGEPAGE
    // Only advice to the system: the result is not checked, as the slab works with ordinary pages
    // too.
    if (huge)
        madvise(reinterpret_cast<void *>(start), kSlabBytes, MADV_HUGEPAGE);
#endif
    // What is not handed out is out of bounds for the address sanitizer.
    POOL_POISON(reinterpret_cast<char *>(start) + kFirstCell, kSlabBytes - kFirstCell);
    return new (reinterpret_cast<void *>(start)) Slab{nullptr, nullptr, nullptr, 0, kFirstCell, cell, false};
}

void Link(SizeClass &sizeClass, Slab *slab)
{
    slab->Prev = nullptr;
    slab->Next = sizeClass.Open;
    if (sizeClass.Open)
        sizeClass.Open->Prev = slab;
    sizeClass.Open = slab;
    slab->Listed = true;
}

// A slab without Prev is the head, so Open itself moves on. The slab's own Prev and Next keep
// their old values until Link sets them again.
void Unlink(SizeClass &sizeClass, Slab *slab)
{
    (slab->Prev ? slab->Prev->Next : sizeClass.Open) = slab->Next;
    if (slab->Next)
        slab->Next->Prev = slab->Prev;
    slab->Listed = false;
}

bool IsFull(const Slab *slab)
{
    // With 256-byte cells from offset 64, 8191 cells fit and the last 192 bytes stay unused.
    return !slab->Free && slab->Fresh + slab->Cell > kSlabBytes;
}

} // namespace

void *CElementPool::Allocate(size_t size)
{
    if (size > 0 && size <= kLargest) {
        // Sizes 1 to 16 give class 0, 17 gives 1 and 256 gives 15.
        const size_t index = (size - 1) / kGrain;
        SizeClass &sizeClass = g_classes[index];
        const std::lock_guard lock(g_lock);
        Slab *slab = sizeClass.Open;
        if (!slab) {
            // A plan with few elements keeps to small pages.
            slab = MapSlab((index + 1) * kGrain, sizeClass.Slabs > 0);
            // Counts full slabs as well as listed ones. If MapSlab throws, the count and the list
            // are still unchanged.
            ++sizeClass.Slabs;
            Link(sizeClass, slab);
        }
        void *cell;
        if (slab->Free) {
            cell = slab->Free;
            // Must come before Next is read out of the cell on the next line.
            POOL_UNPOISON(cell, slab->Cell);
            slab->Free = slab->Free->Next;
        } else {
            cell = reinterpret_cast<char *>(slab) + slab->Fresh;
            POOL_UNPOISON(cell, slab->Cell);
            slab->Fresh += slab->Cell;
        }
        ++slab->Used;
        if (IsFull(slab))
            Unlink(sizeClass, slab);
        return cell;
    }
    return ::operator new(size);
}

void CElementPool::Free(void *memory, size_t size) noexcept
{
    if (!memory)
        return;
    if (size > 0 && size <= kLargest) {
        SizeClass &sizeClass = g_classes[(size - 1) / kGrain];
        // Clears the low 21 bits: a cell at 0x7f0000212340 belongs to the slab at 0x7f0000200000.
        auto *slab = reinterpret_cast<Slab *>(reinterpret_cast<uintptr_t>(memory) & ~(kSlabBytes - 1));
        const std::lock_guard lock(g_lock);
        slab->Free = new (memory) FreeCell{slab->Free};
        // Poisoned only after the link has been written into the cell.
        POOL_POISON(memory, slab->Cell);
        --slab->Used;
        // An unlisted slab was full until now; this cell gives it room again.
        if (!slab->Listed)
            Link(sizeClass, slab);
        // Keeping the last slab spares a lone object that comes and goes a mapping each time. The
        // slab is certainly listed here, so Unlink is allowed.
        if (slab->Used == 0 && sizeClass.Slabs > 1) {
            Unlink(sizeClass, slab);
            --sizeClass.Slabs;
            // The system may give these addresses to another mapping, which must not inherit the
            // poison.
            POOL_UNPOISON(slab, kSlabBytes);
            munmap(slab, kSlabBytes);
        }
        return;
    }
    ::operator delete(memory);
}
