#include "DunmarrowAudioProcessor.h"

#include "DunmarrowAudioProcessorEditor.h"

#include "ParameterTable.h"
#include "ParameterText.h"
#include "PluginSettings.h"
#include "PluginState.h"
#include "SampleRateLimits.h"

#include <algorithm>

namespace
{
constexpr int defaultEngineSampleRate = 48000;

const juce::Identifier parameterTreeType ("Corvalume");

// Output channels without an input channel (mono in, stereo out) carry the
// first channel, so that a mono track plays on both sides.
void copyFirstChannelToOutputOnlyChannels (juce::AudioBuffer<float>& buffer, int inputChannels)
{
    if (inputChannels <= 0)
    {
        buffer.clear();
        return;
    }

    for (int channel = inputChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, buffer, 0, 0, buffer.getNumSamples());
}
} // namespace

DunmarrowAudioProcessor::DunmarrowAudioProcessor (SpectrumMatchEngine::WorkerMode workerMode)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameterTree (*this, nullptr, parameterTreeType, createParameterLayout (this)),
      engine (workerMode),
      sampleRateAnnouncement (
          [this]
          {
              if (auto* parameter = parametersByIndex[ParameterIndex::sampleRate])
                  parameter->setValueNotifyingHost (parameter->getValue());
          })
{
    for (int i = 0; i < ParameterIndex::count; ++i)
        parametersByIndex[(size_t) i] = parameterTree.getParameter (parameterIDs[(size_t) i]);

    resendAllParameterValues();

    pluginSettings().load();

    engine.takeHostSampleRate (defaultEngineSampleRate);
}

DunmarrowAudioProcessor::~DunmarrowAudioProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout
    DunmarrowAudioProcessor::createParameterLayout (juce::AudioProcessorParameter::Listener* listener)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        const auto index = static_cast<size_t> (i);
        auto parameter = std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { parameterIDs[index], 1 }, parameterNames[index],
            juce::NormalisableRange<float> (0.0f, 1.0f, 0.0001f), parameterDefaults[index],
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (makeStringFromValueFunction (i)));

        if (listener != nullptr)
            parameter->addListener (listener);

        layout.add (std::move (parameter));
    }

    return layout;
}

//==============================================================================
const juce::String DunmarrowAudioProcessor::getName() const
{
    return "Corvalume";
}

void DunmarrowAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The engine cannot work at a rate outside the limits: such a call is ignored.
    if (! samplerate::isWithinLimits (sampleRate))
        return;

    // Against the engine's whole-number rate: a rate with a fraction differs
    // every time and is taken over again on every call.
    if (static_cast<double> (engine.getSampleRate()) == sampleRate)
        return;

    engine.takeHostSampleRate (static_cast<int> (sampleRate));

    readoutSampleRate.store (sampleRate);
    pendingReadouts.fetch_or (sampleRateReadoutBit);

    // The export rate follows the host when it is one of the choices, else 44100.
    const float choice = sampleRateChoiceForHostRate (sampleRate);

    if (auto* parameter = parametersByIndex[ParameterIndex::sampleRate])
    {
        parameter->setValueNotifyingHost (choice);

        // Off its message thread, the VST3 client hands the change to the host
        // only as an output parameter change of the next processed block,
        // which some hosts never apply to their own value (JUCE's hosting
        // keeps showing the old one). Told again from the message thread, the
        // host hears it through the edit controller's performEdit.
        if (! juce::MessageManager::existsAndIsCurrentThread())
            sampleRateAnnouncement.post();
    }
}

void DunmarrowAudioProcessor::releaseResources()
{
    // Audio heard before processing stopped must not play when it resumes.
    engine.restartConvolution();
}

void DunmarrowAudioProcessor::reset()
{
    engine.restartConvolution();
}

void DunmarrowAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    // The engine sees the input channels only: output channels without an
    // input channel hold whatever the host left there.
    const int inputChannels = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    juce::AudioBuffer<float> input (buffer.getArrayOfWritePointers(), inputChannels, buffer.getNumSamples());
    engine.processAudio (input);

    copyFirstChannelToOutputOnlyChannels (buffer, inputChannels);
}

void DunmarrowAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // processBlock skips these blocks: when it runs again, the convolvers
    // must not play what they heard before the bypass.
    engine.restartConvolution();

    copyFirstChannelToOutputOnlyChannels (buffer, std::min (getTotalNumInputChannels(), buffer.getNumChannels()));
}

double DunmarrowAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool DunmarrowAudioProcessor::acceptsMidi() const
{
    return false;
}

