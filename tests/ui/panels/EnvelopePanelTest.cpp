/*
 * Drives the envelope panel with real mouse drags on a panel shown on the desktop, then reads the
 * processor's parameters to check how handle positions map to values. The plot splits into three
 * equal thirds. Attack and release each map 1 ms to 8 s on a log axis within their third; decay is
 * measured across a third from the attack peak, and sustain maps to height. GestureCounter listens
 * to the four envelope parameters to check that a drag opens and closes one gesture on each
 * parameter it moves and none on the others. Further tests cover which handle wins a tie, the
 * readout text, tab switching and the running dot.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "ui/panels/EnvelopePanel.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace halvo
{
namespace
{
    using test::setParameter;
    // Envelope 1's ids. Selecting a tab switches the panel to another entry of ids::env.
    const auto& env1 = ids::env[0];

    /** Counts the change gestures a host would see on the parameters it listens to. */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        // Counts every value change, whichever listened parameter sends it.
        void parameterValueChanged (int, float) override { ++changes; }
        // begun and ended are keyed by parameter index. open rises on each begin and falls on each
        // end, so 0 after a drag means every gesture that began also ended.
        void parameterGestureChanged (int index, bool starting) override
        {
            (starting ? begun : ended)[index]++;
            open += starting ? 1 : -1;
        }

        std::map<int, int> begun, ended;
        int open = 0;
        int changes = 0;
    };

    /** The panel at the size the window gives it at 1280 by 800, on the desktop. */
    class EnvelopePanelTest : public ::testing::Test
    {
    protected:
        EnvelopePanelTest()
        {
            panel.setSize (345, 217);
            // Shown on the desktop first, so the desktop mouse made next can deliver real events
            // to it.
            shown = std::make_unique<test::ShownOnDesktop> (panel);
            mouse = std::make_unique<test::DesktopMouse> (panel);
        }

        ~EnvelopePanelTest() override
        {
            // The mouse goes first, then the panel comes off the desktop.
            mouse.reset();
            shown.reset();
        }

        // The raw value is in the parameter's own units (seconds for attack), not the 0..1 host
        // value.
        float value (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); }
        juce::RangedAudioParameter& parameter (const char* id) { return *processor.getParameters().getParameter (id); }

        /** The plot's left edge, top, width and height, from the display as the panel lays it out. */
        juce::Rectangle<float> plot() const { return panel.getDisplayArea().toFloat().reduced (8.0f); }
        // One of the three equal sections; a 300 px plot gives 100 px each.
        float third() const { return plot().getWidth() / 3.0f; }

        void dragFromTo (juce::Point<float> from, juce::Point<float> to)
        {
            // Both points are rounded to whole pixels, which is why some targets use ceil to land
            // inside a range.
            mouse->drag (panel, from.roundToInt(), panel, to.roundToInt());
        }

        HalvoSynthAudioProcessor processor;
        EnvelopePanel panel { processor.getParameters() };
        std::unique_ptr<test::ShownOnDesktop> shown;
        std::unique_ptr<test::DesktopMouse> mouse;
    };
} // namespace

TEST_F (EnvelopePanelTest, TheAttackHandleSpansOneMillisecondToEightSecondsAcrossTheFirstThird)
{
    const auto p = plot();
    // The left edge and anything further left clamp to 1 ms. The third's end and anything past it
    // clamp to 8 s.
    const struct { float x; float attack; } cases[] = {
        { p.getX(), 0.001f },
        { p.getX() - 50.0f, 0.001f },
        { std::ceil (p.getX() + third()), 8.0f },   // the first whole pixel at the third's end
        { p.getX() + third() + 60.0f, 8.0f },
    };

    for (const auto& c : cases)
    {
        // Reset before each drag, so every case starts from the same handle position.
        setParameter (processor, env1.attack, 0.2f);
        dragFromTo (panel.computePoints().peak, { c.x, p.getY() + 5.0f });
        // The tolerance is 2 percent of the expected value, e.g. ±0.16 s at 8 s.
        EXPECT_NEAR (value (env1.attack), c.attack, c.attack * 0.02f) << "x " << c.x;
    }

    // Between, on the logarithmic axis: half way is the geometric middle, about 89 ms.
    dragFromTo (panel.computePoints().peak, { p.getX() + 0.5f * third(), p.getY() });
    // The tolerance is 5 percent of about 0.0894 s, roughly ±4.5 ms.
    EXPECT_NEAR (value (env1.attack), 0.001f * std::sqrt (8000.0f), 0.0894f * 0.05f);
}

