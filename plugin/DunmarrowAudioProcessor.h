#pragma once

// The audio processor that the framework's VST3 client presents to the host:
// buses, the single program, the twelve parameters, state, and the engine
// that does the work.

#include <juce_audio_processors/juce_audio_processors.h>

#include "MessageThreadTask.h"
#include "ParameterMapping.h"
#include "SpectrumMatchEngine.h"

#include <array>
#include <atomic>
#include <cstdint>

class DunmarrowAudioProcessor final : public juce::AudioProcessor,
                                      public juce::AudioProcessorParameter::Listener
{
public:
    // WorkerMode::manual runs the engine without its worker thread (see
    // SpectrumMatchEngine::runWorkerPass); hosts get the thread.
    explicit DunmarrowAudioProcessor (
        SpectrumMatchEngine::WorkerMode workerMode = SpectrumMatchEngine::WorkerMode::thread);
    ~DunmarrowAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    // While the host bypasses the plug-in it calls this instead of processBlock.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void reset() override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Any thread, the audio thread included: forwards the value to the
    // engine's real-time-safe setter and marks the read-out (if any) as due.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // The twelve parameters in index order, each with the listener registered.
    static juce::AudioProcessorValueTreeState::ParameterLayout
        createParameterLayout (juce::AudioProcessorParameter::Listener* listener);

    // Sends every parameter's current value through parameterValueChanged.
    void resendAllParameterValues();

    //==========================================================================
    // Read-outs for the editor. The listener may run on the audio thread, so
    // it only sets a bit per read-out that is due; the editor takes the bits
    // on the message thread (its timer) and asks for the texts. A destroyed
    // editor thus never receives a text, and a label always ends up showing
    // the latest value.
    static constexpr std::uint32_t sampleRateReadoutBit = 1u << 6; // bits 0 to 5: parameters 0 to 5

    // The due read-outs since the last call, cleared.
    std::uint32_t takePendingReadouts() noexcept;
    // The display text of parameter 0 to 5 from its current value.
    juce::String getValueReadoutText (int parameterIndex) const;
    // The host's rate in kHz with one decimal and "KHz", e.g. "44.1KHz".
    juce::String getSampleRateReadoutText() const;

    //==========================================================================
    // Reached by the editor (attachments, parameter look-ups, engine operations).
    juce::AudioProcessorValueTreeState parameterTree;
    SpectrumMatchEngine engine;

private:
    float currentNormalisedValue (int parameterIndex) const;

    // The twelve in index order, for look-ups that must not allocate.
    std::array<juce::RangedAudioParameter*, ParameterIndex::count> parametersByIndex {};

    std::atomic<std::uint32_t> pendingReadouts { 0 };
    std::atomic<double> readoutSampleRate { 48000.0 };

    // Tells the host "Samplerate"'s value from the message thread; it uses
    // parameterTree, so it goes first.
    MessageThreadTask sampleRateAnnouncement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DunmarrowAudioProcessor)
};
