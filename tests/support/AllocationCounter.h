#pragma once

#include <cstdint>

// Counts calls of the global operator new and delete made by threads that have
// switched counting on. Linking this library replaces the global operators.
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
} // namespace alloccount
