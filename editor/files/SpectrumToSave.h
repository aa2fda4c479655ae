#pragma once

// What "Save Spectrum" writes for a side, taken when the item is chosen.

#include "SpectrumFileFormat.h"
#include "SpectrumMatchEngine.h"

#include <optional>

// The side's average (sum times linear gain divided by the count, the scale
// gain / count computed once in single precision) for bins 0 to 8191,
// together with the engine's sample rate read at the same moment. Nothing
// when the side holds no spectrum (count 0): there is nothing to save.
std::optional<SpectrumFileData> takeSpectrumToSave (const SpectrumMatchEngine& engine, SpectrumSide side);
