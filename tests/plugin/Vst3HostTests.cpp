// Drives the built Corvalume.vst3 through JUCE's VST3 hosting, as a host
// application would: identity, parameters, bus layouts, audio, state, and
// auditioning with the impulse response built from restored spectra.
#include <juce_audio_processors/juce_audio_processors.h>

#include "SpectrumMatchEngine.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace
{
const char* const expectedNames[] = { "Smooth", "Lows", "Highs", "Amount", "IR Length", "Samplerate",
                                      "Output Level", "Stereo In", "Gain Target", "Gain Source", "Audition", "Live FFT" };
const char* const expectedIDs[] = { "Smooth", "Lows", "Highs", "Amount", "IrLength", "Samplerate",
                                    "OutputLevel", "StereoIn", "GainTarget", "GainSource", "Audition", "Live" };
const char* const expectedDefaultTexts[] = { "0%", "Disabled", "Disabled", "100%", "8192", "48000",
                                             "Unity", "Stereo", "0.0dB", "0.0dB", "Disabled", "Disabled" };
const float expectedDefaults[] = { 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.35f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f };
constexpr int sampleRateIndex = 5;
constexpr int auditionIndex = 10;
constexpr int bins = SpectrumMatchEngine::fftSize;

// Corvalume.vst3, the bundle around the built shared object.
juce::String bundlePath()
{
    return juce::File (CORVALUME_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory().getFullPathName();
}

juce::OwnedArray<juce::PluginDescription> describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath());
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> createInstance()
{
    auto types = describeBundle();

    if (types.isEmpty())
        return {};

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

TEST (Vst3Host, Description)
{
    const auto types = describeBundle();
    ASSERT_EQ (types.size(), 1);
    const auto& d = *types[0];

    EXPECT_EQ (d.name, "Corvalume");
    EXPECT_EQ (d.manufacturerName, "Pellowick");
    EXPECT_EQ (d.version, "0.4.1");
    EXPECT_EQ (d.category, "Fx|Analyzer|EQ");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_TRUE (d.fileOrIdentifier.endsWith ("Corvalume.vst3")) << d.fileOrIdentifier;
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_FALSE (d.isInstrument);
}

TEST (Vst3Host, ParametersNamesAndDefaultTexts)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "Corvalume");
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());

    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), 13); // the twelve and the client's bypass

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (expectedIDs[i]);
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getName (128), expectedNames[i]);
        EXPECT_NEAR (parameter->getValue(), expectedDefaults[i], 1e-6);
        EXPECT_NEAR (parameter->getDefaultValue(), expectedDefaults[i], 1e-6);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expectedDefaultTexts[i]);
        EXPECT_TRUE (parameter->isAutomatable());

        // The client's identifier: the ID's hash with the sign bit cleared.
        const auto vstId = (juce::uint32) juce::String (expectedIDs[i]).hashCode() & 0x7fffffffu;
        EXPECT_EQ (parameter->getParameterID(), juce::String (vstId));
    }

    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameters[12]);
    EXPECT_EQ (bypass->getValue(), 0.0f);
}

TEST (Vst3Host, BusLayouts)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    using Set = juce::AudioChannelSet;

    const struct
    {
        Set in, out;
        bool accepted;
    } cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::createLCR(), Set::stereo(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

juce::AudioBuffer<float> noise (int samples, unsigned seed)
{
    juce::AudioBuffer<float> buffer (2, samples);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-0.5f, 0.5f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, value (random));

    return buffer;
}

TEST (Vst3Host, AudioPassesUnchangedByDefault)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        const auto input = noise (512, (unsigned) block);
        auto buffer = input;
        instance->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << "block " << block;
    }

    instance->releaseResources();
}

