// Work posted to the message thread from other threads: requests made before
// it runs are answered once, and a task whose owner has gone never runs.

#include "MessageThreadTask.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
TEST (MessageThreadTask, RunsOnceForRequestsBeforeItAndNeverAfterItsOwnerHasGone)
{
    std::atomic<int> kept { 0 }, dropped { 0 };
    std::atomic<bool> onMessageThread { true };

    MessageThreadTask keptTask (
        [&]
        {
            onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            ++kept;
        });
    auto droppedTask = std::make_unique<MessageThreadTask> ([&] { ++dropped; });

    std::thread host (
        [&]
        {
            for (int i = 0; i < 3; ++i)
                keptTask.post();
            droppedTask->post();
        });
    host.join();
    droppedTask.reset();

    // Messages are handled in order: the loop stops after both tasks' turns.
    juce::MessageManager::callAsync ([] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();

    EXPECT_EQ (kept.load(), 1);
    EXPECT_TRUE (onMessageThread.load());
    EXPECT_EQ (dropped.load(), 0);
}
} // namespace
