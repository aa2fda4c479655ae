// Writes the seed inputs of the state fuzzer's corpus into the folder given
// as the only argument: whole states as the processor saves them, and small
// hand-made ones that reach the parser's other paths quickly.
#include "DunmarrowAudioProcessor.h"
#include "ParameterMapping.h"
#include "TemporaryHome.h"

#include <cstdio>
#include <vector>

namespace
{
void write (const juce::File& folder, const char* name, const juce::MemoryBlock& bytes)
{
    // Overwrites any file of that name in the folder.
    folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

juce::MemoryBlock framed (const juce::String& xml)
{
    juce::MemoryBlock bytes;

    // Text that does not parse leaves the block empty, and that seed is written as an empty file.
    if (auto element = juce::parseXML (xml))
        juce::AudioProcessor::copyXmlToBinary (*element, bytes);

    return bytes;
}

juce::String params (const char* smoothValue)
{
    // Only Smooth varies, so each seed can carry its own value, including out-of-range and
    // non-numeric ones.
    return juce::String ("<PARAM id=\"Smooth\" value=\"") + smoothValue
           + "\"/>"
             "<PARAM id=\"Lows\" value=\"0.25\"/><PARAM id=\"Highs\" value=\"0.75\"/>"
             "<PARAM id=\"Amount\" value=\"0.5\"/><PARAM id=\"IrLength\" value=\"1.0\"/>"
             "<PARAM id=\"Samplerate\" value=\"0.35\"/><PARAM id=\"OutputLevel\" value=\"0.0\"/>"
             "<PARAM id=\"StereoIn\" value=\"1.0\"/><PARAM id=\"GainTarget\" value=\"0.5\"/>"
             "<PARAM id=\"GainSource\" value=\"0.5\"/><PARAM id=\"Audition\" value=\"0.0\"/>"
             "<PARAM id=\"Live\" value=\"0.0\"/>";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }

    // The processor writes its settings file; never into the real user's folders.
    const TemporaryHome home;

    // Stops with 1 before any processor exists when no temporary home was made.
    if (home.getFolder() == juce::File())
        return 1;

    // A relative argument is taken from the current working directory.
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();
    {
        // Declared first, so it is destroyed last; the closing brace ends the processors before
        // the runtime they were built under.
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        juce::MemoryBlock bytes;

        DunmarrowAudioProcessor fresh;
        fresh.getStateInformation (bytes);
        write (folder, "fresh-instance", bytes);

        DunmarrowAudioProcessor filled;
        std::vector<float> sum (SpectrumMatchEngine::fftSize);

        // Values from 0 to 0.96 in steps of 0.01, repeating every 97 bins, so the sums are not all
        // one value.
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] = (float) (i % 97) * 0.01f;

        // The two sides get different counts, so a save carries distinct counts.
        filled.engine.restoreSpectrumSum (SpectrumSide::target, sum.data(), 12);
        filled.engine.restoreSpectrumSum (SpectrumSide::source, sum.data(), 3);

        // Every parameter is set through the host path, so the saved tree holds non-default
        // values.
        for (int i = 0; i < ParameterIndex::count; ++i)
            filled.getParameters()[i]->setValueNotifyingHost (0.37f);

        filled.getStateInformation (bytes);
        write (folder, "filled-instance", bytes);

        // Short blobs in both spectrum elements, far fewer bytes than a full sum; only the target
        // element carries a count attribute.
        const juce::String spectra =
            "<TargetFrequencyResponse blocksProcessed=\"4\">AAAAAAAAgD8=</TargetFrequencyResponse>"
            "<SourceFrequencyResponse>AAAA</SourceFrequencyResponse>";
        write (folder, "parameters-only", framed ("<Corvalume>" + params ("0.1") + "</Corvalume>"));
        write (folder, "short-spectra", framed ("<Corvalume>" + params ("0.2") + spectra + "</Corvalume>"));
        // A root name with different case, and a Smooth of 1.5, outside 0 to 1.
        write (folder, "lower-case-root", framed ("<corvalume>" + params ("1.5") + "</corvalume>"));
        write (folder, "other-root", framed ("<Other>" + params ("0.3") + spectra + "</Other>"));
        // "nan" as a parameter value.
        write (folder, "nan-value", framed ("<Corvalume>" + params ("nan") + "</Corvalume>"));
        // Each spectrum element appears twice under the root.
        write (folder, "repeated-spectra",
               framed ("<Corvalume>" + params ("0.4") + spectra + spectra + "</Corvalume>"));
    }

    return 0;
}
