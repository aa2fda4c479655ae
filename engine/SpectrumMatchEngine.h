#pragma once

// The spectrum-matching engine: captures target and source spectra from the
// audio, turns them into a matching curve and minimum-phase impulse responses
// on its worker thread, and plays the audio through the live response while
// auditioning.
//
// Threads. The audio thread (processAudio, and setNormalisedParameter when a
// host automates on it) never locks, allocates, frees or waits: parameters
// are atomics, resets of the analysis ring, of the live history and of the
// convolvers' history are posted as requests, frames go to the worker through
// a lock-free triple buffer and convolver pairs come back through an atomic
// pointer whose replaced pairs the worker frees once the audio thread has let
// go of them. Everything else (sums with their counts, gates, the curve, the
// impulse responses) is read and written as whole values under stateMutex, a
// short lock that only non-audio threads take. Rebuilds are requests too; one
// counts as pending until the rebuild that serves it has finished.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "ConvolverPairExchange.h"
#include "FrameSlot.h"
#include "MatchCurve.h"
#include "RequestCounter.h"
#include "SpectrumSize.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace spectral
{
struct ImpulseResponseDesign;
} // namespace spectral

enum class SpectrumSide
{
    target,
    source
};

class SpectrumMatchEngine
{
public:
    static constexpr int fftSize = spectral::fftSize;   // bins of a spectrum, samples of a frame
    static constexpr int halfSize = spectral::halfSize; // bins carried by spectrum files
    static constexpr int hopSize = 2048;                // samples between frames
    static constexpr int maxBlockSize = 20000;          // per-block buffers; longer blocks are split
    static constexpr int maxLiveSpectra = 16;
    static constexpr int liveIrLength = 8192;
    static constexpr int parameterCount = 12;
    static constexpr int convolverBlockSize = 64;

    // manual: no worker thread is started; runWorkerPass() does a pass on the
    // calling thread (for deterministic tests and benchmarks).
    enum class WorkerMode
    {
        thread,
        manual
    };

    SpectrumMatchEngine();
    explicit SpectrumMatchEngine (WorkerMode mode);
    ~SpectrumMatchEngine();

    SpectrumMatchEngine (const SpectrumMatchEngine&) = delete;
    SpectrumMatchEngine& operator= (const SpectrumMatchEngine&) = delete;

    //==========================================================================
    // Audio thread: real-time safe (no lock, no allocation, no system call).
    void processAudio (juce::AudioBuffer<float>& buffer) noexcept;

    // Any thread, the audio thread included: real-time safe. Indices outside
    // 0 to 11 are ignored.
    void setNormalisedParameter (int index, double value) noexcept;

    // Any thread, the audio thread included: real-time safe. The convolvers
    // start from silence at the next block that convolves, so that audio
    // heard before a pause in processing never plays again.
    void restartConvolution() noexcept;

    //==========================================================================
    // Processor (constructor, prepareToPlay, state) threads.
    void applyAllParameters();
    int getSampleRate() const noexcept;
    // Takes the host's rate (Hz): every parameter's setting is derived again,
    // the analysis ring restarts and the curve, the responses and the
    // convolvers are rebuilt for it.
    void takeHostSampleRate (int hz);
    void resetAnalysisPosition() noexcept; // the ring restarts at position 0
    void requestRebuild() noexcept;        // the worker rebuilds curve, responses, convolvers

    // A side's sum and count as one consistent pair.
    // Copies the 16384-value sum into destination and returns the count.
    int copySpectrumSum (SpectrumSide side, float* destination) const;
    // Replaces the sum (16384 values) and the count together; nothing else
    // (the caller follows with computeMatchCurve or requestRebuild).
    void restoreSpectrumSum (SpectrumSide side, const float* sum, int count);

    // Recomputes the matching curve on the calling thread.
    void computeMatchCurve();

