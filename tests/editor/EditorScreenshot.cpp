// Draws the editor as people first see it in the README: a processor with a
// target and a source spectrum that differ, so that both curves and the
// matching curve show, and the pointer resting over the plot. Writes the
// picture, at the editor's base size, to the PNG file named on the command
// line. Run by scripts/screenshot; it needs a display (Xvfb will do) but
// opens no window.

#include "DunmarrowAudioProcessor.h"
#include "DunmarrowAudioProcessorEditor.h"
#include "TemporaryHome.h"
#include "WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <vector>

// The editor's private parts that the picture needs.
struct EditorTestAccess
{
    static FrequencyPlot& plot (DunmarrowAudioProcessorEditor& editor) { return editor.frequencyPlot; }
};

namespace
{
// A reference with a bass bump, presence and a gentle tilt; material with
// more low-mid, a dip in the presence range and a steeper top.
double targetDb (double hz)
{
    const double octavesFrom1k = std::log2 (hz / 1000.0);
    return -38.0 - 3.0 * octavesFrom1k + 7.0 * std::exp (-std::pow (std::log2 (hz / 70.0) / 0.9, 2.0))
           + 3.5 * std::exp (-std::pow (std::log2 (hz / 3500.0) / 0.8, 2.0))
           + 1.5 * std::sin (std::log2 (hz / 40.0) * 5.0);
}

double sourceDb (double hz)
{
    const double octavesFrom1k = std::log2 (hz / 1000.0);
    return -41.0 - 3.8 * octavesFrom1k + 5.0 * std::exp (-std::pow (std::log2 (hz / 300.0) / 1.0, 2.0))
           - 4.0 * std::exp (-std::pow (std::log2 (hz / 3000.0) / 0.7, 2.0))
           + 1.2 * std::sin (std::log2 (hz / 55.0) * 4.0);
}

std::vector<float> spectrumOf (double (*levelDb) (double), int sampleRate)
{
    std::vector<float> values (SpectrumMatchEngine::halfSize);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double hz = std::max (20.0, (double) i * sampleRate / SpectrumMatchEngine::fftSize);
        values[i] = (float) std::pow (10.0, levelDb (hz) / 20.0);
    }
    return values;
}

void setParameter (DunmarrowAudioProcessor& processor, int index, float value)
{
    auto* parameter = processor.getParameters()[index];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

int run (const juce::File& output)
{
    DunmarrowAudioProcessor processor;
    auto& engine = processor.engine;

    setParameter (processor, ParameterIndex::smooth, 0.45f);
    setParameter (processor, ParameterIndex::lows, 0.12f);
    setParameter (processor, ParameterIndex::amount, 0.85f);
    engine.setTargetSpectrum (spectrumOf (targetDb, engine.getSampleRate()));
    engine.setSourceSpectrum (spectrumOf (sourceDb, engine.getSampleRate()));

    // The worker builds the curve and the responses.
    if (! waitUntil ([&engine] { return ! engine.isRebuildPending(); }, 60.0))
    {
        std::cerr << "the engine did not rebuild" << std::endl;
        return 1;
    }

    std::unique_ptr<DunmarrowAudioProcessorEditor> editor (
        dynamic_cast<DunmarrowAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    if (editor == nullptr)
        return 1;

    editor->setSize (editorsize::baseWidth, editorsize::baseHeight);
    editor->setVisible (true); // fills the read-outs
    EditorTestAccess::plot (*editor).setHoverX (560);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "could not write " << output.getFullPathName() << std::endl;
        return 1;
    }

    std::cout << "wrote " << output.getFullPathName() << std::endl;
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: corvalume_editor_screenshot <output.png>" << std::endl;
        return 2;
    }

    // The output path is taken before HOME moves.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    // The processor reads and writes its settings under HOME: never the user's.
    const TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    return run (output);
}
