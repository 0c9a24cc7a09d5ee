// What one tick of the editor's 33 ms timer costs on the OSC tab while a sound plays: the
// panels' animation, the scopes and filter curves recomputed (the wavetable position and the
// cutoffs move a little every tick, as under modulation or a turning knob), the readouts and
// rings, then one full repaint of the window. The audio blocks that keep the output peak moving
// run between ticks and are not timed.

#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace halvo;

void setReal (HalvoSynthAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameters().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void BM_EditorTickAndRepaint_OscTab (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const int width = (int) state.range (0), height = (int) state.range (1);

    HalvoSynthAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    HalvoSynthAudioProcessorEditor editor (processor);
    editor.setSize (width, height);
    editor.selectTab (HalvoSynthAudioProcessorEditor::oscTab);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer chord;
    for (int note : { 48, 55, 60, 64 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    processor.processBlock (block, chord);

    juce::Image image (juce::Image::ARGB, width, height, true);
    int tick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        juce::MidiBuffer none;
        for (int b = 0; b < 3; ++b)   // about 33 ms of audio
            processor.processBlock (block, none);
        const float sweep = (float) (tick++ % 100) / 100.0f;
        for (const auto& osc : ids::osc)
            setReal (processor, osc.wtPos, sweep);
        setReal (processor, ids::filter[0].cutoff, 400.0f + 4000.0f * sweep);
        setReal (processor, ids::filter[1].cutoff, 8000.0f - 4000.0f * sweep);
        state.ResumeTiming();

        editor.timerCallback();
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }
}

} // namespace

BENCHMARK (BM_EditorTickAndRepaint_OscTab)->Args ({ 1280, 800 })->Args ({ 1920, 1248 })->Unit (benchmark::kMillisecond);
