#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace convolution
{
class PartitionedConvolver;
}

namespace engine
{
// The two convolvers that play the live impulse response, channel 0 and
// channel 1. A pair is built whole, then handed over; it is never changed by
// its builder after that, so a block always sees both convolvers of one pair.
struct ConvolverPair
{
    std::shared_ptr<convolution::PartitionedConvolver> leftConvolver;
    std::shared_ptr<convolution::PartitionedConvolver> rightConvolver;
};

// Hands convolver pairs from one publishing thread (the worker) to the audio
// thread without a lock on the audio side, and destroys replaced pairs only on
// the publishing thread once the audio thread can no longer hold them.
//
// The audio thread brackets each block with beginBlock / endBlock; the bracket
// moves a counter that is odd while a block runs. A replaced pair is freed
// when the counter read right after the replacement was even (the next block
// will load the new pair), or once the counter has moved on from that odd
// value (the block that may have loaded the old pair has ended).
class ConvolverPairExchange
{
public:
    ConvolverPairExchange() = default;
    ~ConvolverPairExchange();

    ConvolverPairExchange (const ConvolverPairExchange&) = delete;
    ConvolverPairExchange& operator= (const ConvolverPairExchange&) = delete;

    // Audio thread. The pair returned (nullptr before the first publication)
    // stays valid until endBlock.
    ConvolverPair* beginBlock() noexcept
    {
        blockCounter.fetch_add (1, std::memory_order_seq_cst);
        return current.load (std::memory_order_seq_cst);
    }

    void endBlock() noexcept { blockCounter.fetch_add (1, std::memory_order_seq_cst); }

    // Publishing thread: makes the pair current and retires the previous one.
    // Throws (std::bad_alloc) only before anything has changed.
    void publish (std::unique_ptr<ConvolverPair> pair);

    // Publishing thread: frees the retired pairs that the audio thread has let go.
    void reclaim();

    // Publishing thread: pairs replaced but not yet freed.
    size_t retiredCount() const noexcept { return retired.size(); }

    // Any thread: whether a pair has been published, and how many have been.
    bool hasPair() const noexcept { return current.load (std::memory_order_acquire) != nullptr; }
    int getPublishedCount() const noexcept { return publishedCount.load(); }

private:
    struct RetiredPair
    {
        std::unique_ptr<ConvolverPair> pair;
        std::uint64_t counterAtRetirement;
    };

    std::atomic<ConvolverPair*> current { nullptr };
    std::atomic<std::uint64_t> blockCounter { 0 };
    std::atomic<int> publishedCount { 0 };

    // Publishing thread only.
    std::unique_ptr<ConvolverPair> owned;
    std::vector<RetiredPair> retired;
};
} // namespace engine
