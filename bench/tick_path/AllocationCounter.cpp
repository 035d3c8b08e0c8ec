/*
 * Replaces the program's global operator new and delete with versions over malloc and free that
 * count blocks and requested bytes. Allocations reads the running totals, which are never reset,
 * so a caller compares two readings; StartRecording and StopRecording bracket a separate list of
 * sizes.
 */
#include "bench/tick_path/AllocationCounter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kRecorded = 64;

std::atomic<std::size_t> g_blocks { 0 };
std::atomic<std::size_t> g_bytes { 0 };
std::atomic<bool> g_recording { false };
std::atomic<std::size_t> g_recorded { 0 };
std::array<std::size_t, kRecorded> g_sizes {};

void* Allocate(std::size_t size) noexcept
{
    g_blocks.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(size, std::memory_order_relaxed);
    if (g_recording.load(std::memory_order_relaxed)) {
        // Each allocation claims its own slot, and the counter runs on past the array: after 70
        // blocks it reads 70 while only the first 64 sizes are kept.
        const std::size_t slot = g_recorded.fetch_add(1, std::memory_order_relaxed);
        if (slot < kRecorded)
            g_sizes[slot] = size;
    }
    // malloc(0) may return null, which AllocateOrThrow would take for a failure, so an empty
    // request asks for one byte.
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

namespace Bench {

AllocationCount Allocations()
{
    return { g_blocks.load(std::memory_order_relaxed), g_bytes.load(std::memory_order_relaxed) };
}

void StartRecording()
{
    g_recorded.store(0);
    g_recording.store(true);
}

std::vector<std::size_t> StopRecording()
{
    // Recording ends before the result vector is built, so its own allocation stays out of the
    // list.
    g_recording.store(false);
    const std::size_t count = std::min(g_recorded.load(), kRecorded);
    return { g_sizes.begin(), g_sizes.begin() + std::ptrdiff_t(count) };
}

}
