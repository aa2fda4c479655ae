/*
 * Tests the plug-in processor as a host sees it: its identity, programs, the twelve float
 * parameters, accepted bus layouts, how prepareToPlay adopts host sample rates, how the parameter
 * listener forwards values to the engine and marks read-outs due, and what processBlock plays.
 * Read-outs due are a bit mask returned by takePendingReadouts, which also clears it. Tests
 * therefore take the mask once before the call under test and again after it. Audio tests use
 * makeMatchingProcessor for an engine with an audible response. Allocation checks wrap only
 * audio-thread calls in alloccount::ScopedCounting.
 */
#include "AllocationCounter.h"
#include "DunmarrowAudioProcessor.h"
#include "ParameterTable.h"
#include "ParameterText.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <thread>

namespace
{
using Set = juce::AudioChannelSet;

// A parameter that is not an AudioParameterFloat is recorded as a test failure by the EXPECT
// below.
juce::AudioParameterFloat& floatParameter (DunmarrowAudioProcessor& p, int index)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (p.getParameters()[index]);
    EXPECT_NE (parameter, nullptr);
    return *parameter;
}

juce::AudioProcessorParameter& parameterOf (DunmarrowAudioProcessor& p, int index)
{
    return *p.getParameters()[index];
}

// No MIDI in or out, no tail or latency, an editor, no bypass parameter, and one input and one
// output bus, both stereo and enabled by default.
TEST (Processor, IdentityAsTheHostSeesIt)
{
    DunmarrowAudioProcessor p;

    EXPECT_EQ (p.getName(), "Corvalume");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBypassParameter(), nullptr);

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), Set::stereo());
    EXPECT_TRUE (p.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (p.getBus (false, 0)->isEnabledByDefault());
}

TEST (Processor, OneProgramThatNothingChanges)
{
    DunmarrowAudioProcessor p;

    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    // Out-of-range indices (-1, 1000) and valid ones alike must leave program 0 current and its
    // name "Default".
    for (int index : { -1, 0, 1, 7, 1000 })
    {
        p.setCurrentProgram (index);
        p.changeProgramName (index, "Renamed");
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getProgramName (index), "Default");
    }
}

TEST (Processor, TwelveParametersInIndexOrder)
{
    DunmarrowAudioProcessor p;
    const auto& parameters = p.getParameters();
    ASSERT_EQ (parameters.size(), ParameterIndex::count);

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        SCOPED_TRACE (parameterIDs[(size_t) i]);
        auto& parameter = floatParameter (p, i);

        EXPECT_EQ (parameter.getParameterIndex(), i);
        EXPECT_EQ (parameter.getParameterID(), parameterIDs[(size_t) i]);
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_EQ (parameter.getName (100), parameterNames[(size_t) i]);
        EXPECT_EQ (parameter.getLabel(), "");
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_FALSE (parameter.isMetaParameter());
        EXPECT_EQ (parameter.getCategory(), juce::AudioProcessorParameter::genericParameter);
        // Default and current value are read through the base class, in the normalised 0..1 form
        // the host sees.
        EXPECT_FLOAT_EQ (parameterOf (p, i).getDefaultValue(), parameterDefaults[(size_t) i]);
        EXPECT_FLOAT_EQ (parameterOf (p, i).getValue(), parameterDefaults[(size_t) i]);
        EXPECT_EQ (parameter.range.start, 0.0f);
        EXPECT_EQ (parameter.range.end, 1.0f);
        // A linear 0..1 range on a 0.0001 step. Values set later snap to this grid, which is why
        // later tests compare with getValue rather than the value sent.
        EXPECT_EQ (parameter.range.interval, 0.0001f);
        EXPECT_EQ (parameter.range.skew, 1.0f);

        // The engine took every default over at construction.
        EXPECT_FLOAT_EQ (p.engine.getNormalisedParameter (i), parameterDefaults[(size_t) i]);
    }

    // The defaults' texts as the host shows them.
    const char* defaultTexts[] = { "0%",    "Disabled", "Disabled", "100%",  "8192",     "48000",
                                   "Unity", "Stereo",   "0.0dB",    "0.0dB", "Disabled", "Disabled" };

    // Each default's host text, in index order as listed above.
    for (int i = 0; i < ParameterIndex::count; ++i)
        EXPECT_EQ (parameters[i]->getCurrentValueAsText(), defaultTexts[i]) << parameterIDs[(size_t) i];

    // The engine's rate before any prepareToPlay.
    EXPECT_EQ (p.engine.getSampleRate(), 48000);
}