    //==========================================================================
    // Editor-facing operations (message thread).
    void startCapture (SpectrumSide side); // resets the ring; stops the other side
    // Resets the ring; both captures off. No frame is added to a sum after it
    // has returned (it waits for a frame being added at that moment).
    void stopCapture();
    bool isCapturing (SpectrumSide side) const noexcept;
    void clearSpectrum (SpectrumSide side); // sum 0, count 0, gate -90, curve, counter, rebuild

    std::vector<float> buildExportImpulseResponse();
    void averageLiveSpectra (float* out) const;
    // Whether the side was set: not for an unusable buffer or rate, nor for
    // samples so large that the spectrum overflows (a state could not hold it).
    bool analyseWavToSpectrum (const juce::AudioBuffer<float>& buffer, double fileSampleRate, bool sourceSide);
    void setTargetSpectrum (std::vector<float> values);
    void setSourceSpectrum (std::vector<float> values);
    void swapSpectra();

    // The engine's smoother with the current "Smooth" setting (16384 values in
    // and out, not overlapping; out[8192] is left as it was).
    void smoothSpectrum (const float* in, float* out) const;

    // Designs an impulse response of length samples at rate Hz from the
    // current curve, on the calling thread; empty when none can be built.
    // Sets the impulse peak when it returns a response.
    std::vector<float> buildImpulseResponse (int length, int rate);

    // Readers for the editor, the processor and tests (copies where not scalar).
    int getUpdateCounter() const noexcept;
    float getImpulsePeak() const noexcept;
    std::vector<float> getLiveImpulseResponse() const;
    std::vector<float> getExportImpulseResponse() const;
    bool copyMatchCurve (float* destination) const; // returns curveValid
    float getNormalisedParameter (int index) const noexcept;
    float getGain (SpectrumSide side) const noexcept; // linear
    float getGateDb (SpectrumSide side) const;
    int getIrLength() const noexcept;
    int getIrSampleRate() const noexcept;
    bool isAuditionOn() const noexcept;
    bool isLiveSpectrumOn() const noexcept;
    int getLiveSpectrumCount() const;
    // A rebuild was requested and the rebuild serving the request has not
    // finished yet (a failed rebuild also ends it).
    bool isRebuildPending() const noexcept;
    bool hasConvolvers() const noexcept;             // the first rebuild has installed a pair
    int getInstalledConvolverPairs() const noexcept; // pairs installed so far

    //==========================================================================
    // Manual worker mode only (ignored otherwise).
    void runWorkerPass();
    // Takes the waiting analysis frame, as the worker would, and copies its
    // 16384 raw samples; false when no frame waits.
    bool takeWaitingFrame (float* destination);

private:
    struct CurveSnapshot
    {
        bool valid = false;
        int sampleRate = 48000;
        std::uint64_t generation = 0; // of the published curve it copies
        std::vector<float> values;    // fftSize
    };

    // Parameters
    void applyParameter (int index, double value) noexcept;
    void deriveParameter (int index, double value) noexcept;
    spectral::MatchCurveSettings currentCurveSettings() const noexcept;

    // Audio thread
    static void clearConvolverHistory (engine::ConvolverPair& pair) noexcept;
    void feedAnalysis (const juce::AudioBuffer<float>& buffer, int start, int n, bool mixChannels) noexcept;
    void convolvePiece (juce::AudioBuffer<float>& buffer, int start, int n, engine::ConvolverPair& pair) noexcept;

    // Worker
    void workerLoop();
    void workerPass();
    void analyseFrame (float* frame, std::uint64_t tag);
    void rebuild();
    void appendLiveSpectrum (std::vector<float> spectrum);

    // Shared helpers (non-audio threads)
    void applyPendingLiveClear() const; // caller holds liveSpectraMutex
    CurveSnapshot snapshotCurve() const;
    static spectral::ImpulseResponseDesign designResponse (const CurveSnapshot& curve, int length, int rate,
                                                           bool normalise, juce::dsp::FFT& transform);
    void setSpectrum (SpectrumSide side, const std::vector<float>& values);
    void publishExportResponse (const CurveSnapshot& curve, spectral::ImpulseResponseDesign& exported,
                                const spectral::ImpulseResponseDesign* live); // caller holds stateMutex

