// Pass-through processor with the final buses; replaced by the full processor.
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Both buses are stereo by default, processBlock leaves the buffer as the host passed it, there is
// one fixed program, and no state is stored.
class PassThroughProcessor final : public juce::AudioProcessor
{
public:
    PassThroughProcessor()
        : AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Corvalume"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    // The framework's generic editor lists a processor's parameters; this class registers none.
    juce::AudioProcessorEditor* createEditor() override { return new juce::GenericAudioProcessorEditor (*this); }
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        const auto in = layouts.getMainInputChannels();
        const auto out = layouts.getMainOutputChannels();
        // Accepted layouts are mono to mono, mono to stereo and stereo to stereo; for example,
        // stereo in with mono out returns false, as does any layout with zero channels on either
        // side.
        return (in == 1 && (out == 1 || out == 2)) || (in == 2 && out == 2);
    }
};
} // namespace

// The framework's plug-in client calls this for each new instance, and the caller takes ownership
// of the returned pointer.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PassThroughProcessor();
}
