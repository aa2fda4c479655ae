#pragma once

// Runs the calling thread's JUCE message loop, which must be the message
// thread, until a definite event; the deadline only turns a hang into a
// failure.

#include <chrono>
#include <functional>
#include <thread>

namespace juce
{
// The framework's own step of its message loop (Linux); the public loops
// either stop for good or need modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Handles messages until the condition holds; false at the deadline.
inline bool pumpUntil (const std::function<bool()>& condition, double seconds = 60.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (seconds);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        // Nothing waits: give the threads that post a moment.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}
