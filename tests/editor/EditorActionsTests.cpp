// The user's actions driven on an editor: capture, clear, swap and the view
// mode by clicks, and the file actions through the side menus and EXPORT up
// to the dialog, which the test answers with a file of its choosing.

#include "EditorTestSupport.h"
#include "FileTestSupport.h"
#include "SpectrumFiles.h"
#include "WaitUntil.h"

#include <cmath>
#include <sys/stat.h>

using namespace editortest;

namespace
{
// Fills all 8192 bins with start + step * i, so each bin holds a different value unless step is 0.
// For example, rampValues (1.0f, 0.001f) runs from 1.0 up to 1.0 + 0.001 * 8191 = 9.191, which
// lets a swapped or cleared side be told apart bin by bin.
std::vector<float> rampValues (float start, float step)
{
    std::vector<float> values (8192);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = start + step * (float) i;
    return values;
}

// Bins 0 to 8191 of a side's sum, and its count.
struct SideContent
{
    std::vector<float> sum;
    int count = 0;
};

// Gives copySpectrumSum a buffer of fftSize floats, keeps its return value as the count, and then
// cuts the sum to its first 8192 bins so that it compares equal with a rampValues vector.
SideContent sideOf (SpectrumMatchEngine& engine, SpectrumSide side)
{
    SideContent content;
    content.sum.resize (SpectrumMatchEngine::fftSize);
    content.count = engine.copySpectrumSum (side, content.sum.data());
    content.sum.resize (8192);
    return content;
}

// The settings file as written on disk; tests compare its text before and after an action to tell
// whether the settings were saved.
juce::File settingsFile()
{
    return juce::File (PluginSettings::getSettingsFolder()).getChildFile ("Settings.json");
}

// Changes a parameter inside a begin/end gesture, the way a host does. The value is normalized to
// 0..1, and the editor's controls show it only after their next tick.
void setThroughHost (juce::AudioProcessorParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

// A processor with its editor, the desktop answered by the test, and a
// scratch folder for the files the dialogs choose.
struct EditorActions : public testing::Test
{
    // Points both save paths at the scratch folder and saves them. Every dialog's initial folder
    // can then be compared with it, and the settings file has a known state before any test acts.
    EditorActions()
    {
        pluginSettings().setSpectrumSavePath (folder.get().getFullPathName());
        pluginSettings().setIrSavePath (folder.get().getFullPathName());
        pluginSettings().save();
    }

    // Opens the side's context menu and chooses the item.
    void chooseFromSideMenu (SpectrumSide side, int item)
    {
        // A right-button press on the side's capture button opens its menu, which the recorder
        // catches instead of showing. Clearing first makes the size check see only this menu. A
        // failed ASSERT returns from this helper only, not from the test.
        auto& button = side == SpectrumSide::target ? ed.ui().targetButton() : ed.ui().sourceButton();
        const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        desktop.menus.clear();
        ed.editor->mouseDown (mouseEventFor (button, right));
        ASSERT_EQ (desktop.menus.size(), 1u);
        desktop.menus[0].answer (item);
    }

    // The one dialog the last action opened, answered with the file.
    void answerDialog (const juce::File& chosen)
    {
        ASSERT_EQ (desktop.dialogs.size(), 1u);
        // The callback is copied before the list is cleared because clearing destroys the recorded
        // dialog. Clearing before answering leaves the list holding only a dialog that the answer
        // itself opens.
        auto answer = desktop.dialogs[0].answer;
        desktop.dialogs.clear();
        answer (chosen);
    }

    // The titles of the recorded message boxes in the order they were opened, so one comparison
    // checks both which boxes appeared and their order.
    std::vector<juce::String> boxTitles() const
    {
        std::vector<juce::String> titles;
        for (const auto& box : desktop.boxes)
            titles.push_back (box.request.title);
        return titles;
    }

    // Members are built in this order and destroyed in reverse. The recorder therefore exists
    // before the editor opens anything, and the editor goes before the folder and the recorder.
    DesktopRecorder desktop;
    ScratchFolder folder;
    EditorOnProcessor ed;
};

// A file "bad.spectrum" in the folder with the bytes, or no file when it
// could not be written.
juce::File spectrumFileWith (const juce::File& folder, const std::string& bytes)
{
    // The name is fixed, so each malformed case overwrites the same file. An empty File on a
    // failed write lets the caller's ASSERT_NE stop the case.
    const auto file = folder.getChildFile ("bad.spectrum");
    return writeBytes (file, bytes) ? file : juce::File();
}

// The samples as a 32-bit float WAV file at 48 kHz, by the framework's writer.
bool writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& samples)
{
    // Writes 32-bit samples at 48000 Hz with as many channels as the buffer holds. The result is
    // false if no writer could be made or if the samples could not be written.
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (
        new juce::FileOutputStream (file), 48000.0, (unsigned int) samples.getNumChannels(), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
}
} // namespace

//==============================================================================
TEST_F (EditorActions, CaptureButtonsStartAndStopAndSwitchAuditionAndLiveOff)
{
    auto& ui = ed.ui();
    auto& engine = ed.engine();
    auto& audition = ed.parameter (ParameterIndex::audition);
    auto& live = ed.parameter (ParameterIndex::live);

    // Turns audition and live on through the host and ticks so both buttons show it, then switches
    // the plot to the impulse response. A capture must undo all three.
    setThroughHost (audition, 1.0f);
    setThroughHost (live, 1.0f);
    ui.tick();
    ASSERT_TRUE (ui.auditionButton().getToggleState());
    ASSERT_TRUE (ui.liveButton().getToggleState());
    click (ui.viewModeButton());
    ASSERT_TRUE (ui.plot().isShowingImpulseResponse());

    // Starting a capture sets both parameters to 0 at once, while the buttons still show them on
    // until the tick below.
    click (ui.targetButton());
    EXPECT_TRUE (engine.isCapturing (SpectrumSide::target));
    EXPECT_FALSE (engine.isCapturing (SpectrumSide::source));
    EXPECT_EQ (audition.getValue(), 0.0f);
    EXPECT_EQ (live.getValue(), 0.0f);
    ui.tick();
    EXPECT_FALSE (ui.auditionButton().getToggleState()) << "the attachment follows the host at the next tick";
    EXPECT_FALSE (ui.liveButton().getToggleState());
    EXPECT_FALSE (ui.auditionButton().isEnabled());
    EXPECT_FALSE (ui.liveButton().isEnabled());
    EXPECT_FALSE (ui.plot().isShowingImpulseResponse()) << "a capture shows the spectra";
    EXPECT_FALSE (ui.viewModeButton().getToggleState());
    EXPECT_TRUE (ui.plot().needsRepaint());

    // Disabled while capturing: a click changes nothing.
    click (ui.auditionButton());
    EXPECT_EQ (audition.getValue(), 0.0f);

    // SOURCE ends the target's capture without running TARGET's handler.
    click (ui.sourceButton());
    EXPECT_FALSE (engine.isCapturing (SpectrumSide::target));
    EXPECT_TRUE (engine.isCapturing (SpectrumSide::source));
    EXPECT_FALSE (ui.targetButton().getToggleState());
    EXPECT_TRUE (ui.sourceButton().getToggleState());
    EXPECT_FALSE (ui.auditionButton().isEnabled());

    // The second click on the same side stops it; with nothing capturing, audition and live can be
    // clicked again.
    click (ui.sourceButton());
    EXPECT_FALSE (engine.isCapturing (SpectrumSide::source));
    EXPECT_TRUE (ui.auditionButton().isEnabled());
    EXPECT_TRUE (ui.liveButton().isEnabled());

    // Turned on again by the user, off by the next capture click.
    click (ui.auditionButton());
    EXPECT_EQ (audition.getValue(), 1.0f);
    // The first click starts a capture and turns audition off; the second stops the capture. The
    // parameter stays 0 after the stop.
    click (ui.targetButton());
    click (ui.targetButton());
    EXPECT_EQ (audition.getValue(), 0.0f);
    EXPECT_FALSE (engine.isCapturing (SpectrumSide::target));
}

TEST_F (EditorActions, ClearEmptiesOneSideAndSwapExchangesSpectraAndGains)
{
    auto& ui = ed.ui();
    auto& engine = ed.engine();
    const auto target = rampValues (1.0f, 0.001f);
    const auto source = rampValues (2.0f, 0.002f);

    engine.setTargetSpectrum (target);
    engine.setSourceSpectrum (source);
    setThroughHost (ed.parameter (ParameterIndex::gainTarget), 0.7f);
    setThroughHost (ed.parameter (ParameterIndex::gainSource), 0.4f);

    // The swap must raise the engine's update counter so that views depending on the spectra know
    // to refresh.
    const int counterBefore = engine.getUpdateCounter();
    click (ui.swapButton());
    // The sums change places exactly, with no rounding, and the gains 0.7 and 0.4 change places
    // too. The knobs are checked without a tick, so the swap sets them directly.
    EXPECT_EQ (sideOf (engine, SpectrumSide::target).sum, source);
    EXPECT_EQ (sideOf (engine, SpectrumSide::source).sum, target);
    EXPECT_FLOAT_EQ (ed.parameter (ParameterIndex::gainTarget).getValue(), 0.4f);
    EXPECT_FLOAT_EQ (ed.parameter (ParameterIndex::gainSource).getValue(), 0.7f);
    EXPECT_NEAR (ui.gainTargetKnob().getValue(), 0.4, 1e-6);
    EXPECT_NEAR (ui.gainSourceKnob().getValue(), 0.7, 1e-6);
    EXPECT_GT (engine.getUpdateCounter(), counterBefore);

    // Clearing leaves a count of 0 and a sum of 8192 zeros. The source holds the one spectrum set
    // earlier, so its count is 1.
    click (ui.clearTargetButton());
    EXPECT_EQ (sideOf (engine, SpectrumSide::target).count, 0);
    EXPECT_EQ (sideOf (engine, SpectrumSide::target).sum, std::vector<float> (8192, 0.0f));
    EXPECT_EQ (sideOf (engine, SpectrumSide::source).count, 1);

    // SWAP with one side empty moves the spectrum and leaves the other empty.
    click (ui.swapButton());
    EXPECT_EQ (sideOf (engine, SpectrumSide::target).sum, target);
    EXPECT_EQ (sideOf (engine, SpectrumSide::source).count, 0);
    // A second swap puts 0.7 back on target, since the gains are exchanged again along with the
    // spectra.
    EXPECT_FLOAT_EQ (ed.parameter (ParameterIndex::gainTarget).getValue(), 0.7f);

    click (ui.clearSourceButton());
    click (ui.clearTargetButton());
    EXPECT_EQ (sideOf (engine, SpectrumSide::target).count, 0);
    EXPECT_EQ (sideOf (engine, SpectrumSide::source).count, 0);
}

// A knob shows its parameter's change only at the next tick. A swap before
// it must still exchange the gains, also when the stale knob already shows
// the value that it is to take.
TEST_F (EditorActions, SwapExchangesGainsThatTheKnobsDoNotShowYet)
{
    auto& ui = ed.ui();
    auto& gainTarget = ed.parameter (ParameterIndex::gainTarget);
    auto& gainSource = ed.parameter (ParameterIndex::gainSource);
    // The tick makes the knobs show the default of 0.5 for both gains before the host changes one
    // of them.
    ui.tick();
    ASSERT_NEAR (ui.gainTargetKnob().getValue(), 0.5, 1e-6);
    ASSERT_FLOAT_EQ (gainSource.getValue(), 0.5f);

    // After this the target parameter is 0.7 but its knob still shows 0.5. A swap that read the
    // knobs would give both sides 0.5; the parameters are what must be exchanged, giving target
    // 0.5 and source 0.7.
    setThroughHost (gainTarget, 0.7f);
    ASSERT_NEAR (ui.gainTargetKnob().getValue(), 0.5, 1e-6) << "not shown before the tick";

    click (ui.swapButton());
    EXPECT_FLOAT_EQ (gainTarget.getValue(), 0.5f);
    EXPECT_FLOAT_EQ (gainSource.getValue(), 0.7f);
    EXPECT_NEAR (ui.gainTargetKnob().getValue(), 0.5, 1e-6);
    EXPECT_NEAR (ui.gainSourceKnob().getValue(), 0.7, 1e-6);
}

TEST_F (EditorActions, ViewModeSwitchesThePlotAndForcesARepaint)
{
    auto& ui = ed.ui();
    (void) render (ui.plot());
    ASSERT_FALSE (ui.plot().needsRepaint());

    click (ui.viewModeButton());
    EXPECT_TRUE (ui.plot().isShowingImpulseResponse());
    EXPECT_TRUE (ui.plot().needsRepaint());
    (void) render (ui.plot());

    click (ui.viewModeButton());
    EXPECT_FALSE (ui.plot().isShowingImpulseResponse());
    EXPECT_TRUE (ui.plot().needsRepaint());
}

//==============================================================================
TEST_F (EditorActions, SaveSpectrumWritesTheAverageAndRateAsTheyStoodWhenChosen)
{
    auto& engine = ed.engine();
    // The spectrum runs from 0.5 in steps of 0.0001. The file must hold these values multiplied by
    // the target's linear gain of about 2.
    engine.setTargetSpectrum (rampValues (0.5f, 0.0001f));
    setThroughHost (ed.parameter (ParameterIndex::gainTarget), 0.55f); // +6 dB
    const float gain = engine.getGain (SpectrumSide::target);
    ASSERT_NEAR (gain, 2.0f, 0.01f);

    // Item 3 of the side menu opens the save dialog, whose request is checked below.
    chooseFromSideMenu (SpectrumSide::target, 3);
    ASSERT_EQ (desktop.dialogs.size(), 1u);
    const auto& request = desktop.dialogs[0].request;
    EXPECT_EQ (request.title, "Save Spectrum");
    EXPECT_EQ (request.initialFolder, folder.get().getFullPathName());
    EXPECT_EQ (request.pattern, "*.spectrum");
    EXPECT_EQ (request.flags, 130);

    // While the dialog is open the side and the host's rate change; the file
    // gets what was there at the choice.
    engine.setTargetSpectrum (rampValues (9.0f, 0.0f));
    ed.processor->prepareToPlay (44100.0, 512);

    const auto subfolder = folder.file ("spectra");
    ASSERT_TRUE (subfolder.createDirectory());
    // The name has no extension, so the file is expected as kick.spectrum in the chosen folder.
    answerDialog (subfolder.getChildFile ("kick")); // no extension typed

    const auto written = subfolder.getChildFile ("kick.spectrum");
    const auto loaded = loadSpectrumFile (written);
    ASSERT_TRUE (loaded.has_value());
    EXPECT_EQ (loaded->sampleRate, 48000);
    // Checks every 1023rd bin, nine in all from 0 to 8184. At bin 1023, for example, the expected
    // value is (0.5 + 0.1023) * gain, about 1.2046.
    for (size_t i = 0; i < 8192; i += 1023)
        EXPECT_NEAR (loaded->values[i], (0.5f + 0.0001f * (float) i) * gain, 1e-6f) << i;
    // A completed save moves the spectrum save path to the chosen file's folder and writes it to
    // the settings file.
    EXPECT_EQ (pluginSettings().getSpectrumSavePath(), subfolder.getFullPathName());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains (subfolder.getFileName()));
    EXPECT_TRUE (desktop.boxes.empty());
}