//==============================================================================
// Spectra made here: a target with ripples and a tilt, a flat source. Upper
// halves mirror the lower ones, as the engine's own spectra do.
std::vector<float> knownSpectrum (bool target, int count)
{
    std::vector<float> values (bins);

    for (int i = 0; i <= bins / 2; ++i)
    {
        const double shape = target ? (1.0 + 0.6 * std::sin (i / 97.0)) / (1.0 + i / 3000.0) : 1.0;
        values[(size_t) i] = (float) (shape * count * 0.01);
    }

    for (int i = 1; i < bins / 2; ++i)
        values[(size_t) (bins - i)] = values[(size_t) i];

    return values;
}

// The plug-in's own state: parameter elements and both spectrum elements,
// in the framework's framing.
juce::MemoryBlock processorState (const std::vector<float>& target, int targetCount,
                                  const std::vector<float>& source, int sourceCount,
                                  int changedIndex = -1, float changedValue = 0.0f)
{
    juce::XmlElement root ("Corvalume");

    for (int i = 0; i < 12; ++i)
    {
        auto* param = root.createNewChildElement ("PARAM");
        param->setAttribute ("id", expectedIDs[i]);
        param->setAttribute ("value", (double) (i == changedIndex ? changedValue : expectedDefaults[i]));
    }

    auto addSpectrum = [&root] (const char* tag, const std::vector<float>& values, int count)
    {
        auto* element = root.createNewChildElement (tag);
        element->addTextElement (juce::Base64::toBase64 (values.data(), values.size() * sizeof (float)));
        element->setAttribute ("blocksProcessed", count);
    };

    addSpectrum ("TargetFrequencyResponse", target, targetCount);
    addSpectrum ("SourceFrequencyResponse", source, sourceCount);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// What a JUCE host stores for a VST3 plug-in: the component's stream.
juce::MemoryBlock hostState (const juce::MemoryBlock& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

// The plug-in's own XML out of the host's state of an instance.
std::unique_ptr<juce::XmlElement> processorXmlOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock host;
    instance.getStateInformation (host);
    auto outer = juce::AudioProcessor::getXmlFromBinary (host.getData(), (int) host.getSize());

    if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;

    if (! component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText()))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
}