TEST_F (EnvelopePanelTest, TheDecayIsMeasuredFromTheAttackPeakAndTheSustainFromTheHeight)
{
    const auto p = plot();
    // An 8 s attack puts the peak at the end of the first third, so the decay range runs from
    // there across the second third.
    setParameter (processor, env1.attack, 8.0f);
    setParameter (processor, env1.decay, 0.5f);
    setParameter (processor, env1.sustain, 0.5f);

    // With the attack at its longest the D/S handle's range starts at the end of the first third.
    const auto sustainHandle = panel.computePoints().sustain;
    // The start of the decay range, 40 px below the plot: decay clamps to 1 ms and sustain to 0.
    dragFromTo (sustainHandle, { p.getX() + third(), p.getBottom() + 40.0f });
    EXPECT_NEAR (value (env1.decay), 0.001f, 1.0e-4f);
    EXPECT_FLOAT_EQ (value (env1.sustain), 0.0f) << "below the baseline: no sustain";

    // Half way across the second third gives the same geometric middle as for attack.
    dragFromTo (panel.computePoints().sustain, { p.getX() + 1.5f * third(), p.getY() - 40.0f });
    EXPECT_NEAR (value (env1.decay), 0.001f * std::sqrt (8000.0f), 0.0894f * 0.05f);
    EXPECT_FLOAT_EQ (value (env1.sustain), 1.0f) << "above the top: full sustain";
}

TEST_F (EnvelopePanelTest, TheReleaseEndsWithinItsThird)
{
    const auto p = plot();
    // An 8 s release ends at the right edge; a 1 ms release ends where the last third begins. Both
    // end on the baseline.
    const struct { float release; float endX; } cases[] = {
        { 8.0f, p.getRight() },
        { 0.001f, p.getX() + 2.0f * third() },
    };
    for (const auto& c : cases)
    {
        setParameter (processor, env1.release, c.release);
        EXPECT_NEAR (panel.computePoints().end.x, c.endX, 1.0e-3f) << c.release;
        EXPECT_NEAR (panel.computePoints().end.y, p.getBottom(), 1.0e-3f);
    }
}

TEST_F (EnvelopePanelTest, APressGrabsTheNearestHandleAndOnTiesTheLaterOne)
{
    // Far from every handle but inside the display: the nearest (the release end) jumps to it.
    setParameter (processor, env1.release, 0.3f);
    const auto p = plot();
    const auto releaseBefore = value (env1.release);
    // (Half way down the right edge: the chip covers the top right corner.)
    dragFromTo ({ p.getRight() - 2.0f, p.getCentreY() }, { p.getRight() - 2.0f, p.getCentreY() });
    // More than ten times the old value shows the release handle jumped to the press point.
    EXPECT_GT (value (env1.release), releaseBefore * 10.0f);

    // Attack and decay at 1 ms with full sustain: handles A and D/S are one point; D/S is taken.
    setParameter (processor, env1.attack, 0.001f);
    setParameter (processor, env1.decay, 0.001f);
    setParameter (processor, env1.sustain, 1.0f);
    const auto c = panel.computePoints();
    ASSERT_LT (c.peak.getDistanceFrom (c.sustain), 0.01f);
    // At the tie, decay/sustain, the later handle, is taken over attack.
    EXPECT_EQ (panel.handleNear (c.peak, EnvelopePanel::pressReach), EnvelopePanel::decaySustainHandle);

    // The longest attack and decay, no sustain and the shortest release: D/S and R meet where
    // the release third begins; R is taken.
    setParameter (processor, env1.attack, 8.0f);
    setParameter (processor, env1.decay, 8.0f);
    setParameter (processor, env1.sustain, 0.0f);
    setParameter (processor, env1.release, 0.001f);
    const auto d = panel.computePoints();
    ASSERT_LT (d.sustain.getDistanceFrom (d.end), 0.01f);
    // The same rule applies where D/S and R meet: release, the later handle, is taken.
    EXPECT_EQ (panel.handleNear (d.end, EnvelopePanel::pressReach), EnvelopePanel::releaseHandle);
}

