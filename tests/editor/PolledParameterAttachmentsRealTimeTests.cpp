// Hosts change parameters on their audio thread. An open editor must not make
// such a change allocate, free or take a lock: the framework's parameter
// takes its own listener lock whether or not an editor is open, and nothing
// may come on top of it.

#include "AllocationCounter.h"
#include "EditorTestSupport.h"
#include "LockCounter.h"

#include <cstdint>
#include <thread>

using namespace editortest;

namespace
{
struct HostThreadCost
{
    std::int64_t allocations = -1;
    std::int64_t deallocations = -1;
    long locks = -1;
};

// Every parameter moved back and forth a few times from a thread of its own,
// counting only inside the changes.
HostThreadCost changeEveryParameterOnAnotherThread (DunmarrowAudioProcessor& processor)
{
    HostThreadCost cost;
    const auto& parameters = processor.getParameters();

    std::thread host (
        [&]
        {
            alloccount::reset();
            lockcount::reset();
            {
                alloccount::ScopedCounting countingAllocations;
                lockcount::ScopedCounting countingLocks;

                for (int round = 0; round < 8; ++round)
                    for (auto* parameter : parameters)
                        parameter->setValueNotifyingHost ((round % 2) == 0 ? 0.8f : 0.2f);
            }
            cost.allocations = alloccount::allocations();
            cost.deallocations = alloccount::deallocations();
            cost.locks = lockcount::acquisitions();
        });
    host.join();

    return cost;
}
} // namespace

TEST (EditorAttachmentsRealTime, AnOpenEditorAddsNoAllocationAndNoLockToAChangeOnAnotherThread)
{
    EditorOnProcessor ed;
    ed.closeEditor();
    const auto closed = changeEveryParameterOnAnotherThread (*ed.processor);

    ed.openEditor();
    ASSERT_NE (ed.editor, nullptr);
    ed.editor->setVisible (true);
    const auto open = changeEveryParameterOnAnotherThread (*ed.processor);

    EXPECT_EQ (closed.allocations, 0);
    EXPECT_EQ (closed.deallocations, 0);
    EXPECT_GT (closed.locks, 0) << "the parameter's own listener lock is counted";

    EXPECT_EQ (open.allocations, 0);
    EXPECT_EQ (open.deallocations, 0);
    EXPECT_EQ (open.locks, closed.locks);

    // The changes still reach the controls, at the editor's next tick.
    ed.ui().tick();
    EXPECT_NEAR (ed.ui().knobs()[0].getValue(), 0.2, 1e-6);
    EXPECT_FALSE (ed.ui().liveButton().getToggleState());
}