std::vector<float> spectrumIn (const juce::XmlElement& xml, const char* tag, int& count)
{
    const auto* element = xml.getChildByName (tag);

    if (element == nullptr)
        return {};

    count = element->getIntAttribute ("blocksProcessed", -1);
    juce::MemoryOutputStream bytes;
    juce::Base64::convertFromBase64 (bytes, element->getAllSubText());
    std::vector<float> values (bytes.getDataSize() / sizeof (float));
    std::memcpy (values.data(), bytes.getData(), values.size() * sizeof (float));
    return values;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// The live impulse response the engine builds from these spectra and
// parameter values at 48000 Hz, computed here on the test's own engine.
std::vector<float> expectedImpulseResponse (const std::vector<float>& target, int targetCount,
                                            const std::vector<float>& source, int sourceCount,
                                            const juce::Array<juce::AudioProcessorParameter*>& parameters)
{
    SpectrumMatchEngine engine (SpectrumMatchEngine::WorkerMode::manual);

    for (int i = 0; i < 12; ++i)
        engine.setNormalisedParameter (i, (double) parameters[i]->getValue());

    engine.takeHostSampleRate (48000);
    engine.restoreSpectrumSum (SpectrumSide::target, target.data(), targetCount);
    engine.restoreSpectrumSum (SpectrumSide::source, source.data(), sourceCount);
    engine.requestRebuild();
    engine.runWorkerPass();
    return engine.getLiveImpulseResponse();
}

// Direct convolution in double, the input starting after silence.
std::vector<double> convolve (const float* input, int length, const std::vector<float>& ir)
{
    std::vector<double> out ((size_t) length, 0.0);

    for (int n = 0; n < length; ++n)
    {
        double sum = 0.0;

        for (int k = 0; k <= n && k < (int) ir.size(); ++k)
            sum += (double) ir[(size_t) k] * (double) input[n - k];

        out[(size_t) n] = sum;
    }

    return out;
}

TEST (Vst3Host, StateRestoresBitExactAndAuditionPlaysTheResponse)
{
    const int targetCount = 5, sourceCount = 3;
    const auto target = knownSpectrum (true, targetCount);
    const auto source = knownSpectrum (false, sourceCount);

    auto first = createInstance();
    auto second = createInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    const auto made = hostState (processorState (target, targetCount, source, sourceCount));
    first->setStateInformation (made.getData(), (int) made.getSize());

    const auto firstXml = processorXmlOf (*first);
    ASSERT_NE (firstXml, nullptr);
    int count = -1;
    EXPECT_TRUE (sameBits (spectrumIn (*firstXml, "TargetFrequencyResponse", count), target));
    EXPECT_EQ (count, targetCount);
    EXPECT_TRUE (sameBits (spectrumIn (*firstXml, "SourceFrequencyResponse", count), source));
    EXPECT_EQ (count, sourceCount);

    // Into a second instance through the host's own state of the first.
    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    second->prepareToPlay (48000.0, 512);
    second->setStateInformation (saved.getData(), (int) saved.getSize());

    const auto secondXml = processorXmlOf (*second);
    ASSERT_NE (secondXml, nullptr);
    EXPECT_TRUE (sameBits (spectrumIn (*secondXml, "TargetFrequencyResponse", count), target));
    EXPECT_EQ (count, targetCount);
    EXPECT_TRUE (sameBits (spectrumIn (*secondXml, "SourceFrequencyResponse", count), source));
    EXPECT_EQ (count, sourceCount);
    EXPECT_TRUE (secondXml->isEquivalentTo (firstXml.get(), false));

    // Audition on: the input is played through the live impulse response.
    second->getParameters()[auditionIndex]->setValue (1.0f);
    const auto ir = expectedImpulseResponse (target, targetCount, source, sourceCount, second->getParameters());
    ASSERT_EQ ((int) ir.size(), SpectrumMatchEngine::liveIrLength);
    EXPECT_NEAR (second->getParameters()[auditionIndex]->getValue(), 1.0f, 1e-6);

    constexpr int blockSize = 512, signalLength = 4096, silenceLength = 8192 + 1024;
    const auto signal = noise (signalLength, 99);
    juce::MidiBuffer midi;
    double worstError = 0.0, difference = 0.0, peak = 0.0;

    // The plug-in's worker builds the response some time after the restore;
    // each attempt first plays silence to empty the convolvers' history, and
    // the test waits until one attempt plays the response.
    const auto attempt = [&]
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int done = 0; done < silenceLength; done += blockSize)
        {
            block.clear();
            second->processBlock (block, midi);
        }

        juce::AudioBuffer<float> output (2, signalLength);

        for (int start = 0; start < signalLength; start += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, signal, c, start, blockSize);

            second->processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, start, block, c, 0, blockSize);
        }

        worstError = difference = peak = 0.0;

        for (int c = 0; c < 2; ++c)
        {
            const auto expected = convolve (signal.getReadPointer (c), signalLength, ir);

            for (int i = 0; i < signalLength; ++i)
            {
                worstError = std::max (worstError, std::abs (output.getSample (c, i) - expected[(size_t) i]));
                difference = std::max (difference, (double) std::abs (output.getSample (c, i) - signal.getSample (c, i)));
                peak = std::max (peak, std::abs (expected[(size_t) i]));
            }
        }

        return worstError <= 1e-5 * std::max (1.0, peak);
    };

    const bool matched = waitUntil (attempt);
    EXPECT_TRUE (matched) << "largest error " << worstError << " with peak " << peak;
    EXPECT_GT (difference, 0.05) << "the output is the input";
    second->releaseResources();
}

//==============================================================================
float processorValueInState (juce::AudioPluginInstance& instance, int index)
{
    const auto xml = processorXmlOf (instance);

    if (xml != nullptr)
        for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == expectedIDs[index])
                return (float) param->getDoubleAttribute ("value", -1.0);

    return -1.0f;
}