struct LayoutCase
{
    Set in;
    Set out;
    bool accepted;
};

TEST (Processor, BusLayouts)
{
    DunmarrowAudioProcessor p;

    // Only mono to mono, mono to stereo and stereo to stereo are accepted. A disabled side, more
    // than two channels, or fewer output than input channels is rejected.
    const LayoutCase cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::mono(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
        // The checking entry point must agree with isBusesLayoutSupported for every case.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted);
    }

    // A layout without any bus at all.
    EXPECT_FALSE (p.isBusesLayoutSupported (juce::AudioProcessor::BusesLayout()));
}

//==============================================================================
struct RateCase
{
    // Host rate handed to prepareToPlay.
    double rate;
    int engineRate;            // after the call
    float sampleRateParameter; // after the call; the value before is 0.6
    // Whether the sample-rate read-out bit is set by the call.
    bool readoutDue;
};

// Describes a case in failure messages.
void PrintTo (const RateCase& c, std::ostream* os)
{
    *os << "host " << c.rate << " Hz -> engine " << c.engineRate << " Hz, choice " << c.sampleRateParameter
        << (c.readoutDue ? ", read-out due" : ", no read-out");
}

class PrepareToPlay : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (PrepareToPlay, FromAFreshInstance)
{
    const auto& c = GetParam();
    DunmarrowAudioProcessor p;
    auto& choice = parameterOf (p, ParameterIndex::sampleRate);
    // 0.6 marks the choice, so the table can tell a parameter left alone from one the call reset.
    choice.setValueNotifyingHost (0.6f);
    // Clears the mask, including any bit the line above set, so the check below sees only what
    // prepareToPlay marked.
    p.takePendingReadouts();

    p.prepareToPlay (c.rate, 512);

    EXPECT_EQ (p.engine.getSampleRate(), c.engineRate);
    EXPECT_FLOAT_EQ (choice.getValue(), c.sampleRateParameter);
    // The listener passed the new choice on to the engine.
    EXPECT_FLOAT_EQ (p.engine.getNormalisedParameter (ParameterIndex::sampleRate), c.sampleRateParameter);
    EXPECT_EQ ((p.takePendingReadouts() & DunmarrowAudioProcessor::sampleRateReadoutBit) != 0, c.readoutDue);
}

// Accepted rates run from 1000 to 768000 inclusive, with any fraction dropped (44100.5 runs as
// 44100). A rate that matches an export choice sets that choice's value; any other accepted rate
// sets 0.0.
const RateCase rateCases[] = {
    { 48000.0, 48000, 0.6f, false }, // the engine's own rate: nothing happens
    { 44100.0, 44100, 0.0f, true },
    { 88200.0, 88200, 0.73f, true },
    { 96000.0, 96000, 1.0f, true },
    { 192000.0, 192000, 0.0f, true }, // no such export choice: 44100
    { 22050.0, 22050, 0.0f, true },
    { 44100.5, 44100, 0.0f, true },
    { 1000.0, 1000, 0.0f, true },
    { 768000.0, 768000, 0.0f, true },
    // Rates the engine cannot work at change nothing at all.
    { 0.0, 48000, 0.6f, false },
    { -1.0, 48000, 0.6f, false },
    { -48000.0, 48000, 0.6f, false },
    { 999.0, 48000, 0.6f, false },
    { 768001.0, 48000, 0.6f, false },
    { 1e12, 48000, 0.6f, false },
    { std::numeric_limits<double>::quiet_NaN(), 48000, 0.6f, false },
    { std::numeric_limits<double>::infinity(), 48000, 0.6f, false },
};

