// Construction, parameters, the worker loop and the plain readers.

#include "SpectrumMatchEngine.h"

#include "AnalysisWindow.h"
#include "ApplyUntilCurrent.h"
#include "MatchCurve.h"
#include "ParameterMapping.h"

#include <cmath>

// The audio thread relies on these never falling back to a lock.
static_assert (std::atomic<float>::is_always_lock_free);
static_assert (std::atomic<int>::is_always_lock_free);
static_assert (std::atomic<bool>::is_always_lock_free);
static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
static_assert (std::atomic<engine::ConvolverPair*>::is_always_lock_free);

SpectrumMatchEngine::SpectrumMatchEngine() : SpectrumMatchEngine (WorkerMode::thread) {}

SpectrumMatchEngine::SpectrumMatchEngine (WorkerMode mode)
    : analysisWindow (engine::makeAnalysisWindow()),
      workerMode (mode)
{
    for (auto& value : normalisedParameters)
        value.store (0.0f);

    applyAllParameters();
    rebuilds.post();

    if (workerMode == WorkerMode::thread)
        workerThread = std::thread ([this] { workerLoop(); });
}

SpectrumMatchEngine::~SpectrumMatchEngine()
{
    // The worker finishes the pass it is in (at most one sleep, one frame and
    // one rebuild) before the members go.
    stopWorker.store (true);
    if (workerThread.joinable())
        workerThread.join();
}

//==============================================================================
void SpectrumMatchEngine::setNormalisedParameter (int index, double value) noexcept
{
    if (index < 0 || index >= parameterCount)
        return;

    normalisedParameters[(size_t) index].store (static_cast<float> (value));
    applyParameter (index, value);
}

void SpectrumMatchEngine::restartConvolution() noexcept
{
    convolverRestarts.post();
}

void SpectrumMatchEngine::applyAllParameters()
{
    for (int index = 0; index < parameterCount; ++index)
        applyParameter (index, static_cast<double> (normalisedParameters[(size_t) index].load()));
}

void SpectrumMatchEngine::applyParameter (int index, double value) noexcept
{
    // Another thread may store a newer value between our read and our
    // derivation; the derived setting must end up as that value's.
    engine::applyUntilCurrent (normalisedParameters[(size_t) index], value,
                               [this, index] (double latest) { deriveParameter (index, latest); });
}

void SpectrumMatchEngine::deriveParameter (int index, double value) noexcept
{
    const double real = convertParameterValue (value, index);

    switch (index)
    {
        case ParameterIndex::smooth:
            smoothAmount.store (static_cast<float> (real));
            rebuilds.post();
            break;
        case ParameterIndex::lows:
            lowsHz.store (static_cast<float> (real));
            rebuilds.post();
            break;
        case ParameterIndex::highs:
            highsHz.store (static_cast<float> (real));
            rebuilds.post();
            break;
        case ParameterIndex::amount:
            amount.store (static_cast<float> (real));
            rebuilds.post();
            break;
        case ParameterIndex::irLength:
        {
            const int samples = static_cast<int> (real);
            if (irLength.exchange (samples) != samples)
                rebuilds.post();
            break;
        }
        case ParameterIndex::sampleRate:
        {
            const int hz = static_cast<int> (real);
            if (irSampleRate.exchange (hz) != hz)
                rebuilds.post();
            break;
        }
        case ParameterIndex::outputLevel:
        {
            const bool on = real > 0.5;
            if (normaliseOutput.exchange (on) != on)
                rebuilds.post();
            break;
        }
        case ParameterIndex::stereoIn: stereoIn.store (real > 0.5); break;
        case ParameterIndex::gainTarget:
            gainTarget.store (std::pow (10.0f, static_cast<float> (real) * 0.05f));
            rebuilds.post();
            break;
        case ParameterIndex::gainSource:
            gainSource.store (std::pow (10.0f, static_cast<float> (real) * 0.05f));
            rebuilds.post();
            break;
        case ParameterIndex::audition: audition.store (real > 0.5); break;
        case ParameterIndex::live:
            // May run on the audio thread: the history is emptied by whoever
            // takes its lock next, before reading or appending.
            liveClears.post();
            updateCounter.fetch_add (1);
            ringResets.post();
            liveFft.store (real > 0.5);
            break;
        default: break;
    }
}

