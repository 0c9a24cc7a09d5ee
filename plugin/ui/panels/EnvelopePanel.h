#pragma once

#include "parameters/ParameterIds.h"
#include "ui/panels/EditorPanel.h"
#include "ui/style/LineGlow.h"
#include "ui/widgets/HalvoKnob.h"
#include "ui/widgets/ModSourceChip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace halvo
{

/** The four ADSR envelopes, one at a time: tabs pick the envelope, a display draws its shape
    on a logarithmic time axis with three handles to drag (A: the attack; D/S: the decay and
    the sustain level; R: the release), its four knobs sit below and a chip in the display's
    corner starts routes from the envelope. A red dot runs along the shape while the synth
    sounds, and the display's foot reads the four values. The knobs are made once and bound to
    the selected envelope's parameters; like any knob they are offered as modulation targets.

    The panel keeps nothing of an envelope but its parameter IDs: every paint and every drag
    reads the parameters afresh, so a knob, a preset or the host shows at once. A handle's drag
    is one change gesture on the parameters it moves, from press to release, so that a host
    records it as automation. */
class EnvelopePanel final : public EditorPanel
{
public:
    using Ids = ids::EnvelopeIds;

    static constexpr int numTabs = numEnvelopes;
    enum Handle : int { none = -1, attackHandle = 0, decaySustainHandle = 1, releaseHandle = 2 };
    /** The mouse is over a handle within this many pixels, and a press grabs one within the
        larger reach (anywhere in the display, the nearest). */
    static constexpr float hoverReach = 14.0f;
    static constexpr float pressReach = 18.0f;

    explicit EnvelopePanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets = {});
    ~EnvelopePanel() override;

    /** The synth's output peak (1 is full scale), read on every tick: the dot runs while it
        sounds. */
    std::function<float()> readOutputPeak;

    //==============================================================================
    /** Selects envelope index 0..3 (clamped): its tab, its chip, and the knobs bound to it. */
    void selectEnvelope (int index);
    int getSelected() const noexcept                    { return selected; }
    const Ids& selectedIds() const noexcept             { return ids::env[(size_t) selected]; }

    /** The drawn shape's corners in the panel's coordinates: the start on the baseline, the
        attack peak, the end of the decay at the sustain level, and the end of the release. */
    struct Corners
    {
        juce::Point<float> start, peak, sustain, end;
        /** Where the sustain plateau ends and the release third begins. */
        float releaseStartX = 0.0f;
    };

    Corners computePoints() const;

    /** The time axis: 0 at 1 ms, 1 at 8 s, logarithmic; and its inverse. */
    static float timeToPosition (float seconds) noexcept;
    static float positionToTime (float position) noexcept;

    /** "A 5 ms   D 150 ms   S 0.80   R 300 ms" for the selected envelope. */
    juce::String readoutText() const;
    /** A time as the readout shows it: milliseconds below a second, else seconds. */
    static juce::String formatTime (float seconds);

    /** The nearest handle within `reach` pixels of a point (the later one on a tie), or none. */
    int handleNear (juce::Point<float> position, float reach) const;

    int getDragIndex() const noexcept                   { return dragIndex; }
    int getHoverIndex() const noexcept                  { return hoverIndex; }
    float getActivity() const noexcept                  { return activity; }
    float getPhase() const noexcept                     { return phase; }
    bool isRunningDotShown() const noexcept             { return activity > 0.025f; }

    juce::Rectangle<int> getDisplayArea() const noexcept { return displayArea; }
    juce::TextButton& getTab (int index) noexcept       { return envTabs[(size_t) index]; }
    HalvoKnob* getAttackKnob() const noexcept           { return attackKnob.get(); }
    HalvoKnob* getDecayKnob() const noexcept            { return decayKnob.get(); }
    HalvoKnob* getSustainKnob() const noexcept          { return sustainKnob.get(); }
    HalvoKnob* getReleaseKnob() const noexcept          { return releaseKnob.get(); }
    ModSourceChip& getSourceChip() noexcept             { return sourceChip; }

    /** One tick of the running dot: activity follows the output, the dot moves while active. */
    void animate (float outputPeak, float seconds);

    //==============================================================================
    void refresh() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    struct Plot
    {
        float x0, y0, w, h, third;
    };

    struct Values
    {
        float attack, decay, sustain, release;
    };

    Plot plot() const noexcept;
    Values readValues() const;
    float readReal (const char* id, float fallback) const;
    void setReal (const char* id, float value);
    void dragPoint (juce::Point<float> position);
    void beginGestures();
    void endGestures();
    void makeKnob (std::unique_ptr<HalvoKnob>& slot, const char* id, const juce::String& label);
    void bindKnobsToSelected();
    float dotY (const Corners&, float x) const noexcept;

    juce::AudioProcessorValueTreeState& apvts;
    int selected = 0;

    std::array<juce::TextButton, numTabs> envTabs;
    std::unique_ptr<HalvoKnob> attackKnob, decayKnob, sustainKnob, releaseKnob;
    ModSourceChip sourceChip { modsource::envelope (1) };
    juce::Rectangle<int> displayArea;

    float phase = 0.0f;
    float activity = 0.0f;
    int hoverIndex = none;
    int dragIndex = none;
    /** The parameters a drag holds a change gesture open on, until the release. */
    std::vector<juce::RangedAudioParameter*> gestureParameters;

    LineGlow lineGlow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopePanel)
};

} // namespace halvo
