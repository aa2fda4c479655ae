#pragma once

#include <chrono>
#include <functional>
#include <thread>

// How long a stress test lets its threads run: at least minimum, and then
// until loaded() says that the load it needs has really happened (counted
// events such as blocks processed or pairs installed), however slow the
// machine. Returns false when the deadline passes first; the deadline only
// turns a stall into a failure.
inline bool runStressUntil (std::chrono::seconds minimum, std::chrono::seconds deadline,
                            const std::function<bool()>& loaded)
{
    const auto start = std::chrono::steady_clock::now();

    for (;;)
    {
        const auto elapsed = std::chrono::steady_clock::now() - start;

        if (elapsed >= minimum && loaded())
            return true;

        if (elapsed > deadline)
            return false;

        // Paces the polling of the counters; the threads under test run on.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}
