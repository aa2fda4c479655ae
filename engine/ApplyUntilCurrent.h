#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

namespace engine
{
// Applies what a stored value means (the settings derived from it) so that
// writers on several threads never leave derived settings that belong to an
// older value. A writer reads or receives a value, applies it, then looks at
// the stored value again: if another thread stored a newer one meanwhile, it
// applies that one too. The last writer to store a value therefore applies
// after every store, and after any interleaving the derived settings are
// those of the value stored. Lock-free, so real-time safe on any thread.
//
// value: what the caller applies first (the value it stored or read);
// apply (double): stores the settings derived from a value.
template <typename Apply>
void applyUntilCurrent (const std::atomic<float>& stored, double value, Apply&& apply) noexcept
{
    // Compared bit for bit: a NaN must end the loop like any other value.
    const auto bitsOf = [] (float f)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &f, sizeof bits);
        return bits;
    };

    for (;;)
    {
        apply (value);

        const float now = stored.load();
        if (bitsOf (now) == bitsOf (static_cast<float> (value)))
            return;

        value = static_cast<double> (now);
    }
}
} // namespace engine
