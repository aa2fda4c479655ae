#pragma once

// The sample rates the system works at, a host's or a file's. Outside this
// range a rate is no real audio rate, and a rate truncated to zero (or an
// undefined one) would make the spectrum re-mapping read outside its arrays.
//
// Header-only and without includes: the spectral library, a layer below the
// engine, includes it by its path and links nothing for it.

namespace samplerate
{
constexpr double lowest = 1000.0;    // Hz
constexpr double highest = 768000.0; // Hz

// Within the limits; false for NaN and the infinities.
constexpr bool isWithinLimits (double hz) noexcept
{
    return hz >= lowest && hz <= highest;
}
} // namespace samplerate
