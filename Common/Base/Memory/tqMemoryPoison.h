#pragma once
// Tells AddressSanitizer (and Valgrind, in builds made with LUMO_VALGRIND) which bytes of the pool and
// of the thread memories nobody may touch. Both allocators carve pages into blocks and keep freed blocks
// for reuse, so without this a checker sees neither an overrun that stays inside a page nor a use of a
// block after its release.
//
// A block in use is open for the bytes its caller asked for; its slack up to the row size is closed. A
// free or cached block is closed except for its first word, through which the free lists link it. In
// other builds every function is empty.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TQ_MEMORY_POISON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TQ_MEMORY_POISON_ASAN 1
#endif
#endif

#if defined(TQ_MEMORY_POISON_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#if defined(LUMO_VALGRIND) && __has_include(<valgrind/memcheck.h>)
#define TQ_MEMORY_POISON_VALGRIND 1
#include <valgrind/memcheck.h>
#endif

namespace tqMemoryPoison
{
// The bytes of a free block that the free lists use.
constexpr std::size_t LINK_SIZE = sizeof(void*);

// Closes [p, p + n).
inline void close(void* p, std::size_t n)
{
#if defined(TQ_MEMORY_POISON_ASAN)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
#if defined(TQ_MEMORY_POISON_VALGRIND)
    VALGRIND_MAKE_MEM_NOACCESS(p, n);
#endif
    (void)p;
    (void)n;
}

// Opens [p, p + n) with contents that count as unwritten.
inline void open(void* p, std::size_t n)
{
#if defined(TQ_MEMORY_POISON_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
#if defined(TQ_MEMORY_POISON_VALGRIND)
    VALGRIND_MAKE_MEM_UNDEFINED(p, n);
#endif
    (void)p;
    (void)n;
}

// A block of capacity bytes goes to a caller who asked for size bytes.
inline void handOut(void* block, std::size_t size, std::size_t capacity)
{
    if (block == nullptr)
    {
        return;
    }
    close(block, capacity);
    open(block, size < capacity ? size : capacity);
}

// A block of capacity bytes becomes free or cached: closed but for the link word, which the caller
// writes next.
inline void release(void* block, std::size_t capacity)
{
    if (block == nullptr)
    {
        return;
    }
    close(block, capacity);
    open(block, LINK_SIZE < capacity ? LINK_SIZE : capacity);
}

// Memory that goes back to the system (or to whoever provided it) is open again.
inline void giveBack(void* p, std::size_t n)
{
#if defined(TQ_MEMORY_POISON_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
#if defined(TQ_MEMORY_POISON_VALGRIND)
    VALGRIND_MAKE_MEM_UNDEFINED(p, n);
#endif
    (void)p;
    (void)n;
}
} // namespace tqMemoryPoison