INSTANTIATE_TEST_SUITE_P (Table, PrepareToPlay, ::testing::ValuesIn (rateCases));

// prepareToPlay acts only when the whole-number rate changes; the same rate a second time keeps
// the user's choice and marks no read-out.
TEST (PrepareToPlaySequence, SameWholeRateTwiceRunsOnce)
{
    DunmarrowAudioProcessor p;
    auto& choice = parameterOf (p, ParameterIndex::sampleRate);

    p.prepareToPlay (44100.0, 512);
    EXPECT_FLOAT_EQ (choice.getValue(), 0.0f);

    // The user picks another export rate; the same host rate leaves it alone.
    choice.setValueNotifyingHost (0.8f);
    p.takePendingReadouts();
    // A different block size alone does not count as a change.
    p.prepareToPlay (44100.0, 256);
    EXPECT_FLOAT_EQ (choice.getValue(), 0.8f);
    EXPECT_EQ (p.takePendingReadouts() & DunmarrowAudioProcessor::sampleRateReadoutBit, 0u);

    // Back to 48000: taken over again, with its own choice.
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.engine.getSampleRate(), 48000);
    EXPECT_FLOAT_EQ (choice.getValue(), 0.48f);
    // The read-out follows the host rate, here back to 48000.
    EXPECT_EQ (p.getSampleRateReadoutText(), "48.0KHz");
}

// 44100.5 runs as 44100, yet each call with it re-runs: the choice returns to 0.0 and the read-out
// is marked again.
TEST (PrepareToPlaySequence, RateWithAFractionRunsEveryTime)
{
    DunmarrowAudioProcessor p;
    auto& choice = parameterOf (p, ParameterIndex::sampleRate);

    p.prepareToPlay (44100.5, 512);
    EXPECT_EQ (p.engine.getSampleRate(), 44100);
    EXPECT_EQ (p.getSampleRateReadoutText(), "44.1KHz");

    choice.setValueNotifyingHost (0.8f);
    p.takePendingReadouts();
    p.prepareToPlay (44100.5, 512);
    EXPECT_EQ (p.engine.getSampleRate(), 44100);
    EXPECT_FLOAT_EQ (choice.getValue(), 0.0f);
    EXPECT_NE (p.takePendingReadouts() & DunmarrowAudioProcessor::sampleRateReadoutBit, 0u);
}

TEST (PrepareToPlaySequence, ReadoutTextOfTheHostRate)
{
    DunmarrowAudioProcessor p;
    // The text before any prepareToPlay shows the engine's default rate.
    EXPECT_EQ (p.getSampleRateReadoutText(), "48.0KHz");

    // Each host rate appears in kHz with one decimal.
    for (auto [rate, text] : { std::pair { 44100.0, "44.1KHz" },
                               { 96000.0, "96.0KHz" },
                               { 88200.0, "88.2KHz" },
                               { 22050.0, "22.0KHz" } /* 22.05 is 22.0499992 in float */,
                               { 192000.0, "192.0KHz" } })
    {
        p.prepareToPlay (rate, 512);
        EXPECT_EQ (p.getSampleRateReadoutText(), text);
    }
}

