#pragma once

#include <cstddef>
#include <cstdint>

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
} // namespace alloccount
