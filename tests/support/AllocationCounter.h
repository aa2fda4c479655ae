#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Counts calls of the global operator new and delete made by threads that have
// switched counting on, and can make large allocations fail. Linking this
// library replaces the global operators.
namespace alloccount
{
// Switches counting on for the calling thread for the lifetime of the object.
class ScopedCounting
{
public:
    ScopedCounting();
    ~ScopedCounting();
    ScopedCounting (const ScopedCounting&) = delete;
    ScopedCounting& operator= (const ScopedCounting&) = delete;

private:
    bool previous;
};

std::int64_t allocations();
std::int64_t deallocations();
void reset();

// While an object lives, every allocation of at least minimumBytes, on any
// thread, throws std::bad_alloc: a stand-in for memory running out in code
// that allocates large arrays.
class ScopedFailingLargeAllocations
{
public:
    explicit ScopedFailingLargeAllocations (std::size_t minimumBytes);
    ~ScopedFailingLargeAllocations();
    ScopedFailingLargeAllocations (const ScopedFailingLargeAllocations&) = delete;
    ScopedFailingLargeAllocations& operator= (const ScopedFailingLargeAllocations&) = delete;
};

// Allocations refused so far by ScopedFailingLargeAllocations.
std::int64_t failedAllocations();

// Runs a ScopedLargeAllocationAction that is due; the allocator calls it.
void runLargeAllocationAction (std::size_t size);

// While an object lives, the action runs once on the thread that made the
// object, just before that thread's allocation of at least minimumBytes
// that comes after the first `skip` such allocations: a test's way into the
// middle of an operation, between two steps another thread could come
// between. Allocations inside the action are not looked at.
class ScopedLargeAllocationAction
{
public:
    ScopedLargeAllocationAction (std::size_t minimumBytes, int skip, std::function<void()> action);
    ~ScopedLargeAllocationAction();
    ScopedLargeAllocationAction (const ScopedLargeAllocationAction&) = delete;
    ScopedLargeAllocationAction& operator= (const ScopedLargeAllocationAction&) = delete;

    bool hasRun() const noexcept { return ran; }

private:
    friend void runLargeAllocationAction (std::size_t);

    std::size_t minimumBytes;
    int remainingSkips;
    std::function<void()> action;
    bool ran = false;
};
} // namespace alloccount
