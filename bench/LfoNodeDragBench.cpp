// What dragging a node of a drawn LFO shape costs end to end on the message thread: the panel
// moves the node, the processor renders the shape's 256-entry table and publishes it to the
// audio thread. The second benchmark adds the LFO panel's repaint that follows every move.

#include "engine/HalvoSynthAudioProcessor.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace halvo;

juce::MouseEvent eventAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
             0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, position, now, 1, false };
}

void dragNodes (benchmark::State& state, bool repaint)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvoSynthAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    HalvoSynthAudioProcessorEditor editor (processor);
    auto& panel = editor.getLfoPanel();

    // The first press samples the sine into nine nodes and grabs the middle one.
    panel.mouseDown (eventAt (panel, panel.nodePosition ({ 0.5f, 0.0f })));

    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    int step = 0;
    for (auto _ : state)
    {
        const float y = (float) (step++ % 41) / 20.0f - 1.0f;
        panel.mouseDrag (eventAt (panel, panel.nodePosition ({ 0.5f, y })));
        if (repaint)
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (panel.getNodes().data());
    }
    panel.mouseUp (eventAt (panel, panel.nodePosition ({ 0.5f, 0.0f })));
}

void BM_LfoNodeDrag (benchmark::State& state) { dragNodes (state, false); }
void BM_LfoNodeDragAndRepaint (benchmark::State& state) { dragNodes (state, true); }

} // namespace

BENCHMARK (BM_LfoNodeDrag)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LfoNodeDragAndRepaint)->Unit (benchmark::kMicrosecond);