spectral::MatchCurveSettings SpectrumMatchEngine::currentCurveSettings() const noexcept
{
    spectral::MatchCurveSettings settings;
    settings.gainTarget = gainTarget.load();
    settings.gainSource = gainSource.load();
    settings.smoothAmount = smoothAmount.load();
    settings.lowsHz = lowsHz.load();
    settings.highsHz = highsHz.load();
    settings.amount = amount.load();
    settings.normalisedLows = normalisedParameters[ParameterIndex::lows].load();
    settings.normalisedHighs = normalisedParameters[ParameterIndex::highs].load();
    settings.sampleRate = sampleRate.load();
    return settings;
}

int SpectrumMatchEngine::getSampleRate() const noexcept
{
    return sampleRate.load();
}
void SpectrumMatchEngine::takeHostSampleRate (int hz)
{
    sampleRate.store (hz);
    applyAllParameters();
    resetAnalysisPosition();
    requestRebuild();
}

void SpectrumMatchEngine::resetAnalysisPosition() noexcept
{
    ringResets.post();
}
void SpectrumMatchEngine::requestRebuild() noexcept
{
    rebuilds.post();
}

//==============================================================================
void SpectrumMatchEngine::workerLoop()
{
    if (stopWorker.load())
        return;

    do
    {
        juce::Thread::sleep (10);
        workerPass();
    } while (! stopWorker.load());
}

void SpectrumMatchEngine::workerPass()
{
    // An exception here (a failed allocation above all) must not end the
    // host's process. What a failed step had not published stays as it was:
    // the sums, the responses and the convolvers that play. A failed frame is
    // lost; a failed rebuild is tried again at the next request.
    try
    {
        std::uint64_t tag = 0;
        if (float* frame = frameSlot.take (tag))
            analyseFrame (frame, tag);
    }
    catch (...)
    {
    }

    std::uint64_t requested = 0;
    if (rebuilds.takePending (requested))
    {
        try
        {
            rebuild();
        }
        catch (...)
        {
        }

        rebuilds.markServed (requested);
        updateCounter.fetch_add (1);
    }

    convolvers.reclaim();
}

void SpectrumMatchEngine::runWorkerPass()
{
    if (workerMode == WorkerMode::manual)
        workerPass();
}

bool SpectrumMatchEngine::takeWaitingFrame (float* destination)
{
    if (workerMode != WorkerMode::manual)
        return false;

    std::uint64_t tag = 0;
    const float* frame = frameSlot.take (tag);
    if (frame == nullptr)
        return false;

    std::copy (frame, frame + fftSize, destination);
    return true;
}

//==============================================================================
int SpectrumMatchEngine::getUpdateCounter() const noexcept
{
    return updateCounter.load();
}
float SpectrumMatchEngine::getImpulsePeak() const noexcept
{
    return publishedImpulsePeak.load();
}

float SpectrumMatchEngine::getNormalisedParameter (int index) const noexcept
{
    if (index < 0 || index >= parameterCount)
        return 0.0f;
    return normalisedParameters[(size_t) index].load();
}

float SpectrumMatchEngine::getGain (SpectrumSide side) const noexcept
{
    return side == SpectrumSide::target ? gainTarget.load() : gainSource.load();
}

int SpectrumMatchEngine::getIrLength() const noexcept
{
    return irLength.load();
}
int SpectrumMatchEngine::getIrSampleRate() const noexcept
{
    return irSampleRate.load();
}
bool SpectrumMatchEngine::isAuditionOn() const noexcept
{
    return audition.load();
}
bool SpectrumMatchEngine::isLiveSpectrumOn() const noexcept
{
    return liveFft.load();
}
bool SpectrumMatchEngine::isRebuildPending() const noexcept
{
    return rebuilds.isPending();
}
bool SpectrumMatchEngine::hasConvolvers() const noexcept
{
    return convolvers.hasPair();
}
int SpectrumMatchEngine::getInstalledConvolverPairs() const noexcept
{
    return convolvers.getPublishedCount();
}

bool SpectrumMatchEngine::isCapturing (SpectrumSide side) const noexcept
{
    const int bit = side == SpectrumSide::target ? captureTargetBit : captureSourceBit;
    return (captureFlags.load() & bit) != 0;
}

void SpectrumMatchEngine::startCapture (SpectrumSide side)
{
    // The reset is posted before the flag, so the worker, once it sees the
    // flag, also sees the reset and drops frames recorded before the click.
    ringResets.post();
    captureFlags.store (side == SpectrumSide::target ? captureTargetBit : captureSourceBit);
}

void SpectrumMatchEngine::stopCapture()
{
    captureFlags.store (0);
    ringResets.post();

    // The worker adds a frame only under this lock, after checking that no
    // reset came since the frame was recorded: once the lock has been taken
    // here, no frame of the capture can reach a sum any more.
    const std::lock_guard<std::mutex> lock (stateMutex);
}
