// What one full repaint of the editor window costs: the whole window at 1280 by 800 painted
// into an image, as the 33 ms timer asks for it, on the MATRIX tab with a full route list
// (24 rows), on the OSC tab, and on the FX and GLOBAL tabs (their panels and the keyboard
// strip, which every tab shows).

#include "engine/HalvoSynthAudioProcessor.h"
#include "modulation/ModulationNames.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace halvo;

/** Fills the route list: every source in turn to every destination that has a knob. */
void makeFullRouteList (HalvoSynthAudioProcessor& processor)
{
    std::vector<juce::String> knobs;
    for (const auto& destination : modDestTable())
        if (destination.parameterId.isNotEmpty())
            knobs.push_back (destination.parameterId);

    for (size_t i = 0; processor.getModRoutes().size() < (size_t) maxModulationRoutes; ++i)
        processor.createRouteFromDrop (modSourceTable()[i % modSourceTable().size()].key, knobs[i % knobs.size()]);

    for (int i = 0; i < maxModulationRoutes; ++i)
        processor.setRouteDepth (i, (float) (i % 9) / 4.0f - 1.0f);
}

void paintWholeEditor (benchmark::State& state, int tab, bool fullRouteList)
{
    HalvoSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    if (fullRouteList)
        makeFullRouteList (processor);

    HalvoSynthAudioProcessorEditor editor (processor);
    editor.setSize (1280, 800);
    editor.selectTab (tab);
    editor.timerCallback();

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (640, 400));
    }

    state.counters["rows"] = (double) editor.getModMatrixPanel().getRows().size();
}

void BM_EditorRepaint_Matrix24Routes (benchmark::State& state)
{
    paintWholeEditor (state, HalvoSynthAudioProcessorEditor::matrixTab, true);
}

void BM_EditorRepaint_OscTab (benchmark::State& state)
{
    paintWholeEditor (state, HalvoSynthAudioProcessorEditor::oscTab, false);
}

void BM_EditorRepaint_FxTab (benchmark::State& state)
{
    paintWholeEditor (state, HalvoSynthAudioProcessorEditor::fxTab, false);
}

void BM_EditorRepaint_GlobalTab (benchmark::State& state)
{
    paintWholeEditor (state, HalvoSynthAudioProcessorEditor::globalTab, false);
}

/** The keyboard strip alone, as every tab shows it. */
void BM_EditorRepaint_KeyboardStrip (benchmark::State& state)
{
    HalvoSynthAudioProcessor processor;
    HalvoSynthAudioProcessorEditor editor (processor);
    editor.setSize (1280, 800);
    auto& strip = editor.getKeyboardPanel();

    juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        strip.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
}

} // namespace

BENCHMARK (BM_EditorRepaint_Matrix24Routes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorRepaint_OscTab)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorRepaint_FxTab)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorRepaint_GlobalTab)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EditorRepaint_KeyboardStrip)->Unit (benchmark::kMillisecond);
