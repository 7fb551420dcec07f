#pragma once

#include <cstddef>

// Where the elements of track plans live. A large plan holds hundreds of
// thousands of small objects; taken one by one from the heap, every new page
// they touch costs a page fault, and faults are dear (on a loaded or virtual
// machine very dear). The pool carves objects of the same size class from
// 2 MiB slabs, which after a size class's first slab are backed by huge
// pages: a few faults for a whole plan. A slab whose objects are all freed
// goes back to the system, except the last one of its class.
//
// Safe from any thread. Sizes above 256 bytes come from the ordinary heap.
// Under the address sanitizer, cells not handed out are poisoned, so that a
// use after free is caught until the cell is handed out again; leaks of
// pooled objects are not reported.
class CElementPool
{
public:
    static void *Allocate(size_t size);
    // `size` as given to Allocate.
    static void Free(void *memory, size_t size) noexcept;
};