// "Samplerate" follows a new host rate: the processor's own value and the
// host's agree (the host learns it through the edit controller's performEdit,
// which keeps the controller in step too).
TEST (Vst3Host, SamplerateChoiceFollowsANewHostRateInTheHost)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    auto* choice = instance->getParameters()[sampleRateIndex];

    const auto state = hostState (processorState (knownSpectrum (true, 2), 2, knownSpectrum (false, 2), 2,
                                                  sampleRateIndex, 1.0f));
    instance->setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (choice->getValue(), 1.0f);
    ASSERT_EQ (choice->getCurrentValueAsText(), "96000");

    instance->releaseResources();
    instance->prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < 4; ++i)
    {
        block.clear();
        instance->processBlock (block, midi);
    }

    EXPECT_TRUE (waitUntil ([&] { return choice->getValue() == 0.0f; }))
        << "the host still reads " << choice->getValue();
    EXPECT_EQ (choice->getCurrentValueAsText(), "44100");
    EXPECT_EQ (processorValueInState (*instance, sampleRateIndex), 0.0f);

    // Blocks processed afterwards do not bring the old value back.
    for (int i = 0; i < 4; ++i)
    {
        block.clear();
        instance->processBlock (block, midi);
    }

    EXPECT_EQ (choice->getValue(), 0.0f);
    EXPECT_EQ (processorValueInState (*instance, sampleRateIndex), 0.0f);
    instance->releaseResources();
}

struct HostedLayout
{
    const char* name;
    juce::AudioChannelSet in, out;
    bool audition;
};

class Vst3HostLayouts : public ::testing::TestWithParam<HostedLayout> {};

// Through the module: an output channel without an input channel plays the
// first channel, dry and auditioning.
TEST_P (Vst3HostLayouts, EveryOutputChannelPlaysItsInput)
{
    const auto c = GetParam();
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.in);
    layout.outputBuses.add (c.out);
    ASSERT_TRUE (instance->setBusesLayout (layout));

    const auto state = hostState (processorState (knownSpectrum (true, 5), 5, knownSpectrum (false, 3), 3,
                                                  auditionIndex, c.audition ? 1.0f : 0.0f));
    instance->setStateInformation (state.getData(), (int) state.getSize());
    instance->prepareToPlay (48000.0, 512);

    const int inputs = c.in.size();
    const int channels = std::max (inputs, c.out.size());
    juce::MidiBuffer midi;
    int block = 0;
    double changed = 0.0;

    // Auditioning: until the plug-in's worker has built the response and the
    // output differs from the input; dry: a fixed number of blocks.
    const auto playBlock = [&]
    {
        auto input = noise (512, (unsigned) (200 + block++));
        input.setSize (channels, 512, true, true);
        auto buffer = input;
        instance->processBlock (buffer, midi);

        for (int i = 0; i < 512; ++i)
        {
            for (int channel = inputs; channel < channels; ++channel)
                if (buffer.getSample (channel, i) != buffer.getSample (0, i))
                    return false;

            changed = std::max (changed, (double) std::abs (buffer.getSample (0, i) - input.getSample (0, i)));
        }

        return true;
    };

    if (c.audition)
    {
        bool sameChannels = true;
        EXPECT_TRUE (waitUntil ([&] { return ! (sameChannels = playBlock()) || changed > 0.05; }));
        ASSERT_TRUE (sameChannels) << "block " << block;
        EXPECT_GT (changed, 0.05) << "the response plays";
    }

    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (playBlock()) << "block " << block;

    if (! c.audition)
    {
        EXPECT_EQ (changed, 0.0);
    }

    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (
    Table, Vst3HostLayouts,
    ::testing::Values (HostedLayout { "MonoToMonoDry", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), false },
                       HostedLayout { "MonoToStereoDry", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
                       HostedLayout { "MonoToStereoAuditioning", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
                       HostedLayout { "StereoToStereoAuditioning", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