//==============================================================================
TEST (ParameterListener, ForwardsToTheEngineAndMarksReadouts)
{
    DunmarrowAudioProcessor p;
    // Drops whatever construction marked, so each iteration's mask holds only that parameter's
    // bit.
    p.takePendingReadouts();

    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        SCOPED_TRACE (parameterIDs[(size_t) i]);
        auto& parameter = parameterOf (p, i);
        // 0.1234 + 0.05·i gives each index its own value, and it stays inside 0..1 up to i = 11,
        // where it is 0.6734.
        const float value = 0.1234f + 0.05f * (float) i;
        parameter.setValueNotifyingHost (value);

        // Compared with getValue, since the parameter snaps the sent value to its 0.0001 grid
        // before the listener sees it.
        EXPECT_FLOAT_EQ (p.engine.getNormalisedParameter (i), parameter.getValue());

        const auto due = p.takePendingReadouts();

        // Indices 0 to sampleRate have value read-outs, one bit each: index 2 sets 0x4.
        if (i <= ParameterIndex::sampleRate)
        {
            EXPECT_EQ (due, 1u << i);
            // The read-out text must match the shared text conversion for the held value.
            EXPECT_EQ (p.getValueReadoutText (i), parameterValueToText (parameter.getValue(), i));
        }
        else
        {
            EXPECT_EQ (due, 0u); // switches and gains have no read-out
        }
    }

    // Every mark was taken inside the loop, and a parameter without a read-out leaves its text
    // empty.
    EXPECT_EQ (p.takePendingReadouts(), 0u);
    EXPECT_TRUE (p.getValueReadoutText (ParameterIndex::outputLevel).isEmpty());
}

TEST (ParameterListener, ResendMarksAllSixReadoutsAndRestoresTheEngine)
{
    DunmarrowAudioProcessor p;
    parameterOf (p, ParameterIndex::amount).setValueNotifyingHost (0.25f);
    // Writes the engine directly, bypassing the parameter, so the engine now disagrees with the
    // held 0.25.
    p.engine.setNormalisedParameter (ParameterIndex::amount, 0.9);
    p.takePendingReadouts();

    p.resendAllParameterValues();

    // 0x3f is bits 0 to 5, one per read-out.
    EXPECT_EQ (p.takePendingReadouts(), 0x3fu);
    EXPECT_FLOAT_EQ (p.engine.getNormalisedParameter (ParameterIndex::amount), 0.25f);
    EXPECT_EQ (p.getValueReadoutText (ParameterIndex::amount), "25%");
}

// Two threads change one parameter at once: writer A stores a, writer B stores
// b and its call reaches the engine, then A's call arrives late with a. The
// engine must end up with what the parameter holds.
TEST (ParameterListener, ALateCallForAnOlderValueLeavesTheEngineWithTheHeldValue)
{
    // earlier is stored first and later second; the listener then hears later before earlier.
    const struct
    {
        int index;
        float earlier, later;
    } cases[] = { { ParameterIndex::irLength, 0.1f, 0.9f },
                  { ParameterIndex::audition, 1.0f, 0.0f },
                  { ParameterIndex::gainTarget, 0.25f, 0.75f },
                  { ParameterIndex::live, 0.0f, 1.0f } };

    DunmarrowAudioProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        auto& parameter = parameterOf (p, c.index);
        parameter.setValue (c.earlier);               // A stores
        parameter.setValue (c.later);                 // B stores
        p.parameterValueChanged (c.index, c.later);   // B's call
        p.parameterValueChanged (c.index, c.earlier); // A's call, late

        // The late call must not win, so the listener cannot simply store the value it is passed.
        EXPECT_FLOAT_EQ (p.engine.getNormalisedParameter (c.index), c.later);
    }

    // The end state through the engine's own accessors: irLength 0.9 gives 8192, audition 0.0 is
    // off, and live 1.0 is on.
    EXPECT_EQ (p.engine.getIrLength(), 8192);
    EXPECT_FALSE (p.engine.isAuditionOn());
    EXPECT_NEAR (p.engine.getGain (SpectrumSide::target), std::pow (10.0f, 1.5f), 1e-3f); // +30 dB
    EXPECT_TRUE (p.engine.isLiveSpectrumOn());
}

