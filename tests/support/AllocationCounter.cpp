/*
 * Replaces every global operator new and delete with malloc, posix_memalign and free. Each
 * allocation goes through one of two helpers, which count it when the calling thread has counting
 * on, give this thread's pending ScopedLargeAllocationAction its chance to run, and then throw
 * std::bad_alloc once a ScopedFailingLargeAllocations limit applies. Counting is switched per
 * thread by a thread_local flag, while the totals and the limit are atomics shared by all threads.
 * Every form of delete ends in one release helper.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<std::int64_t> allocationCount { 0 };
std::atomic<std::int64_t> deallocationCount { 0 };
std::atomic<std::size_t> failFromBytes { 0 }; // 0: nothing fails
std::atomic<std::int64_t> failureCount { 0 };

// Set only by an action's constructor on this thread, so an action made on one thread never fires
// for another thread's allocations.
thread_local alloccount::ScopedLargeAllocationAction* actionOnThisThread = nullptr;

void failIfLarge (std::size_t size)
{
    const auto limit = failFromBytes.load (std::memory_order_relaxed);
    // With a limit of 4096, a request of 4096 bytes fails and one of 4095 goes through.
    if (limit != 0 && size >= limit)
    {
        failureCount.fetch_add (1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
}

void* allocate (std::size_t size)
{
    // Counted before the action and the limit check, so an allocation that is then refused still
    // adds one to allocations().
    if (countingOnThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    alloccount::runLargeAllocationAction (size);
    failIfLarge (size);

    // A zero-byte request must still return a distinct non-null pointer, which malloc (0) need not
    // give.
    if (size == 0)
        size = 1;

    if (void* p = std::malloc (size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (countingOnThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
    alloccount::runLargeAllocationAction (size);
    failIfLarge (size);

    auto align = static_cast<std::size_t> (alignment);
    // posix_memalign needs a power of two no smaller than sizeof (void*), so smaller alignments
    // are raised to it.
    if (align < sizeof (void*))
        align = sizeof (void*);
    if (size == 0)
        size = 1;

    void* p = nullptr;
    if (posix_memalign (&p, align, size) != 0)
        throw std::bad_alloc();
    return p;
}

void release (void* p) noexcept
{
    // Deleting null counts nothing, so deallocations() only follows real frees.
    if (p == nullptr)
        return;
    if (countingOnThisThread)
        deallocationCount.fetch_add (1, std::memory_order_relaxed);
    std::free (p);
}
} // namespace

namespace alloccount
{
ScopedCounting::ScopedCounting() : previous (countingOnThisThread)
{
    countingOnThisThread = true;
}
ScopedCounting::~ScopedCounting()
{
    countingOnThisThread = previous;
}
std::int64_t allocations()
{
    return allocationCount.load();
}
std::int64_t deallocations()
{
    return deallocationCount.load();
}
void reset()
{
    allocationCount.store (0);
    deallocationCount.store (0);
}

ScopedFailingLargeAllocations::ScopedFailingLargeAllocations (std::size_t minimumBytes)
{
    failFromBytes.store (minimumBytes);
}

ScopedFailingLargeAllocations::~ScopedFailingLargeAllocations()
{
    failFromBytes.store (0);
}
std::int64_t failedAllocations()
{
    return failureCount.load();
}

void runLargeAllocationAction (std::size_t size)
{
    auto* pending = actionOnThisThread;
    if (pending == nullptr || size < pending->minimumBytes)
        return;

    // With skip 2, the first two large allocations only decrement remainingSkips and the third
    // runs the action.
    if (pending->remainingSkips > 0)
    {
        --pending->remainingSkips;
        return;
    }

    // Off before it runs: the action allocates too.
    actionOnThisThread = nullptr;
    pending->ran = true;
    pending->action();
}

ScopedLargeAllocationAction::ScopedLargeAllocationAction (std::size_t minimum, int skip, std::function<void()> toRun)
    : minimumBytes (minimum),
      remainingSkips (skip),
      action (std::move (toRun))
{
    actionOnThisThread = this;
}

ScopedLargeAllocationAction::~ScopedLargeAllocationAction()
{
    // After the action has run the slot is already null, and a newer action on this thread must
    // stay in place.
    if (actionOnThisThread == this)
        actionOnThisThread = nullptr;
}
} // namespace alloccount

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn both a refusal and a malloc failure into a null return.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
