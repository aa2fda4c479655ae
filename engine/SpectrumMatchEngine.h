#pragma once

// PUBLIC API CONTRACT (written first so that the processor can be built against
// it while the engine is being written). The engine's author owns this file
// and fills in the private part; the public operations below keep their
// signatures (more may be added).

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

enum class SpectrumSide
{
    target,
    source
};

class SpectrumMatchEngine
{
public:
    static constexpr int fftSize = 16384;       // bins of a spectrum, samples of a frame
    static constexpr int halfSize = 8192;       // bins carried by spectrum files
    static constexpr int hopSize = 2048;        // samples between frames
    static constexpr int maxBlockSize = 20000;  // per-block buffers; longer blocks are split
    static constexpr int maxLiveSpectra = 16;
    static constexpr int liveIrLength = 8192;

    SpectrumMatchEngine();
    ~SpectrumMatchEngine();

    SpectrumMatchEngine (const SpectrumMatchEngine&) = delete;
    SpectrumMatchEngine& operator= (const SpectrumMatchEngine&) = delete;

    //==========================================================================
    // Audio thread: real-time safe (no lock, no allocation, no system call).
    void processAudio (juce::AudioBuffer<float>& buffer) noexcept;

    // Any thread, the audio thread included: real-time safe.
    void setNormalisedParameter (int index, double value) noexcept;

    //==========================================================================
    // Processor (constructor, prepareToPlay, state) threads.
    void applyAllParameters();
    int getSampleRate() const noexcept;
    void setSampleRate (int hz) noexcept;
    void resetAnalysisPosition() noexcept; // the ring restarts at position 0
    void requestRebuild() noexcept;        // the worker rebuilds curve, responses, convolvers

    // A side's sum and count as one consistent pair.
    // Copies the 16384-value sum into destination and returns the count.
    int copySpectrumSum (SpectrumSide side, float* destination) const;
    // Replaces the sum (16384 values) and the count together; nothing else.
    void restoreSpectrumSum (SpectrumSide side, const float* sum, int count);

    // Recomputes the matching curve on the calling thread.
    void computeMatchCurve();

    //==========================================================================
    // Editor-facing operations (message thread).
    void startCapture (SpectrumSide side); // resets the ring; stops the other side
    void stopCapture();                    // resets the ring; both captures off
    bool isCapturing (SpectrumSide side) const noexcept;
    void clearSpectrum (SpectrumSide side); // sum 0, count 0, gate -90, curve, counter, rebuild

    std::vector<float> buildExportImpulseResponse();
    void averageLiveSpectra (float* out) const;
    void analyseWavToSpectrum (const juce::AudioBuffer<float>& buffer, double fileSampleRate, bool sourceSide);
    void setTargetSpectrum (std::vector<float> values);
    void setSourceSpectrum (std::vector<float> values);
    void swapSpectra();

    // Readers for the editor, the processor and tests (copies where not scalar).
    int getUpdateCounter() const noexcept;
    float getImpulsePeak() const noexcept;
    std::vector<float> getLiveImpulseResponse() const;
    std::vector<float> getExportImpulseResponse() const;
    bool copyMatchCurve (float* destination) const; // returns curveValid
    float getNormalisedParameter (int index) const noexcept;

private:
    // Filled in by the engine's author.
};
