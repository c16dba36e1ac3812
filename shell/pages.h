// Memory for the shell's large arrays (the undo history's blocks and tree
// copies, the input block), taken from the system a page at a time rather
// than from malloc's heap.
//
// Why: the tree's nodes are small, and glibc's malloc keeps freed small
// chunks on lists it leaves unmerged. Every malloc of a kilobyte or more,
// and every free of 64 KiB or more, first merges all of them with their
// neighbours: during a long run of removals that is a visit to every node
// freed so far, scattered through memory. Large arrays freed back into the
// heap also leave holes that later node allocations are carved from, at
// more cost than from the heap's end. Kept apart, the large arrays cost
// the nodes nothing.
//
// Elsewhere than glibc this is the standard allocator.

#ifndef RED_BLACK_SHELL_PAGES_H
#define RED_BLACK_SHELL_PAGES_H

#include <cstddef>
#include <memory>
#include <new>

#if defined(__GLIBC__)
#include <sys/mman.h>
#endif

namespace rbshell {

template <typename T> struct PageAllocator {
    using value_type = T;

    PageAllocator() = default;
    template <typename U> explicit PageAllocator(const PageAllocator<U>& /*other*/) {}

    T* allocate(std::size_t count)
    {
#if defined(__GLIBC__)
        // Filled in at once: every array here is written through to its
        // end, and one call costs less than a fault at each page.
        // NOLINTNEXTLINE(bugprone-sizeof-expression): T may be a pointer; its size is meant.
        void* pages = mmap(nullptr, count * sizeof(T), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (pages == MAP_FAILED) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(pages);
#else
        return std::allocator<T>().allocate(count);
#endif
    }

    void deallocate(T* items, std::size_t count)
    {
#if defined(__GLIBC__)
        munmap(items, count * sizeof(T)); // NOLINT(bugprone-sizeof-expression): as in allocate.
#else
        std::allocator<T>().deallocate(items, count);
#endif
    }

    template <typename U> bool operator==(const PageAllocator<U>& /*other*/) const { return true; }
    template <typename U> bool operator!=(const PageAllocator<U>& /*other*/) const { return false; }
};

} // namespace rbshell

#endif