bool DunmarrowAudioProcessor::producesMidi() const
{
    return false;
}

bool DunmarrowAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* DunmarrowAudioProcessor::createEditor()
{
    return new DunmarrowAudioProcessorEditor (*this);
}

bool DunmarrowAudioProcessor::hasEditor() const
{
    return true;
}

int DunmarrowAudioProcessor::getNumPrograms()
{
    return 1;
}

int DunmarrowAudioProcessor::getCurrentProgram()
{
    return 0;
}

void DunmarrowAudioProcessor::setCurrentProgram (int) {}

const juce::String DunmarrowAudioProcessor::getProgramName (int)
{
    return "Default";
}

void DunmarrowAudioProcessor::changeProgramName (int, const juce::String&) {}

bool DunmarrowAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();

    return (in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2);
}

//==============================================================================
void DunmarrowAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PluginState::SpectrumSum target, source;
    target.values.resize (static_cast<size_t> (PluginState::spectrumValues));
    source.values.resize (static_cast<size_t> (PluginState::spectrumValues));
    target.count = engine.copySpectrumSum (SpectrumSide::target, target.values.data());
    source.count = engine.copySpectrumSum (SpectrumSide::source, source.values.data());

    destData = PluginState::write (parameterTree.copyState(), target, source);
}

void DunmarrowAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto contents = PluginState::read (data, sizeInBytes, parameterTree.state.getType());

    if (contents.target)
        engine.restoreSpectrumSum (SpectrumSide::target, contents.target->values.data(), contents.target->count);

    if (contents.source)
        engine.restoreSpectrumSum (SpectrumSide::source, contents.source->values.data(), contents.source->count);

    if (contents.parameters != nullptr)
    {
        // Keep the tree's own type even when the stored tag differs in case.
        juce::ValueTree restored (parameterTree.state.getType());
        restored.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*contents.parameters), nullptr);

        const juce::StringArray ids (parameterIDs.data(), ParameterIndex::count);

        PluginState::completeParameterValues (restored, ids,
                                              [this] (const juce::String& id)
                                              {
                                                  const auto* parameter = parameterTree.getParameter (id);
                                                  return parameter != nullptr
                                                             ? parameter->convertFrom0to1 (parameter->getValue())
                                                             : 0.0f;
                                              });

        parameterTree.replaceState (restored);
    }

    resendAllParameterValues();

    engine.resetAnalysisPosition();
    engine.computeMatchCurve();
}

//==============================================================================
void DunmarrowAudioProcessor::parameterValueChanged (int parameterIndex, float newValue)
{
    engine.setNormalisedParameter (parameterIndex, static_cast<double> (newValue));

    if (parameterIndex < 0 || parameterIndex >= ParameterIndex::count)
        return;

    // Two threads can change one parameter at once, and the call for the
    // later store can arrive here first. When the parameter no longer holds
    // this value, the engine takes the one it holds, so the two never stay
    // apart.
    if (const auto* parameter = parametersByIndex[(size_t) parameterIndex])
    {
        const float held = parameter->getValue();
        if (held != parameter->convertTo0to1 (parameter->convertFrom0to1 (newValue)))
            engine.setNormalisedParameter (parameterIndex, static_cast<double> (held));
    }

    if (parameterIndex <= ParameterIndex::sampleRate)
        pendingReadouts.fetch_or (1u << parameterIndex);
}

void DunmarrowAudioProcessor::parameterGestureChanged (int, bool) {}

void DunmarrowAudioProcessor::resendAllParameterValues()
{
    for (int i = 0; i < ParameterIndex::count; ++i)
        parameterValueChanged (i, currentNormalisedValue (i));
}

float DunmarrowAudioProcessor::currentNormalisedValue (int parameterIndex) const
{
    if (const auto* parameter = parametersByIndex[static_cast<size_t> (parameterIndex)])
        return parameter->getValue();

    return 0.0f;
}

//==============================================================================
std::uint32_t DunmarrowAudioProcessor::takePendingReadouts() noexcept
{
    return pendingReadouts.exchange (0);
}

juce::String DunmarrowAudioProcessor::getValueReadoutText (int parameterIndex) const
{
    if (parameterIndex < 0 || parameterIndex > ParameterIndex::sampleRate)
        return {};

    return parameterValueToText (currentNormalisedValue (parameterIndex), parameterIndex);
}

juce::String DunmarrowAudioProcessor::getSampleRateReadoutText() const
{
    return juce::String (static_cast<float> (readoutSampleRate.load()) / 1000.0f, 1) + "KHz";
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new DunmarrowAudioProcessor();
}