TEST_F (EditorActions, LoadSpectrumSetsTheSideAndTellsOfAnotherRate)
{
    auto& engine = ed.engine();

    // Each case loads into one side from a file saved at the given rate; tellsOfRate says whether
    // a message box about the rate is expected.
    const struct
    {
        const char* name;
        SpectrumSide side;
        int fileRate;
        bool tellsOfRate;
    } cases[] = {
        { "target at the host's rate", SpectrumSide::target, 48000, false },
        { "source at another rate", SpectrumSide::source, 44100, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        desktop.boxes.clear();
        // The start depends on the rate, 0.48 or 0.441, so the two cases' files hold different
        // values.
        const auto values = rampValues (c.fileRate / 100000.0f, 0.00003f);
        const auto file = folder.file (juce::String (c.fileRate) + ".spectrum");
        ASSERT_TRUE (saveSpectrumFile (file, { c.fileRate, values }));

        // Item 2 of the side menu opens the dialog for loading a .spectrum file.
        chooseFromSideMenu (c.side, 2);
        ASSERT_EQ (desktop.dialogs.size(), 1u);
        EXPECT_EQ (desktop.dialogs[0].request.title, "Load Spectrum");
        EXPECT_EQ (desktop.dialogs[0].request.pattern, "*.spectrum");
        EXPECT_EQ (desktop.dialogs[0].request.flags, 5);
        answerDialog (file);

        const auto side = sideOf (engine, c.side);
        EXPECT_EQ (side.count, 1);
        for (size_t i = 0; i < 8192; i += 511)
            EXPECT_NEAR (side.sum[i], values[i], 1e-6f) << i;

        // The host runs at 48000, so only the 44100 file must bring the information box, and the
        // 48000 file brings none.
        ASSERT_EQ (desktop.boxes.size(), c.tellsOfRate ? 1u : 0u);
        if (c.tellsOfRate)
        {
            EXPECT_EQ (desktop.boxes[0].request.title, "Samplerate Difference");
            EXPECT_EQ (desktop.boxes[0].request.message,
                       "The samplerate of this spectrum does not match your currently selected samplerate");
            EXPECT_EQ (desktop.boxes[0].request.icon, juce::MessageBoxIconType::InfoIcon);
        }
    }
}

TEST_F (EditorActions, AMalformedSpectrumFileChangesNothingAndTellsWhichFile)
{
    auto& engine = ed.engine();
    const auto values = rampValues (0.25f, 0.0f);
    engine.setSourceSpectrum (values);
    // Waiting until no rebuild is pending makes the later check mean that the failed load asked
    // for no rebuild.
    ASSERT_TRUE (waitUntil ([&engine] { return ! engine.isRebuildPending(); }));

    const auto malformed = folder.file ("malformed");
    ASSERT_TRUE (malformed.createDirectory());

    // The rate and 8192 values, one of them replaced by the given text.
    const auto withValue = [] (const char* value)
    {
        auto text = juce::String ("48000");
        for (int i = 0; i < 8192; ++i)
            text << "\r\n" << (i == 100 ? juce::String (value) : juce::String ("0.5"));
        return text.toStdString();
    };

    // Each case names what is wrong with the file, and make creates that file in the malformed
    // folder, returning an empty File if it could not be created.
    const struct
    {
        const char* name;
        std::function<juce::File()> make; // the chosen file
    } cases[] = {
        { "one value too many", [&] { return spectrumFileWith (malformed, withValue ("0.5") + "\r\n"); } },
        { "no spectrum", [&] { return spectrumFileWith (malformed, "RIFF1234WAVEfmt "); } },
        { "empty", [&] { return spectrumFileWith (malformed, ""); } },
        { "a negative value", [&] { return spectrumFileWith (malformed, withValue ("-0.5")); } },
        { "a value not finite", [&] { return spectrumFileWith (malformed, withValue ("inf")); } },
        { "a value beyond float", [&] { return spectrumFileWith (malformed, withValue ("4e38")); } },
        { "larger than the limit",
          [&] { return spectrumFileWith (malformed, withValue ("0.5") + std::string (1 << 20, ' ')); } },
        { "missing", [&] { return malformed.getChildFile ("missing.spectrum"); } },
        { "a folder",
          [&]
          {
              const auto inner = malformed.getChildFile ("folder.spectrum");
              return inner.createDirectory() ? inner : juce::File();
          } },
        { "a pipe",
          [&]
          {
              const auto pipe = malformed.getChildFile ("pipe.spectrum");
              // Makes a FIFO, read and write for the owner only. An empty File is returned when
              // mkfifo fails, and the assert below then stops the case.
              return mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0 ? pipe : juce::File();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        desktop.boxes.clear();
        // The path is reset and saved in each case, so the checks at the end of the loop cannot
        // pass on what an earlier case left behind.
        pluginSettings().setSpectrumSavePath ("/nowhere");
        pluginSettings().save();
        const auto file = c.make();
        ASSERT_NE (file, juce::File());

        chooseFromSideMenu (SpectrumSide::source, 2);
        answerDialog (file);

        // The source still holds the one spectrum it had before, bin for bin, whatever the
        // failure.
        const auto side = sideOf (engine, SpectrumSide::source);
        EXPECT_EQ (side.count, 1);
        EXPECT_EQ (side.sum, values);
        EXPECT_FALSE (engine.isRebuildPending()) << "no rebuild was asked for";

        // Only the warning: a file that loads nothing has no rate to compare.
        ASSERT_EQ (desktop.boxes.size(), 1u);
        const auto& box = desktop.boxes[0];
        EXPECT_EQ (box.request.title, "Failed to load spectrum");
        EXPECT_EQ (box.request.message, "The file could not be read as a spectrum:\n" + file.getFullPathName());
        EXPECT_EQ (box.request.icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (box.request.confirmButton, "") << "one OK button";
        // The box is attached to the editor, so it appears over the plugin window rather than on
        // its own.
        EXPECT_EQ (box.associatedComponent, ed.editor.get());

        // Even a failed load moves the save path to the chosen file's folder and writes it out.
        // Every case's file sits in malformed, so its name appears in the settings text.
        EXPECT_EQ (pluginSettings().getSpectrumSavePath(), file.getParentDirectory().getFullPathName());
        EXPECT_TRUE (settingsFile().loadFileAsString().contains ("malformed")) << "the settings are written";
    }
}

TEST_F (EditorActions, WavImportSetsTheSideOrLeavesItAndTells)
{
    auto& engine = ed.engine();

    // A unit impulse at the host's rate: every value of its spectrum is 1.
    const auto wav = folder.file ("impulse.wav");
    {
        // Two channels with impulses 10 samples apart. If the channels were mixed, the spectrum
        // would not be flat, so the all-ones check below also shows that only the first channel is
        // read.
        juce::AudioBuffer<float> impulse (2, 4000);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        impulse.setSample (1, 10, 1.0f); // the right channel is not used
        ASSERT_TRUE (writeFloatWav (wav, impulse));
    }

    // Item 1 of the side menu imports a WAV file, and its dialog filters for *.wav.
    chooseFromSideMenu (SpectrumSide::source, 1);
    ASSERT_EQ (desktop.dialogs.size(), 1u);
    EXPECT_EQ (desktop.dialogs[0].request.title, "Load Spectrum");
    EXPECT_EQ (desktop.dialogs[0].request.pattern, "*.wav");
    EXPECT_EQ (desktop.dialogs[0].request.flags, 5);
    answerDialog (wav);

    const auto source = sideOf (engine, SpectrumSide::source);
    EXPECT_EQ (source.count, 1);
    // Every bin is exactly 1.0, the load sets the count to 1, and the other side stays empty.
    EXPECT_EQ (source.sum, std::vector<float> (8192, 1.0f));
    EXPECT_EQ (sideOf (engine, SpectrumSide::target).count, 0);
    EXPECT_TRUE (desktop.boxes.empty());

    // Not a WAV file: the side stays, the user is told which file failed.
    const auto notWav = folder.file ("notes.wav");
    ASSERT_TRUE (writeBytes (notWav, std::string ("these are not samples")));
    // The path is changed in memory only. After the failed import it holds the folder of the
    // chosen file again.
    pluginSettings().setSpectrumSavePath ("/nowhere");
    chooseFromSideMenu (SpectrumSide::source, 1);
    answerDialog (notWav);

    EXPECT_EQ (sideOf (engine, SpectrumSide::source).sum, std::vector<float> (8192, 1.0f));
    ASSERT_EQ (desktop.boxes.size(), 1u);
    EXPECT_EQ (desktop.boxes[0].request.title, "Failed to load WAV");
    EXPECT_EQ (desktop.boxes[0].request.message,
               "The file could not be read as a WAV file:\n" + notWav.getFullPathName());
    EXPECT_EQ (pluginSettings().getSpectrumSavePath(), folder.get().getFullPathName()) << "the folder is kept";

    // Samples so large that the spectrum overflows: the side stays, the user
    // is told that the file was read.
    const auto loud = folder.file ("loud.wav");
    {
        juce::AudioBuffer<float> samples (1, 100);
        samples.clear();
        // 2.0e19 is a finite float, so the file reads. Its square, 4e38, lies beyond the largest
        // float, the same value the malformed-file test uses.
        samples.setSample (0, 0, 2.0e19f);
        ASSERT_TRUE (writeFloatWav (loud, samples));
    }
    chooseFromSideMenu (SpectrumSide::source, 1);
    answerDialog (loud);

    EXPECT_EQ (sideOf (engine, SpectrumSide::source).sum, std::vector<float> (8192, 1.0f));
    // The boxes were not cleared after the earlier failure, so this import's box is the second
    // one.
    ASSERT_EQ (desktop.boxes.size(), 2u);
    EXPECT_EQ (desktop.boxes[1].request.title, "Failed to load WAV");
    EXPECT_EQ (desktop.boxes[1].request.message,
               "The file was read, but its samples are so large that their spectrum cannot be used:\n"
                   + loud.getFullPathName());
}

// A recording cut short, its sizes never written back, loads the frames
// present into the side without a word.
TEST_F (EditorActions, WavImportLoadsAnInterruptedRecording)
{
    auto& engine = ed.engine();
    const auto wav = folder.file ("interrupted.wav");
    {
        juce::AudioBuffer<float> impulse (1, 4000);
        impulse.clear();
        impulse.setSample (0, 0, 1.0f);
        ASSERT_TRUE (writeFloatWav (wav, impulse));
    }
    // For a mono 32-bit file with its sample data at the end, 4000 samples of 4 bytes sit after
    // dataStart.
    const auto dataStart = (size_t) wav.getSize() - 4000 * 4;
    auto bytes = fileBytes (wav);
    // Keeps 3000 full frames plus 2 bytes of a partial frame, while the header still states the
    // size for 4000. The impulse at frame 0 survives, so the spectrum must still be all ones.
    bytes.resize (dataStart + 3000 * 4 + 2);
    ASSERT_TRUE (writeBytes (wav, bytes));

    chooseFromSideMenu (SpectrumSide::target, 1);
    answerDialog (wav);

    const auto target = sideOf (engine, SpectrumSide::target);
    EXPECT_EQ (target.count, 1);
    EXPECT_EQ (target.sum, std::vector<float> (8192, 1.0f));
    EXPECT_TRUE (desktop.boxes.empty());
}

//==============================================================================
TEST_F (EditorActions, ExportWritesTheResponseAtItsRateAndLength)
{
    auto& engine = ed.engine();
    engine.setTargetSpectrum (rampValues (1.0f, 0.0f));
    engine.setSourceSpectrum (rampValues (0.5f, 0.0f));
    setThroughHost (ed.parameter (ParameterIndex::irLength), 0.3f);   // 2048
    setThroughHost (ed.parameter (ParameterIndex::sampleRate), 0.6f); // 88200
    // Export needs the curve that the worker computes, so the test waits for the rebuild to finish
    // before clicking.
    ASSERT_TRUE (waitUntil ([&engine] { return ! engine.isRebuildPending(); })) << "the worker's curve";

    click (ed.ui().exportButton());
    ASSERT_EQ (desktop.dialogs.size(), 1u);
    const auto& request = desktop.dialogs[0].request;
    EXPECT_EQ (request.title, "Save Impulse Response");
    EXPECT_EQ (request.initialFolder, folder.get().getFullPathName());
    EXPECT_EQ (request.pattern, "*.wav");
    EXPECT_EQ (request.flags, 130);

    const auto exports = folder.file ("exports");
    ASSERT_TRUE (exports.createDirectory());
    answerDialog (exports.getChildFile ("match"));

    const auto bytes = fileBytes (exports.getChildFile ("match.wav"));
    // 44 header bytes followed by 2048 samples of 3 bytes each: 44 + 6144 = 6188 bytes in all.
    ASSERT_EQ (bytes.size(), 44u + 3u * 2048u);
    // Reads an unsigned 32-bit little-endian value at the given byte offset, the byte order WAV
    // headers use.
    const auto le32 = [&bytes] (size_t at)
    {
        return (std::uint32_t) bytes[at] | (std::uint32_t) bytes[at + 1] << 8 | (std::uint32_t) bytes[at + 2] << 16
               | (std::uint32_t) bytes[at + 3] << 24;
    };
    // In the standard 44-byte WAV header, offset 24 holds the sample rate and offset 40 the size
    // of the data chunk in bytes.
    EXPECT_EQ (le32 (24), 88200u);
    EXPECT_EQ (le32 (40), 3u * 2048u);
    // A completed export moves the IR save path to the chosen folder and writes it to the settings
    // file.
    EXPECT_EQ (pluginSettings().getIrSavePath(), exports.getFullPathName());
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("exports"));
    EXPECT_TRUE (desktop.boxes.empty());
}

TEST_F (EditorActions, ExportWithoutATargetTellsAndWritesNoFile)
{
    // No target spectrum is set, so the export must fail after the dialog has been answered.
    const auto before = settingsFile().loadFileAsString();

    click (ed.ui().exportButton());
    const auto exports = folder.file ("elsewhere");
    ASSERT_TRUE (exports.createDirectory());
    answerDialog (exports.getChildFile ("none.wav"));

    ASSERT_EQ (desktop.boxes.size(), 1u);
    EXPECT_EQ (desktop.boxes[0].request.title, "Failed to save IR");
    EXPECT_EQ (desktop.boxes[0].request.message,
               "Failed to export IR. Unable to apply minimum phase transform correctly");
    EXPECT_EQ (desktop.boxes[0].request.icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_FALSE (exports.getChildFile ("none.wav").exists());
    EXPECT_EQ (settingsFile().loadFileAsString(), before) << "the settings file is not written";
    EXPECT_EQ (pluginSettings().getIrSavePath(), exports.getFullPathName()) << "the folder is kept in memory";
}

TEST_F (EditorActions, FailedWritesTellTheUserWhichFile)
{
    auto& engine = ed.engine();
    engine.setTargetSpectrum (rampValues (1.0f, 0.0f));
    ASSERT_TRUE (waitUntil ([&engine] { return ! engine.isRebuildPending(); })) << "the worker's curve";
    // The folder is never created, so both writes into it must fail.
    const auto missing = folder.file ("missing-folder");

    click (ed.ui().exportButton());
    answerDialog (missing.getChildFile ("ir.wav"));
    chooseFromSideMenu (SpectrumSide::target, 3);
    answerDialog (missing.getChildFile ("side.spectrum"));

    // Both boxes are present in the order of the actions, and each message names the file that was
    // not written.
    EXPECT_EQ (boxTitles(), (std::vector<juce::String> { "Failed to save IR", "Failed to save spectrum" }));
    ASSERT_EQ (desktop.boxes.size(), 2u);
    EXPECT_TRUE (desktop.boxes[0].request.message.contains (missing.getChildFile ("ir.wav").getFullPathName()));
    EXPECT_TRUE (desktop.boxes[1].request.message.contains (missing.getChildFile ("side.spectrum").getFullPathName()));
    EXPECT_FALSE (missing.exists());
    // The path is stored and saved even though the write failed, because the dialog was answered
    // with a file.
    EXPECT_TRUE (settingsFile().loadFileAsString().contains ("missing-folder")) << "a completed action saves";
}

TEST_F (EditorActions, CancelledDialogsAndLateAnswersChangeNothing)
{
    auto& engine = ed.engine();
    engine.setTargetSpectrum (rampValues (1.0f, 0.0f));
    const auto before = settingsFile().loadFileAsString();
    const auto path = pluginSettings().getSpectrumSavePath();

    // An empty File is how the recorder answers a cancelled dialog; items 1 to 3 cover import,
    // load and save.
    for (int item : { 1, 2, 3 })
    {
        chooseFromSideMenu (SpectrumSide::target, item);
        answerDialog (juce::File());
    }
    click (ed.ui().exportButton());
    answerDialog (juce::File());

    EXPECT_EQ (sideOf (engine, SpectrumSide::target).sum, rampValues (1.0f, 0.0f));
    EXPECT_EQ (pluginSettings().getSpectrumSavePath(), path);
    EXPECT_EQ (settingsFile().loadFileAsString(), before);
    // The scratch folder stays empty, because the settings file lives in the settings folder
    // rather than here.
    EXPECT_TRUE (folder.entries().isEmpty());
    EXPECT_TRUE (desktop.boxes.empty());

    // A menu dismissed; a dialog answered after the editor has closed.
    chooseFromSideMenu (SpectrumSide::target, 0);
    EXPECT_TRUE (desktop.dialogs.empty());
    chooseFromSideMenu (SpectrumSide::target, 3);
    ASSERT_EQ (desktop.dialogs.size(), 1u);
    // The callback is copied before the editor closes, then called with a file. Nothing may be
    // written and the settings must stay as they were.
    auto late = desktop.dialogs[0].answer;
    ed.closeEditor();
    late (folder.file ("late.spectrum"));
    EXPECT_FALSE (folder.file ("late.spectrum").exists());
    EXPECT_EQ (settingsFile().loadFileAsString(), before);
}

TEST_F (EditorActions, AnAddedExtensionThatNamesAnExistingFileAsksFirst)
{
    auto& engine = ed.engine();
    engine.setTargetSpectrum (rampValues (1.0f, 0.0f));
    const auto existing = folder.file ("take.spectrum");
    ASSERT_TRUE (writeBytes (existing, std::string ("keep me")));

    // Both rounds start from the same "keep me" text, because the declined round writes nothing.
    for (const bool replace : { false, true })
    {
        desktop.boxes.clear();
        chooseFromSideMenu (SpectrumSide::target, 3);
        // "take" gets the .spectrum extension added and then names the existing file, so a
        // question box must come before anything is written.
        answerDialog (folder.file ("take"));

        ASSERT_EQ (desktop.boxes.size(), 1u);
        EXPECT_TRUE (desktop.boxes[0].request.message.contains (existing.getFullPathName()));
        EXPECT_EQ (desktop.boxes[0].request.confirmButton, "Replace");
        EXPECT_EQ (existing.loadFileAsString(), "keep me") << "nothing is written before the answer";

        desktop.boxes[0].answer (replace);
        // Declining leaves the text, which does not load as a spectrum; replacing writes a
        // spectrum that does load.
        EXPECT_EQ (loadSpectrumFile (existing).has_value(), replace);
    }
}

//==============================================================================
// Without a compositor, a closed dialog's or box's picture stays over the
// editor until the editor repaints.
namespace
{
// Tells of each repaint of the whole component; a child's repaint reaches it
// as an area and is not told. The framework passes both to the component's
// cached image, which is otherwise only painted from.
class RepaintListener final : public juce::CachedComponentImage
{
public:
    // Calls the callback on every repaint of the whole component, so the test can record state at
    // that moment.
    explicit RepaintListener (std::function<void()> callback) : onRepaint (std::move (callback)) {}

    void paint (juce::Graphics&) override {}
    // Returning true reports the invalidation as handled.
    bool invalidateAll() override
    {
        onRepaint();
        return true;
    }
    // Area invalidations, from a child's repaint for example, are accepted and not reported.
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

private:
    std::function<void()> onRepaint;
};

// The editor shown (a hidden one asks for no repaint), each of its repaints
// recorded with what the test wants to know at that moment.
struct EditorRepaints : public EditorActions
{
    EditorRepaints()
    {
        // The editor is shown because a hidden one asks for no repaint.
        ed.editor->setVisible (true);
        EXPECT_TRUE (pumpPostedMessages()) << "the size step that showing the editor posts";
        // The listener is installed after the posted size step, and the clear below drops anything
        // recorded while it was being set up. Recording therefore starts with the test's first
        // action.
        ed.editor->setCachedComponentImage (new RepaintListener ([this] { repaints.push_back (seen()); }));
        repaints.clear();
    }

    // The listener records into members that go before the editor does.
    ~EditorRepaints() override
    {
        // A test may already have closed the editor, leaving the pointer null.
        if (ed.editor != nullptr)
            ed.editor->setCachedComponentImage (nullptr);
    }

    // Each test replaces seen to return what it wants recorded at each repaint; repaints holds one
    // value per whole-editor repaint.
    std::function<int()> seen = [] { return 0; };
    std::vector<int> repaints;
};
} // namespace

TEST_F (EditorRepaints, AfterEachFileDialogHasBeenAnswered)
{
    auto& engine = ed.engine();
    const auto file = folder.file ("side.spectrum");
    ASSERT_TRUE (saveSpectrumFile (file, { 48000, rampValues (1.0f, 0.0f) }));

    // Chosen: the side is loaded by the time of the repaint.
    seen = [&] { return sideOf (engine, SpectrumSide::target).count; };
    chooseFromSideMenu (SpectrumSide::target, 2);
    // While the dialog is still open, choosing from the menu has caused no whole-editor repaint.
    EXPECT_TRUE (repaints.empty()) << "not while the dialog is open";
    answerDialog (file);
    // Exactly one repaint follows the answer, and the side's count is already 1 at that moment, so
    // the load comes before the repaint.
    EXPECT_EQ (repaints, std::vector<int> { 1 });

    // Cancelled, from each dialog.
    seen = [] { return 0; };
    // A cancel also brings exactly one repaint, from each of the three side dialogs and from
    // export.
    for (int item : { 1, 2, 3 })
    {
        SCOPED_TRACE (item);
        repaints.clear();
        chooseFromSideMenu (SpectrumSide::target, item);
        answerDialog (juce::File());
        EXPECT_EQ (repaints.size(), 1u);
    }
    repaints.clear();
    click (ed.ui().exportButton());
    answerDialog (juce::File());
    EXPECT_EQ (repaints.size(), 1u);
    EXPECT_TRUE (desktop.boxes.empty());
}

TEST_F (EditorRepaints, AfterEachBoxHasBeenClosed)
{
    auto& engine = ed.engine();
    // At each repaint the test records how many boxes the recorder holds.
    seen = [this] { return (int) desktop.boxes.size(); };

    // A warning: the dialog's repaint comes with the box already shown, the
    // box's when it is closed.
    const auto bad = folder.file ("bad.spectrum");
    ASSERT_TRUE (writeBytes (bad, std::string ("no spectrum")));
    chooseFromSideMenu (SpectrumSide::source, 2);
    answerDialog (bad);
    ASSERT_EQ (desktop.boxes.size(), 1u);
    // The failed load opens its box before the dialog's repaint, so that repaint already sees one
    // box.
    EXPECT_EQ (repaints, std::vector<int> { 1 });
    desktop.boxes[0].answer (true);
    // Closing the box brings a second repaint. The recorder keeps the closed box in its list, so
    // the count is still 1.
    EXPECT_EQ (repaints, (std::vector<int> { 1, 1 }));

    // "File Exists", declined and confirmed: the repaint follows the write.
    engine.setTargetSpectrum (rampValues (1.0f, 0.0f));
    const auto existing = folder.file ("take.spectrum");
    // The value is 1 only if the file on disk loads as a spectrum, which shows whether the repaint
    // came after the write.
    seen = [&existing] { return loadSpectrumFile (existing).has_value() ? 1 : 0; };

    for (const bool replace : { false, true })
    {
        SCOPED_TRACE (replace);
        // The file is rewritten each round, because the replacing round leaves a real spectrum
        // behind.
        ASSERT_TRUE (writeBytes (existing, std::string ("keep me")));
        desktop.boxes.clear();
        chooseFromSideMenu (SpectrumSide::target, 3);
        answerDialog (folder.file ("take"));
        ASSERT_EQ (desktop.boxes.size(), 1u);
        ASSERT_EQ (desktop.boxes[0].request.title, "File Exists");
        EXPECT_EQ (desktop.boxes[0].associatedComponent, ed.editor.get());

        repaints.clear();
        desktop.boxes[0].answer (replace);
        // One repaint in both cases; only the replacing answer writes the file before it.
        EXPECT_EQ (repaints, std::vector<int> { replace ? 1 : 0 });
    }

    // A box closed after the editor: nothing is touched.
    seen = [] { return 0; };
    desktop.boxes.clear();
    chooseFromSideMenu (SpectrumSide::source, 2);
    answerDialog (bad);
    ASSERT_EQ (desktop.boxes.size(), 1u);
    // The box's callback is copied before the editor closes and is then called. The test passes if
    // this changes nothing and does not crash.
    auto late = desktop.boxes[0].answer;
    ed.closeEditor();
    late (true);
}
