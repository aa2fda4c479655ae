#pragma once

#include <atomic>
#include <cstdint>

namespace engine
{
// Requests that any thread posts and one thread at a time serves. Posting is
// a single atomic increment, so it is real-time safe on any thread. The
// server reads how many requests were posted, does the work and then marks
// that many served: a request posted while the work runs stays pending, and
// a reader on another thread can tell whether requests still wait, up to the
// end of the work that serves them.
class RequestCounter
{
public:
    // Any thread.
    void post() noexcept { posted.fetch_add (1); }
    std::uint64_t postedCount() const noexcept { return posted.load(); }
    std::uint64_t servedCount() const noexcept { return served.load(); }
    bool isPending() const noexcept { return posted.load() != served.load(); }

    // Serving thread: the posted count to serve, or false when none waits.
    // The work done afterwards ends with markServed (upTo).
    bool takePending (std::uint64_t& upTo) const noexcept
    {
        upTo = posted.load();
        return upTo != served.load();
    }

    void markServed (std::uint64_t upTo) noexcept { served.store (upTo); }

    // Serving thread, for work done at once: whether requests were pending;
    // they are marked served.
    bool serve() noexcept
    {
        std::uint64_t upTo = 0;
        if (! takePending (upTo))
            return false;
        markServed (upTo);
        return true;
    }

private:
    std::atomic<std::uint64_t> posted { 0 };
    std::atomic<std::uint64_t> served { 0 };
};
} // namespace engine
