#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// A task that non-audio threads ask to run on the message thread. Requests
// made before it runs are answered by one run. The owner's destruction waits
// for a run in progress and cancels the ones not yet started, so the task
// never reaches an owner that is gone. Posting may allocate: never on the
// audio thread.
class MessageThreadTask
{
public:
    explicit MessageThreadTask (std::function<void()> task);
    ~MessageThreadTask();

    MessageThreadTask (const MessageThreadTask&) = delete;
    MessageThreadTask& operator= (const MessageThreadTask&) = delete;

    void post();

private:
    struct Shared
    {
        std::mutex mutex;
        std::function<void()> task; // emptied when the owner goes
        std::atomic<bool> posted { false };
    };

    std::shared_ptr<Shared> shared;
};