TEST_F (EnvelopePanelTest, APressOnTheMarginsAwayFromEveryHandleMovesNothing)
{
    const auto before = std::array { value (env1.attack), value (env1.decay), value (env1.sustain), value (env1.release) };
    GestureCounter gestures;
    for (auto* id : { env1.attack, env1.decay, env1.sustain, env1.release })
        parameter (id).addListener (&gestures);

    // Between the knobs at the panel's foot, and beside the display.
    for (const auto position : { juce::Point<int> (panel.getWidth() / 2, panel.getHeight() - 2),
                                 juce::Point<int> (2, panel.getDisplayArea().getCentreY()) })
    {
        // Both presses must lie outside the display, or a handle could be grabbed.
        ASSERT_FALSE (panel.getDisplayArea().contains (position));
        mouse->drag (panel, position, panel, position + juce::Point<int> (30, -30));
    }

    const auto after = std::array { value (env1.attack), value (env1.decay), value (env1.sustain), value (env1.release) };
    EXPECT_EQ (after, before);
    EXPECT_EQ (gestures.changes, 0);
    // No gesture began on any of the four parameters.
    EXPECT_TRUE (gestures.begun.empty());
    // Removed before gestures goes out of scope, so no parameter keeps a pointer to it.
    for (auto* id : { env1.attack, env1.decay, env1.sustain, env1.release })
        parameter (id).removeListener (&gestures);
}

TEST_F (EnvelopePanelTest, EachDragIsOneGestureOnTheParametersItMoves)
{
    GestureCounter gestures;
    for (auto* id : { env1.attack, env1.decay, env1.sustain, env1.release })
        parameter (id).addListener (&gestures);

    const auto p = plot();
    // Dragging the D/S handle moves decay horizontally and sustain vertically in one drag.
    dragFromTo (panel.computePoints().sustain, { p.getX() + 1.4f * third(), p.getCentreY() });

    EXPECT_EQ (gestures.open, 0) << "every gesture opened was closed";
    // Only decay and sustain got gestures; attack and release were left alone.
    EXPECT_EQ (gestures.begun.size(), 2u) << "decay and sustain";
    EXPECT_EQ (gestures.begun[parameter (env1.decay).getParameterIndex()], 1);
    EXPECT_EQ (gestures.begun[parameter (env1.sustain).getParameterIndex()], 1);
    EXPECT_EQ (gestures.ended[parameter (env1.decay).getParameterIndex()], 1);
    EXPECT_EQ (gestures.ended[parameter (env1.sustain).getParameterIndex()], 1);
    // More than two changes means values were sent during the drag, not only at its ends.
    EXPECT_GT (gestures.changes, 2) << "the values moved inside the gesture";

    for (auto* id : { env1.attack, env1.decay, env1.sustain, env1.release })
        parameter (id).removeListener (&gestures);
}

TEST_F (EnvelopePanelTest, TheKnobShowsADraggedValueAtOnce)
{
    const auto p = plot();
    // Half way through the last third, on the baseline, which should give the geometric middle for
    // release.
    dragFromTo (panel.computePoints().end, { p.getX() + 2.5f * third(), p.getBottom() });

    auto* knob = panel.getReleaseKnob();
    ASSERT_NE (knob, nullptr);
    // The knob matches the parameter's normalised value straight after the drag.
    EXPECT_FLOAT_EQ (knob->getValue01(), parameter (env1.release).getValue());
    EXPECT_NEAR (value (env1.release), 0.001f * std::sqrt (8000.0f), 0.0894f * 0.05f);
}

