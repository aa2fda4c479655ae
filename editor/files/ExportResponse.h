#pragma once

// The impulse response that EXPORT writes, with the rate it was designed for.

#include "SpectrumMatchEngine.h"

#include <vector>

struct ExportResponse
{
    std::vector<float> samples; // empty when no response can be built
    int sampleRate = 0;         // Hz, the rate the samples were designed at
};

// Builds the export response from the current "IrLength" and "Samplerate"
// choices (the engine keeps it for the plot as usual) and pairs it with its
// rate. The choices can change on another thread while the design runs, and
// the engine may hand back a response that its worker designed meanwhile;
// when the choices read before and after do not match the response, it is
// designed once more for the choices read first, so the rate always belongs
// to the samples.
ExportResponse buildExportResponse (SpectrumMatchEngine& engine);