    //==========================================================================
    // The live-spectrum history and its pending clears.
    mutable std::mutex liveSpectraMutex;
    mutable std::vector<std::vector<float>> liveSpectra;
    mutable engine::RequestCounter liveClears; // served by whoever holds liveSpectraMutex

    std::atomic<int> sampleRate { 48000 };

    // Audio thread only.
    std::array<float, fftSize> analysisRing {};
    int ringWritePos = 0;
    float levelMeanSquare = 0.0f;
    bool convolvingInLastBlock = false;
    std::array<float, maxBlockSize> monoBuffer {};
    std::array<float, maxBlockSize> convolutionScratch {};

    // Served by the audio thread at the start of a block.
    engine::RequestCounter ringResets; // a frame carries the count served when it was recorded
    engine::RequestCounter convolverRestarts;

    // Audio thread to worker.
    engine::FrameSlot frameSlot;
    std::atomic<float> inputMeanSquare { 0.0f };

    engine::RequestCounter rebuilds; // served by the worker

    // Guarded by stateMutex (never taken by the audio thread).
    mutable std::mutex stateMutex;
    std::array<float, fftSize> targetSum {};
    int targetCount = 0;
    std::array<float, fftSize> sourceSum {};
    int sourceCount = 0;
    float targetGateDb = -90.0f;
    float sourceGateDb = -90.0f;
    std::uint64_t spectraGeneration = 0; // moves with every change of a sum
    std::array<float, fftSize> matchCurve {};
    bool curveValid = false;
    int curveSampleRate = 48000;
    std::uint64_t curveGeneration = 0; // moves with every published curve
    // What the published curve was computed from: the sums' generation and
    // the settings. The same inputs give the same curve, so it is published
    // again rather than computed again (a restore and the rebuild after it,
    // or a change of a setting the curve does not read).
    bool curveInputsKnown = false;
    std::uint64_t curveSpectraGeneration = 0;
    spectral::MatchCurveSettings curveSettings;
    std::uint64_t exportResponseGeneration = 0; // curve generation the export response was built from
    std::vector<float> liveImpulseResponse;
    std::vector<float> exportImpulseResponse;
    float impulsePeak = 0.0f;
    std::atomic<float> publishedImpulsePeak { 0.0f }; // lock-free copy for the editor's timer

    // Worker to audio thread.
    engine::ConvolverPairExchange convolvers;

    // Worker only.
    juce::dsp::FFT inverseFft { spectral::fftOrder };
    juce::dsp::FFT analysisFft { spectral::fftOrder };
    const std::array<float, fftSize> analysisWindow;

    // Parameters and the settings derived from them.
    std::array<std::atomic<float>, parameterCount> normalisedParameters;
    std::atomic<float> smoothAmount { 0.0f };
    std::atomic<float> lowsHz { 0.0f };
    std::atomic<float> highsHz { 24000.0f };
    std::atomic<float> amount { 1.0f };
    std::atomic<int> irLength { 2048 };
    std::atomic<int> irSampleRate { 48000 };
    std::atomic<bool> normaliseOutput { false };
    std::atomic<bool> stereoIn { true };
    std::atomic<float> gainTarget { 0.0f };
    std::atomic<float> gainSource { 0.0f };
    std::atomic<bool> audition { false };
    std::atomic<bool> liveFft { false };

    // Capture flags: bit 0 target, bit 1 source.
    static constexpr int captureTargetBit = 1;
    static constexpr int captureSourceBit = 2;
    std::atomic<int> captureFlags { 0 };

    std::atomic<int> updateCounter { 1 };

    const WorkerMode workerMode;
    std::atomic<bool> stopWorker { false };
    std::thread workerThread; // started last, joined first
};