// Hosts automate on the audio thread: the listener may neither allocate nor
// free there, and neither may processBlock.
TEST (ParameterListener, AllocatesNothingOnAnAudioThread)
{
    DunmarrowAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    auto& audition = parameterOf (p, ParameterIndex::audition);
    auto& gain = parameterOf (p, ParameterIndex::gainTarget);

    // -1 stays if the thread never reads the counters, which fails both checks below.
    std::int64_t allocations = -1, deallocations = -1;

    std::thread audioThread (
        [&]
        {
            alloccount::reset();
            {
                alloccount::ScopedCounting counting;

                // Fifty rounds of automation between blocks, with audition toggling on and off
                // each time.
                for (int i = 0; i < 50; ++i)
                {
                    gain.setValueNotifyingHost ((float) i / 50.0f);
                    audition.setValueNotifyingHost ((i % 2) == 0 ? 1.0f : 0.0f);
                    // A direct listener call, as a host notifying from the audio thread.
                    p.parameterValueChanged (ParameterIndex::live, 0.0f);
                    p.processBlock (buffer, midi);
                }
            }
            allocations = alloccount::allocations();
            deallocations = alloccount::deallocations();
        });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (deallocations, 0);
}

//==============================================================================
juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed)
{
    // Seeded uniform noise in -0.5..0.5. The same seed gives the same buffer, so a copy kept as
    // the input can be compared sample for sample.
    juce::AudioBuffer<float> buffer (channels, samples);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-0.5f, 0.5f);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, value (random));

    return buffer;
}

TEST (ProcessBlock, AudioPassesUnchangedByDefault)
{
    DunmarrowAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    // A note event at sample 3 whose survival is checked after the loop.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    for (int block = 0; block < 20; ++block)
    {
        const auto input = noise (2, 512, (unsigned) block);
        auto buffer = input;
        p.processBlock (buffer, midi);

        // Bit-exact: the default settings must not touch a single sample.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
    }

    EXPECT_EQ (midi.getNumEvents(), 1); // MIDI is left alone
}

// A processor whose engine has a clearly audible live response (a bump
// against a flat source), rebuilt before it returns.
std::unique_ptr<DunmarrowAudioProcessor> makeMatchingProcessor (const juce::AudioChannelSet& in,
                                                                const juce::AudioChannelSet& out)
{
    auto p = std::make_unique<DunmarrowAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    // The layout must be accepted for the test to mean anything.
    EXPECT_TRUE (p->setBusesLayout (layout));
    p->prepareToPlay (48000.0, 512);

    std::vector<float> target (8192), source (8192, 1.0f);
    // A bump peaking at k = 399: there ln(400 / 400) = 0 gives 1 + 2 = 3, while at k = 3999, ln 10
    // squared is 5.3, giving about 1.01.
    for (int k = 0; k < 8192; ++k)
        target[(size_t) k] = 1.0f + 2.0f * std::exp (-std::pow (std::log ((k + 1.0f) / 400.0f), 2.0f));
    p->engine.setTargetSpectrum (target);
    p->engine.setSourceSpectrum (source);
    // Waits for the engine to finish the rebuild the two spectra requested, so the response is
    // installed before any audio runs.
    EXPECT_TRUE (waitUntil ([&] { return ! p->engine.isRebuildPending(); }));
    EXPECT_EQ (p->engine.getLiveImpulseResponse().size(), 8192u);
    return p;
}

struct PlayedLayout
{
    const char* name;
    juce::AudioChannelSet in, out;
    bool audition;
};

