#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/widgets/HalvoKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace halvo
{

/** The small card of the OSC tab for a source with a single control: the sub oscillator or
    the noise. Its header names the source (and, in a wide card, its colour of sound), a small
    display shows the source's waveform, and the level knob sits under it.

    The display moves with the sound: readOutputPeak is read once per tick, and while the
    synth sounds the trace glows and, on the sub, a playhead runs across the cycle; the noise
    trace is redrawn from a new stretch of noise on every tick. */
class SourceMiniPanel final : public EditorPanel
{
public:
    enum class Kind
    {
        sub,
        noise
    };

    /** The knob is bound to the level parameter, and absent when the tree has none. */
    SourceMiniPanel (juce::AudioProcessorValueTreeState& parameters, const char* levelParameterId,
                     juce::String title, Kind kind, ModulationTargetRegistry modulationTargets = {});
    ~SourceMiniPanel() override;

    /** The synth's output peak (1 is full scale), read on every tick. */
    std::function<float()> readOutputPeak;

    Kind getKind() const noexcept                  { return kind; }
    HalvoKnob* getLevelKnob() const noexcept       { return levelKnob.get(); }
    /** How much the display lights up: the output peak, smoothed over a few ticks. */
    float getActivity() const noexcept             { return activity; }
    /** Where the sub's playhead is in its cycle, 0..1. */
    float getPhase() const noexcept                { return phase; }
    /** Which stretch of noise the noise trace shows; it moves on every tick. */
    uint32_t getNoiseCounter() const noexcept      { return noiseCounter; }

    /** Where the display and the knob go in a card of the given size, in its own coordinates.
        The knob keeps 50 to 64 pixels of height and the display takes the rest. */
    struct Layout
    {
        juce::Rectangle<int> displayArea, levelKnob;
    };

    static Layout computeLayout (int width, int height);
    juce::Rectangle<int> getDisplayArea() const noexcept { return displayArea; }

    /** Fills `trace` with the waveform the display draws in `display`: one cycle of the sub's
        sine (129 points, rising first), or 97 points of the noise stretch `noiseCounter`,
        both spanning the display less 5 pixels each side, around its middle. */
    static void makeTrace (juce::Path& trace, Kind kind, uint32_t noiseCounter, juce::Rectangle<float> display);

    void refresh() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void paintDisplay (juce::Graphics&);

    const Kind kind;
    const juce::String title;
    std::unique_ptr<HalvoKnob> levelKnob;
    juce::Rectangle<int> displayArea;
    float activity = 0.0f;
    float phase = 0.0f;
    uint32_t noiseCounter = 1;
    juce::Path trace;   // rebuilt on every paint, keeping its storage

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceMiniPanel)
};

} // namespace halvo
