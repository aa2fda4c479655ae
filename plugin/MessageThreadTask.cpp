/*
 * Shares one state block between the owner and each queued callback; the callback keeps its own
 * reference, so it can run after the owner is gone, and then finds the task emptied under the
 * mutex.
 */
#include "MessageThreadTask.h"

#include <juce_events/juce_events.h>

MessageThreadTask::MessageThreadTask (std::function<void()> task) : shared (std::make_shared<Shared>())
{
    shared->task = std::move (task);
}

MessageThreadTask::~MessageThreadTask()
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    shared->task = nullptr;
}

void MessageThreadTask::post()
{
    if (shared->posted.exchange (true))
        return;

    const bool queued = juce::MessageManager::callAsync (
        [state = shared]
        {
            // Cleared before the run, so a post made during the run queues a fresh one instead of
            // being dropped.
            state->posted.store (false);
            const std::lock_guard<std::mutex> lock (state->mutex);
            if (state->task)
                state->task();
        });

    if (! queued)
        shared->posted.store (false);
}
