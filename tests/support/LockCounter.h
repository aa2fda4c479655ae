#pragma once

// Counts pthread_mutex_lock and pthread_mutex_trylock calls (every std::mutex
// and juce::CriticalSection ends there) made by threads that have switched
// counting on. Linking this library interposes both functions; it cannot be
// used under ThreadSanitizer, which intercepts them itself.
namespace lockcount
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

long acquisitions();
void reset();
} // namespace lockcount