TEST_F (EnvelopePanelTest, TheReadoutShowsMillisecondsBelowASecond)
{
    // Defaults read as whole milliseconds, and sustain shows two decimals.
    EXPECT_EQ (panel.readoutText(), "A 5 ms   D 150 ms   S 0.80   R 300 ms");

    // Under a second the time shows whole milliseconds; from one second up it shows seconds with
    // two decimals.
    const struct { float seconds; const char* text; } cases[] = {
        { 0.5f, "500 ms" }, { 1.0f, "1.00 s" }, { 8.0f, "8.00 s" }, { 0.001f, "1 ms" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EnvelopePanel::formatTime (c.seconds), c.text);
}

TEST_F (EnvelopePanelTest, SelectingAnEnvelopeRebindsTheKnobsAndTheChip)
{
    // The knob pointers are saved to show that switching tabs rebinds the same knobs rather than
    // making new ones.
    const std::array<HalvoKnob*, 4> knobsBefore { panel.getAttackKnob(), panel.getDecayKnob(), panel.getSustainKnob(),
                                                  panel.getReleaseKnob() };
    // A press and release on tab index 2 selects envelope 3.
    mouse->press (panel.getTab (2), { 5, 5 });
    mouse->release (panel.getTab (2), { 5, 5 });

    EXPECT_EQ (panel.getSelected(), 2);
    for (int i = 0; i < EnvelopePanel::numTabs; ++i)
        EXPECT_EQ (panel.getTab (i).getToggleState(), i == 2);
    EXPECT_EQ (panel.getSourceChip().getSourceKey(), "ENV3");
    EXPECT_EQ (panel.getSourceChip().getCaption(), "ENV 3");
    ASSERT_NE (panel.getAttackKnob(), nullptr);
    EXPECT_EQ (&panel.getAttackKnob()->getParameter(), &parameter (ids::env[2].attack));
    EXPECT_EQ (&panel.getSustainKnob()->getParameter(), &parameter (ids::env[2].sustain));
    EXPECT_EQ (panel.getAttackKnob()->getParamId(), juce::String (ids::env[2].attack));
    const std::array<HalvoKnob*, 4> knobsAfter { panel.getAttackKnob(), panel.getDecayKnob(), panel.getSustainKnob(),
                                                 panel.getReleaseKnob() };
    EXPECT_EQ (knobsAfter, knobsBefore) << "the same knobs, bound again";

    // A drag now moves envelope 3, not the amplitude envelope.
    const auto ampAttack = value (env1.attack);
    // The end of the first third sets an attack of 8 s, and it must land on envelope 3 alone.
    dragFromTo (panel.computePoints().peak, { std::ceil (plot().getX() + third()), plot().getY() });
    EXPECT_FLOAT_EQ (value (ids::env[2].attack), 8.0f);
    EXPECT_FLOAT_EQ (value (env1.attack), ampAttack);
}

TEST_F (EnvelopePanelTest, TheRunningDotShowsWhileTheSynthSoundsAndFadesAfter)
{
    EXPECT_FALSE (panel.isRunningDotShown());
    // Ten calls with 0.5 as the first argument must show the dot and advance its phase.
    for (int i = 0; i < 10; ++i)
        panel.animate (0.5f, 0.033f);
    EXPECT_TRUE (panel.isRunningDotShown());
    EXPECT_GT (panel.getPhase(), 0.0f);

    for (int i = 0; i < 10; ++i)
        panel.animate (0.0f, 0.033f);
    EXPECT_FALSE (panel.isRunningDotShown());
    const float stopped = panel.getPhase();
    // Once hidden, a further call leaves the phase where it stopped.
    panel.animate (0.0f, 0.033f);
    EXPECT_FLOAT_EQ (panel.getPhase(), stopped) << "the dot stays put once faded";
}

} // namespace halvo
