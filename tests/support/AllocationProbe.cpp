/*
 * Replaces global operator new and delete with versions over malloc and free that, while a probe
 * lives, record the number of allocations, their total and largest size, and the first sizes. The
 * probe's constructor zeroes the totals and starts recording; its destructor stops it. This state
 * is shared by all threads and probes, so keep one probe at a time.
 */
#include "tests/support/AllocationProbe.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_probing{false};
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_bytes{0};
std::atomic<std::size_t> g_largest{0};
std::array<std::atomic<std::size_t>, Testing::AllocationProbe::kKeptSizes> g_sizes{};

void* Allocate(std::size_t size) noexcept
{
    if (g_probing.load(std::memory_order_relaxed)) {
        // The count before the increment is a slot no other thread gets; past kKeptSizes an
        // allocation still counts, but its size is not kept.
        const std::size_t slot = g_count.fetch_add(1, std::memory_order_relaxed);
        if (slot < g_sizes.size())
            g_sizes[slot].store(size, std::memory_order_relaxed);
        g_bytes.fetch_add(size, std::memory_order_relaxed);
        std::size_t largest = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads largest, so the loop also ends once another thread has stored
        // a size at least as big.
        while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
        }
    }
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}

}

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace Testing {

AllocationProbe::AllocationProbe()
{
    g_count = 0;
    g_bytes = 0;
    g_largest = 0;
    g_probing = true;
}

AllocationProbe::~AllocationProbe() { g_probing = false; }

std::size_t AllocationProbe::Count() const { return g_count; }

std::size_t AllocationProbe::Bytes() const { return g_bytes; }

std::size_t AllocationProbe::Largest() const { return g_largest; }

std::vector<std::size_t> AllocationProbe::Sizes() const
{
    // The length is fixed before the vector allocates: with 3 allocations recorded, 3 sizes come
    // back, and the vector's own buffer then raises Count() to 4.
    std::vector<std::size_t> sizes(std::min<std::size_t>(g_count, kKeptSizes));
    for (std::size_t i = 0; i < sizes.size(); ++i)
        sizes[i] = g_sizes[i];
    return sizes;
}

}
