// Drives the built Corvalume.vst3 through JUCE's VST3 hosting, as a host
// application would: identity, parameters, bus layouts, audio, state,
// auditioning with the impulse response built from restored spectra, and the
// editor in a window of the host.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "MessagePump.h"
#include "SpectrumMatchEngine.h"
#include "WaitUntil.h"
#include "X11Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <thread>

namespace
{
const char* const expectedNames[] = { "Smooth",      "Lows",        "Highs",        "Amount",
                                      "IR Length",   "Samplerate",  "Output Level", "Stereo In",
                                      "Gain Target", "Gain Source", "Audition",     "Live FFT" };
const char* const expectedIDs[] = { "Smooth",      "Lows",     "Highs",      "Amount",     "IrLength", "Samplerate",
                                    "OutputLevel", "StereoIn", "GainTarget", "GainSource", "Audition", "Live" };
const char* const expectedDefaultTexts[] = { "0%",    "Disabled", "Disabled", "100%",  "8192",     "48000",
                                             "Unity", "Stereo",   "0.0dB",    "0.0dB", "Disabled", "Disabled" };
const float expectedDefaults[] = { 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.35f, 0.0f, 1.0f, 0.5f, 0.5f, 0.0f, 0.0f };
constexpr int sampleRateIndex = 5;
constexpr int auditionIndex = 10;
constexpr int bins = SpectrumMatchEngine::fftSize;

// Corvalume.vst3, the bundle around the built shared object.
juce::String bundlePath()
{
    return juce::File (CORVALUME_VST3_BINARY)
        .getParentDirectory()
        .getParentDirectory()
        .getParentDirectory()
        .getFullPathName();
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
juce::MemoryBlock processorState (const std::vector<float>& target, int targetCount, const std::vector<float>& source,
                                  int sourceCount, int changedIndex = -1, float changedValue = 0.0f)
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
                difference =
                    std::max (difference, (double) std::abs (output.getSample (c, i) - signal.getSample (c, i)));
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

    const auto state =
        hostState (processorState (knownSpectrum (true, 2), 2, knownSpectrum (false, 2), 2, sampleRateIndex, 1.0f));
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

void PrintTo (const HostedLayout& c, std::ostream* os)
{
    *os << c.name;
}

class Vst3HostLayouts : public ::testing::TestWithParam<HostedLayout>
{
};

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

INSTANTIATE_TEST_SUITE_P (Table, Vst3HostLayouts,
                          ::testing::Values (HostedLayout { "MonoToMonoDry", juce::AudioChannelSet::mono(),
                                                            juce::AudioChannelSet::mono(), false },
                                             HostedLayout { "MonoToStereoDry", juce::AudioChannelSet::mono(),
                                                            juce::AudioChannelSet::stereo(), false },
                                             HostedLayout { "MonoToStereoAuditioning", juce::AudioChannelSet::mono(),
                                                            juce::AudioChannelSet::stereo(), true },
                                             HostedLayout { "StereoToStereoAuditioning",
                                                            juce::AudioChannelSet::stereo(),
                                                            juce::AudioChannelSet::stereo(), true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace

//==============================================================================
// The editor through the module, in a window of the host on the X display.

namespace
{
// A host's audio thread: plays the same noise through the instance block
// after block and counts the blocks whose output differs from their input
// (none should, since the plug-in is not auditioning).
class HostAudioThread
{
public:
    explicit HostAudioThread (juce::AudioPluginInstance& instanceToPlay)
        : instance (instanceToPlay),
          input (noise (512, 31)),
          thread ([this] { run(); })
    {
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    // Waits until more blocks have played; false if the audio thread stalls.
    bool playsOn (int moreBlocks = 20)
    {
        const int target = blocks.load() + moreBlocks;
        return waitUntil ([&] { return blocks.load() >= target; }, 60.0);
    }

    int changedBlocks() const { return changed.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input, c, 0, 512);

            instance.processBlock (buffer, midi);

            bool same = true;
            for (int c = 0; c < 2; ++c)
                same = same
                       && std::memcmp (buffer.getReadPointer (c), input.getReadPointer (c), 512 * sizeof (float)) == 0;

            if (! same)
                ++changed;
            ++blocks;
        }
    }

    juce::AudioPluginInstance& instance;
    const juce::AudioBuffer<float> input;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 }, changed { 0 };
    std::thread thread;
};

// The host's editor for the plug-in on the desktop, and the plug-in's own
// window inside it.
class HostWindow
{
public:
    HostWindow (juce::AudioPluginInstance& instance, x11test::Connection& xConnection)
        : x (xConnection),
          editor (instance.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;

        sizeBeforeWindow = { editor->getWidth(), editor->getHeight() };
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~HostWindow()
    {
        editor.reset();
        pumpUntil ([] { return true; });
    }

    // The plug-in's window, once it is shown and has painted its header.
    unsigned long pluginWindow()
    {
        for (auto* child : editor->getChildren())
            if (auto* embedded = dynamic_cast<juce::XEmbedComponent*> (child))
                return x.firstChild (embedded->getHostWindowID());
        return 0;
    }

    bool waitUntilPainted()
    {
        return pumpUntil (
            [this]
            {
                const auto window = pluginWindow();
                return window != 0 && x.isViewable (window) && x.pixelAt (window, 400, 20) == 0xf0f0f0u;
            });
    }

    x11test::Connection& x;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Point<int> sizeBeforeWindow;
};

// Whether the capture button of the plug-in's window shows a capture ("<REC>"):
// its fill nearest to the colour of one of its states, hovered or not.
std::optional<bool> showsCapture (x11test::Connection& x, unsigned long window)
{
    const auto pixel = x.pixelAt (window, 32 + 10, 74 + 19);
    if (! pixel)
        return std::nullopt;

    const juce::Colour shown ((juce::uint8) (*pixel >> 16), (juce::uint8) (*pixel >> 8), (juce::uint8) *pixel);
    const juce::Colour off (53, 126, 194), on = off.brighter (0.1f);
    const struct
    {
        juce::Colour colour;
        bool capture;
    } states[] = { { off, false }, { off.brighter (0.15f), false }, { on, true }, { on.brighter (0.15f), true } };

    int best = 1000;
    bool capture = false;
    for (const auto& state : states)
    {
        const int distance = std::abs (shown.getRed() - state.colour.getRed())
                             + std::abs (shown.getGreen() - state.colour.getGreen())
                             + std::abs (shown.getBlue() - state.colour.getBlue());
        if (distance < best)
        {
            best = distance;
            capture = state.capture;
        }
    }

    if (best > 12)
        return std::nullopt;
    return capture;
}

int targetCountOf (juce::AudioPluginInstance& instance)
{
    const auto xml = processorXmlOf (instance);
    int count = -1;
    if (xml != nullptr)
        spectrumIn (*xml, "TargetFrequencyResponse", count);
    return count;
}

// The settings file that every new instance reads, with only a width.
void storeEditorWidth (int width)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                            .getChildFile ("Pellowick")
                            .getChildFile ("Corvalume");
    folder.createDirectory();
    folder.getChildFile ("Settings.json").replaceWithText ("{\n  \"PluginWidth\": " + juce::String (width) + "\n}");
}

// 1400 x 760 on a display whose width by 0.6 stays within that and whose
// user area holds it; elsewhere the width follows the display.
bool displayShowsBaseSize()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr && display->totalArea.getWidth() * 6 / 10 <= 1400
           && display->userArea.getWidth() * 9 / 10 >= 1400 && display->userArea.getHeight() * 9 / 10 >= 760;
}
} // namespace

TEST (Vst3HostEditor, OpensAtTheStoredOrDefaultSize)
{
    const x11test::Connection x;
    x.internWindowManagerAtoms();

    if (! displayShowsBaseSize())
        GTEST_SKIP() << "the sizes below are those of a 1920 x 1080 display";

    const struct
    {
        int stored;
        int width, height;
    } cases[] = { { -1, 1400, 760 }, { 1500, 1500, 814 }, { 1000, 1000, 542 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        storeEditorWidth (c.stored);
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
    }
}

// The editor in a window: it keeps its size when the host resizes its own
// window; closing and reopening it while the audio thread plays and a capture
// runs leaves the audio untouched and the capture going, and the reopened
// editor shows the capture so that one click ends it.
TEST (Vst3HostEditor, SurvivesAHostResizeAndReopensDuringACaptureWhileAudioPlays)
{
    x11test::Connection x;
    if (! x.isOpen())
        GTEST_SKIP() << "no X display";
    x.internWindowManagerAtoms();

    storeEditorWidth (1400);
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    HostAudioThread audio (*instance);

    {
        HostWindow window (*instance, x);
        ASSERT_NE (window.editor, nullptr);
        EXPECT_EQ (window.sizeBeforeWindow, juce::Point<int> (1400, 760));
        ASSERT_TRUE (window.waitUntilPainted()) << "the plug-in's window never showed";
        const auto plugin = window.pluginWindow();
        EXPECT_EQ (x.sizeOf (plugin).width, 1400);
        EXPECT_EQ (x.sizeOf (plugin).height, 760);

        // The plug-in is not resizable by the host: its window keeps its size
        // and goes on painting.
        window.editor->setSize (900, 500);
        ASSERT_TRUE (pumpUntil ([] { return true; }));
        window.editor->setSize (1400, 760);
        EXPECT_TRUE (window.waitUntilPainted());
        EXPECT_EQ (x.sizeOf (plugin).width, 1400);
        EXPECT_EQ (x.sizeOf (plugin).height, 760);

        // TARGET starts a capture of the noise that the audio thread plays.
        EXPECT_EQ (showsCapture (x, plugin), false);
        x.click (plugin, 32 + 70, 74 + 19);
        ASSERT_TRUE (pumpUntil ([&] { return showsCapture (x, plugin) == true; })) << "the click did not reach TARGET";
        ASSERT_TRUE (waitUntil ([&] { return targetCountOf (*instance) > 0; }, 60.0));
    }

    // Closed: audio and capture go on.
    const int countWhileClosed = targetCountOf (*instance);
    EXPECT_TRUE (audio.playsOn());
    EXPECT_TRUE (waitUntil ([&] { return targetCountOf (*instance) > countWhileClosed; }, 60.0));

    {
        HostWindow window (*instance, x);
        ASSERT_NE (window.editor, nullptr);
        ASSERT_TRUE (window.waitUntilPainted());
        const auto plugin = window.pluginWindow();
        EXPECT_TRUE (pumpUntil ([&] { return showsCapture (x, plugin).has_value(); }));
        EXPECT_EQ (showsCapture (x, plugin), true) << "the reopened editor shows <REC>";

        // One click stops the capture: no frame reaches the sum afterwards.
        x.click (plugin, 32 + 70, 74 + 19);
        ASSERT_TRUE (pumpUntil ([&] { return showsCapture (x, plugin) == false; }));
        const int stoppedAt = targetCountOf (*instance);
        EXPECT_TRUE (audio.playsOn (60)) << "more than a whole analysis frame";
        EXPECT_EQ (targetCountOf (*instance), stoppedAt);
    }

    EXPECT_TRUE (audio.playsOn());
    audio.stop();
    EXPECT_EQ (audio.changedBlocks(), 0) << "the audio passed unchanged throughout";

    // The processor is intact: its state holds the captured spectrum, and a
    // new editor opens on it.
    EXPECT_GT (targetCountOf (*instance), 0);
    std::unique_ptr<juce::AudioProcessorEditor> again (instance->createEditorIfNeeded());
    EXPECT_NE (again, nullptr);
    again.reset();
    instance->releaseResources();
}
