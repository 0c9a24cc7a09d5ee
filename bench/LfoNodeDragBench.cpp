// What dragging a node of a drawn LFO shape costs end to end on the message thread: the panel
// moves the node, the processor renders the shape's 256-entry table and publishes it to the
// audio thread. The second benchmark adds the LFO panel's repaint that follows every move; the
// third repaints the panel with a drawing of as many nodes as a drawing may hold.

#include "engine/HalvoSynthAudioProcessor.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

// A full repaint of the LFO panel showing a drawing of as many nodes as one may hold.
void BM_LfoPanelRepaintAtTheNodeLimit (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvoSynthAudioProcessor processor;
    std::vector<LfoPoint> nodes ((size_t) maxLfoPoints);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = { (float) i / (float) (nodes.size() - 1), (float) std::sin (0.37 * (double) i) };
    processor.setLfoPoints (1, nodes);
    processor.setLfoCustomActive (1, true);

    HalvoSynthAudioProcessorEditor editor (processor);
    auto& panel = editor.getLfoPanel();
    panel.selectLfo (0);

    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }
    state.counters["nodes"] = (double) panel.getNodes().size();
}

} // namespace

BENCHMARK (BM_LfoNodeDrag)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LfoNodeDragAndRepaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_LfoPanelRepaintAtTheNodeLimit)->Unit (benchmark::kMicrosecond);