void PrintTo (const PlayedLayout& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessBlockLayouts : public ::testing::TestWithParam<PlayedLayout>
{
};

// Output channels without an input channel carry the first channel, processed
// like it; what the host left in them is neither heard nor analysed.
TEST_P (ProcessBlockLayouts, EveryOutputChannelPlaysItsInput)
{
    const auto c = GetParam();
    auto p = makeMatchingProcessor (c.in, c.out);
    floatParameter (*p, ParameterIndex::audition).setValueNotifyingHost (c.audition ? 1.0f : 0.0f);

    const int inputs = c.in.size();
    // The buffer holds every input and every output channel; for mono to stereo that is 2.
    const int channels = std::max (inputs, c.out.size());
    juce::MidiBuffer midi;
    double changed = 0.0;

    for (int block = 0; block < 8; ++block)
    {
        // Noise goes into all channels, output-only ones included, so anything left there differs
        // from channel 0 unless it is overwritten.
        const auto input = noise (channels, 512, (unsigned) (100 + block));
        auto buffer = input;
        p->processBlock (buffer, midi);

        for (int i = 0; i < 512; ++i)
        {
            // Bit-equal to channel 0 after processing, so the extra channels get exactly the same
            // processing.
            for (int channel = inputs; channel < channels; ++channel)
                ASSERT_EQ (buffer.getSample (channel, i), buffer.getSample (0, i)) << "channel " << channel;

            // Largest change to channel 0 over all blocks, which separates the auditioned response
            // from dry passthrough.
            changed = std::max (changed, (double) std::abs (buffer.getSample (0, i) - input.getSample (0, i)));
        }
    }

    if (c.audition)
        EXPECT_GT (changed, 0.05) << "auditioning plays the response";
    else
        EXPECT_EQ (changed, 0.0) << "dry audio passes unchanged";
}

INSTANTIATE_TEST_SUITE_P (
    Table, ProcessBlockLayouts,
    ::testing::Values (PlayedLayout { "MonoToMonoDry", Set::mono(), Set::mono(), false },
                       PlayedLayout { "MonoToMonoAuditioning", Set::mono(), Set::mono(), true },
                       PlayedLayout { "MonoToStereoDry", Set::mono(), Set::stereo(), false },
                       PlayedLayout { "MonoToStereoAuditioning", Set::mono(), Set::stereo(), true },
                       PlayedLayout { "StereoToStereoDry", Set::stereo(), Set::stereo(), false },
                       PlayedLayout { "StereoToStereoAuditioning", Set::stereo(), Set::stereo(), true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Ways a host pauses processing; after each, auditioning resumes from silence.
struct PauseCase
{
    const char* name;
    std::function<void (DunmarrowAudioProcessor&)> pause;
};

void PrintTo (const PauseCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessingResumes : public ::testing::TestWithParam<PauseCase>
{
};

TEST_P (ProcessingResumes, WithoutTheAudioHeardBeforeThePause)
{
    auto p = makeMatchingProcessor (Set::stereo(), Set::stereo());
    floatParameter (*p, ParameterIndex::audition).setValueNotifyingHost (1.0f);
    juce::MidiBuffer midi;

    // Eight blocks of auditioned noise fill the convolver's history before the pause.
    for (int block = 0; block < 8; ++block)
    {
        auto buffer = noise (2, 512, (unsigned) block);
        p->processBlock (buffer, midi);
    }

    GetParam().pause (*p);

    // Longer than the response: nothing but silence may come out.
    for (int block = 0; block < 20; ++block)
    {
        // 20 × 512 = 10240 samples, beyond the 8192-sample live response, so any remnant from
        // before the pause would show.
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        p->processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (c, i), 0.0f) << "block " << block << " channel " << c;
    }
}

// Three pauses: release and prepare at an unchanged rate, reset, and one block the host processes
// as bypassed.
INSTANTIATE_TEST_SUITE_P (Table, ProcessingResumes,
                          ::testing::Values (PauseCase { "ReleaseAndPrepareAtTheSameRate",
                                                         [] (DunmarrowAudioProcessor& p)
                                                         {
                                                             p.releaseResources();
                                                             p.prepareToPlay (48000.0, 512);
                                                         } },
                                             PauseCase { "Reset", [] (DunmarrowAudioProcessor& p) { p.reset(); } },
                                             PauseCase { "BlocksBypassedByTheHost",
                                                         [] (DunmarrowAudioProcessor& p)
                                                         {
                                                             juce::MidiBuffer midi;
                                                             auto buffer = noise (2, 512, 77);
                                                             const auto input = buffer;
                                                             p.processBlockBypassed (buffer, midi);
                                                             // A bypassed block comes back dry.
                                                             EXPECT_EQ (buffer.getSample (0, 100),
                                                                        input.getSample (0, 100)); // dry
                                                         } }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
