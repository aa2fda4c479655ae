#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Polls for a definite event (a counter passing a value, a flag set by the
// thread under test); the deadline only turns a hang into a failure.
inline bool waitUntil (const std::function<bool()>& condition, double seconds = 120.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}
