#pragma once

#include "SpectrumSize.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace engine
{
// Hands analysis frames (one transform long) from the audio thread to the worker
// without locks: a triple buffer. The producer always has a buffer of its own
// to fill, the consumer keeps the frame it took until it takes the next one,
// and a frame published while an earlier one still waits replaces it. Each
// frame carries a tag (the ring-reset generation it was recorded in).
//
// One producer thread and one consumer thread.
class FrameSlot
{
public:
    static constexpr int frameSize = spectral::fftSize;

    FrameSlot() noexcept
    {
        for (auto& frame : buffers)
            frame.fill (0.0f);
    }

    FrameSlot (const FrameSlot&) = delete;
    FrameSlot& operator= (const FrameSlot&) = delete;

    // Producer: the buffer to fill next.
    float* producerBuffer() noexcept { return buffers[(size_t) producerIndex].data(); }

    // Producer: hands the filled buffer over, replacing a frame still waiting.
    void publish (std::uint64_t tag) noexcept
    {
        tags[(size_t) producerIndex] = tag;
        const auto previous =
            middle.exchange (static_cast<std::uint8_t> (producerIndex | freshBit), std::memory_order_acq_rel);
        producerIndex = previous & indexMask;
    }

    // Consumer: the newest waiting frame, or nullptr when none waits. The
    // returned buffer belongs to the consumer until its next call.
    float* take (std::uint64_t& tag) noexcept
    {
        if ((middle.load (std::memory_order_acquire) & freshBit) == 0)
            return nullptr;

        const auto previous = middle.exchange (static_cast<std::uint8_t> (consumerIndex), std::memory_order_acq_rel);
        consumerIndex = previous & indexMask;
        tag = tags[(size_t) consumerIndex];
        return buffers[(size_t) consumerIndex].data();
    }

private:
    static constexpr std::uint8_t freshBit = 4;
    static constexpr std::uint8_t indexMask = 3;

    std::array<std::array<float, frameSize>, 3> buffers;
    std::array<std::uint64_t, 3> tags {};
    int producerIndex = 0;                  // producer only
    int consumerIndex = 1;                  // consumer only
    std::atomic<std::uint8_t> middle { 2 }; // index of the hand-over buffer, plus freshBit
};
} // namespace engine
