#pragma once

// Replaces the global operator new and delete so that a thread can count the allocations it
// makes. Include it in exactly one source file of a program, and only in programs of their own
// (the allocation test, the soak): the replacement affects the whole executable.

#include <atomic>
#include <cstdlib>
#include <new>

namespace halvo::test::allocations
{
    inline thread_local bool countingThisThread = false;
    inline std::atomic<long> counted { 0 };
    /** Stops the program at the first counted allocation, so that a debugger shows where. */
    inline bool abortWhenCounted = false;

    inline void* allocate (std::size_t size)
    {
        if (countingThisThread)
        {
            counted.fetch_add (1, std::memory_order_relaxed);
            if (abortWhenCounted)
                std::abort();
        }

        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    /** Counts the allocations the current thread makes while it lives (one counter at a time). */
    struct Counter
    {
        Counter()
        {
            counted = 0;
            countingThisThread = true;
        }
        ~Counter() { countingThisThread = false; }
        long count() const { return counted.load(); }
    };
} // namespace halvo::test::allocations

void* operator new (std::size_t size) { return halvo::test::allocations::allocate (size); }
void* operator new[] (std::size_t size) { return halvo::test::allocations::allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

// The nothrow forms too (std::stable_sort's temporary buffer takes one): left to a sanitizer's
// own allocator they would hand out memory that the delete above frees as if it were malloc's.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return halvo::test::allocations::allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept { return operator new (size, tag); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
