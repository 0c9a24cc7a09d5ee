/*
 * Tests the small source card for the sub oscillator and the noise: its layout at each card size,
 * its level knob and that knob's parameter, the static trace paths of both kinds, and the state
 * that each refresh advances. refresh is the tick: it reads readOutputPeak into an activity that
 * rises towards a held level, moves the noise counter on for a noise card, and moves the sub's
 * phase by the time elapsed since the last tick, so the timing tests sleep between calls. pointsOf
 * reads a path back into its points and expectEvenlySpread checks their x positions. The last test
 * renders a quiet card and a loud card and compares their pixels.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/SilentProcessor.h"
#include "ui/panels/PanelFrame.h"
#include "ui/panels/SourceMiniPanel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;
    using Kind = SourceMiniPanel::Kind;

    /** The sizes the card has in the windows the editor can have. */
    constexpr std::pair<int, int> cardSizes[] = { { 73, 92 }, { 97, 125 }, { 108, 147 },
                                                  { 108, 223 }, { 108, 92 }, { 73, 223 } };

    // Flattens a path into its points, expecting only moves and straight lines, so a curve in a
    // trace fails here; x1 and y1 are each element's end point.
    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;
        for (juce::Path::Iterator it (path); it.next();)
        {
            EXPECT_TRUE (it.elementType == juce::Path::Iterator::startNewSubPath
                         || it.elementType == juce::Path::Iterator::lineTo);
            points.emplace_back (it.x1, it.y1);
        }
        return points;
    }

    /** The trace spans the display less 5 pixels each side, at even steps. */
    void expectEvenlySpread (const std::vector<juce::Point<float>>& points, juce::Rectangle<float> display)
    {
        // Point i should sit at x0 + span * i / (n - 1); for a display at x 8 that is 57 wide, x0
        // is 13 and span is 47, so 129 points step by 47 / 128, about 0.367.
        const float x0 = display.getX() + 5.0f, span = display.getWidth() - 10.0f;
        // The callers always pass 129 or 97 points, so the divisor is never zero.
        const auto last = (float) (points.size() - 1);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR (points[i].x, x0 + span * (float) i / last, 1.0e-3f) << "point " << i;
    }

    /** How far a pixel is from the display's dark fill, in its brightest channel. */
    int brightness (juce::Colour c) { return std::max ({ c.getRed(), c.getGreen(), c.getBlue() }); }
} // namespace

TEST (SourceMiniPanel, TheDisplayAndTheKnobFitAtEveryCardSize)
{
    HalvoSynthAudioProcessor processor;
    // The processor's tree holds the sub level parameter, so this panel makes a knob.
    SourceMiniPanel panel (processor.getParameters(), ids::subOscLevel, "SUB", Kind::sub);
    ASSERT_NE (panel.getLevelKnob(), nullptr);

    for (const auto& [w, h] : cardSizes)
    {
        panel.setSize (w, h);
        const auto where = juce::String (w) + "x" + juce::String (h);
        // The static layout is checked against the rectangles the panel takes after setSize, so
        // the two must agree at every size.
        const auto layout = SourceMiniPanel::computeLayout (w, h);
        const auto display = panel.getDisplayArea();
        const auto knob = panel.getLevelKnob()->getBounds();
        const Rect inside (0, 0, w, h);

        EXPECT_EQ (display, layout.displayArea) << where;
        EXPECT_EQ (knob, layout.levelKnob) << where;

        EXPECT_TRUE (inside.contains (display)) << display.toString() << " at " << where;
        // Strictly greater: the display starts below the last row of the header for this card
        // height.
        EXPECT_GT (display.getY(), PanelFrame::headerHeightFor (h)) << "the display is under the header at " << where;
        EXPECT_GE (display.getWidth(), 40) << where;
        EXPECT_GE (display.getHeight(), 10) << where;

        EXPECT_TRUE (inside.contains (knob)) << knob.toString() << " at " << where;
        EXPECT_GE (knob.getY(), display.getBottom()) << "the knob is under the display at " << where;
        EXPECT_GE (knob.getWidth(), 32) << where;
        EXPECT_GE (knob.getHeight(), 50) << where;
        EXPECT_LE (knob.getHeight(), 64) << where;
        // Doubling the centre avoids halves: at width 73 a centre of 36 or 37 gives a difference
        // of 1.
        EXPECT_LE (std::abs (2 * knob.getCentreX() - w), 1) << "the knob is centred at " << where;

        // The knob is big enough to turn and still shows its caption and its value.
        const auto knobLayout = HalvoKnob::computeLayout ((float) knob.getWidth(), (float) knob.getHeight(),
                                                          true, true, HalvoKnob::Size::Normal);
        EXPECT_TRUE (knobLayout.drawCaption) << where;
        EXPECT_TRUE (knobLayout.drawValue) << where;
        EXPECT_GE (knobLayout.diameter, 20.0f) << "knob " << knob.toString() << " at " << where;
    }
}

TEST (SourceMiniPanel, TheKnobTurnsTheSourcesLevel)
{
    HalvoSynthAudioProcessor processor;
    auto& tree = processor.getParameters();

    struct Case { Kind kind; const char* id; const char* title; };
    // Both kinds, each with its own parameter id and title.
    for (const auto& c : { Case { Kind::sub, ids::subOscLevel, "SUB" }, Case { Kind::noise, ids::noiseLevel, "NOISE" } })
    {
        SourceMiniPanel panel (tree, c.id, c.title, c.kind);
        auto* knob = panel.getLevelKnob();
        ASSERT_NE (knob, nullptr) << c.title;
        // The knob is bound to the very parameter object the tree holds for that id.
        EXPECT_EQ (&knob->getParameter(), tree.getParameter (c.id)) << c.title;
        EXPECT_EQ (knob->getParamId(), juce::String (c.id)) << "the modulation editor finds the knob by it";
        EXPECT_EQ (knob->getLabel(), "LEVEL");
        EXPECT_EQ (knob->getSize(), HalvoKnob::Size::Normal);
        EXPECT_EQ (knob->getParentComponent(), &panel);
        EXPECT_TRUE (knob->isVisible());
    }

    // A tree without the parameter: no knob, and the card still draws.
    test::SilentProcessor silent;
    // A tree with no parameters at all, over a processor that makes no sound.
    juce::AudioProcessorValueTreeState empty (silent, nullptr, "EMPTY", {});
    SourceMiniPanel bare (empty, ids::subOscLevel, "SUB", Kind::sub);
    bare.setSize (108, 147);
    EXPECT_EQ (bare.getLevelKnob(), nullptr);
    // No children means that no knob was added; rendering at full width shows the card still
    // paints without one.
    EXPECT_EQ (bare.getNumChildComponents(), 0);
    EXPECT_EQ (test::renderComponent (bare).getWidth(), 108);
}

TEST (SourceMiniPanel, TheSubTraceIsOneSineCycleStartingUpwards)
{
    // Two displays at the same x, one 10 and one 51 pixels tall, so the trace is checked as it
    // scales with height.
    for (const auto display : { juce::Rectangle<float> (8.0f, 28.0f, 57.0f, 10.0f),
                                juce::Rectangle<float> (8.0f, 28.0f, 92.0f, 51.0f) })
    {
        juce::Path trace;
        SourceMiniPanel::makeTrace (trace, Kind::sub, 1, display);
        const auto points = pointsOf (trace);
        // 129 points make 128 steps over one cycle, so the quarter cycles fall on indices 32, 64
        // and 96.
        ASSERT_EQ (points.size(), 129u);
        expectEvenlySpread (points, display);

        // For the 10-pixel display cy is 33 and the amplitude 4.2; for the 51-pixel one cy is 53.5
        // and the amplitude 21.42.
        const float cy = display.getCentreY(), amplitude = 0.42f * display.getHeight();
        // y grows downwards, so the first peak lies at cy minus the amplitude and the trough at cy
        // plus it.
        const std::pair<size_t, float> landmarks[] = { { 0, cy }, { 32, cy - amplitude }, { 64, cy },
                                                       { 96, cy + amplitude }, { 128, cy } };
        for (const auto& [index, y] : landmarks)
            EXPECT_NEAR (points[index].y, y, 1.0e-3f) << "point " << index << " of " << display.toString();

        // Up (smaller y) through the first half, down through the second: one cycle, no more.
        for (size_t i = 1; i < 64; ++i)
            EXPECT_LT (points[i].y, cy) << "point " << i;
        for (size_t i = 65; i < 128; ++i)
            EXPECT_GT (points[i].y, cy) << "point " << i;
    }
}

TEST (SourceMiniPanel, TheNoiseTraceIsTheSameForACounterAndNewOnEveryTick)
{
    const juce::Rectangle<float> display (8.0f, 28.0f, 92.0f, 51.0f);
    const float cy = display.getCentreY(), amplitude = 0.42f * display.getHeight();

    // Builds a fresh trace for a counter; it is called twice for one counter to show that the same
    // counter gives the same points.
    const auto noiseFor = [&display] (uint32_t counter)
    {
        juce::Path trace;
        SourceMiniPanel::makeTrace (trace, Kind::noise, counter, display);
        return pointsOf (trace);
    };

    // 0xFFFFFFFF is included so that counter + 1 wraps round to 0.
    for (const uint32_t counter : { 1u, 2u, 3u, 1000u, 0xFFFFFFFFu })
    {
        const auto points = noiseFor (counter);
        // 97 points make 96 steps across the display.
        ASSERT_EQ (points.size(), 97u);
        expectEvenlySpread (points, display);
        EXPECT_EQ (points, noiseFor (counter)) << "counter " << counter;

        // Both extremes start at the centre line, so the spread is measured from it.
        float lowest = cy, highest = cy;
        for (const auto& p : points)
        {
            EXPECT_GE (p.y, cy - amplitude) << "counter " << counter;
            EXPECT_LE (p.y, cy + amplitude) << "counter " << counter;
            lowest = std::min (lowest, p.y);
            highest = std::max (highest, p.y);
        }
        // The spread must exceed one amplitude, more than half of the whole band of twice the
        // amplitude.
        EXPECT_GT (highest - lowest, amplitude) << "the noise fills the display, counter " << counter;

        // The next tick shows another stretch of noise, point by point.
        const auto next = noiseFor (counter + 1);
        // Counts the points whose height moves by more than 0.01 between neighbouring counters; at
        // least 90 of the 97 must.
        int differing = 0;
        for (size_t i = 0; i < points.size(); ++i)
            differing += std::abs (points[i].y - next[i].y) > 0.01f ? 1 : 0;
        EXPECT_GE (differing, 90) << "counter " << counter;
    }
}

TEST (SourceMiniPanel, TheActivityFollowsTheOutputPeakTickByTick)
{
    HalvoSynthAudioProcessor processor;

    struct Case { float peak; float held; };
    // Each case pairs a peak with the level the activity settles at: 3.0 is held at 1.5, and a
    // negative or NaN peak gives 0.
    const Case cases[] = { { 0.0f, 0.0f }, { 0.5f, 0.5f }, { 1.0f, 1.0f }, { 3.0f, 1.5f },
                           { -1.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f } };

    for (const auto kind : { Kind::sub, Kind::noise })
    {
        for (const auto& c : cases)
        {
            // A fresh panel for each case, so the activity starts from zero.
            SourceMiniPanel panel (processor.getParameters(), kind == Kind::sub ? ids::subOscLevel : ids::noiseLevel,
                                   "SOURCE", kind);
            panel.readOutputPeak = [&c] { return c.peak; };

            panel.refresh();
            // If each tick closes 35 per cent of the remaining gap, forty ticks leave 0.65 to the
            // fortieth power, about 3e-8, well inside the later tolerance of 1e-3.
            EXPECT_NEAR (panel.getActivity(), 0.35f * c.held, 1.0e-6f) << "one tick at " << c.peak;
            for (int tick = 1; tick < 40; ++tick)
                panel.refresh();
            EXPECT_NEAR (panel.getActivity(), c.held, 1.0e-3f) << "forty ticks at " << c.peak;

            // The counter stays at 1 on a sub card; a noise card adds one on each of the 40 ticks,
            // reaching 41.
            EXPECT_EQ (panel.getNoiseCounter(), kind == Kind::noise ? 41u : 1u) << "the noise moves on every tick";
        }
    }

    // No reader: the card stays quiet.
    SourceMiniPanel unread (processor.getParameters(), ids::subOscLevel, "SUB", Kind::sub);
    unread.refresh();
    EXPECT_EQ (unread.getActivity(), 0.0f);
}

TEST (SourceMiniPanel, ThePhaseRunsRoundTheCycleWithTime)
{
    HalvoSynthAudioProcessor processor;
    SourceMiniPanel panel (processor.getParameters(), ids::subOscLevel, "SUB", Kind::sub);
    panel.readOutputPeak = [] { return 1.0f; };

    // At full level the playhead goes round more than twice a second: 0.75 s wraps it.
    panel.refresh();
    // Exactly zero, with no tolerance.
    EXPECT_EQ (panel.getPhase(), 0.0f) << "the first tick has no time before it";
    int wraps = 0;
    float last = panel.getPhase();
    // At least 25 × 30 ms, so 0.75 s or more, passes over the loop.
    for (int tick = 0; tick < 25; ++tick)
    {
        juce::Thread::sleep (30);
        panel.refresh();
        EXPECT_GE (panel.getPhase(), 0.0f);
        EXPECT_LT (panel.getPhase(), 1.0f);
        // The phase only rises between wraps, so a drop counts as one wrap.
        wraps += panel.getPhase() < last ? 1 : 0;
        last = panel.getPhase();
    }
    EXPECT_GE (wraps, 1);
}

TEST (SourceMiniPanel, ASoundingSourceGlowsAndTheSubShowsItsPlayhead)
{
    HalvoSynthAudioProcessor processor;

    for (const auto kind : { Kind::sub, Kind::noise })
    {
        const auto id = kind == Kind::sub ? ids::subOscLevel : ids::noiseLevel;
        // The two panels differ only in the peak their readers return.
        SourceMiniPanel quiet (processor.getParameters(), id, "SOURCE", kind);
        SourceMiniPanel loud (processor.getParameters(), id, "SOURCE", kind);
        quiet.readOutputPeak = [] { return 0.0f; };
        loud.readOutputPeak = [] { return 1.0f; };

        // Two ticks apart, so that the playhead has left the start of the cycle.
        for (auto* panel : { &quiet, &loud })
        {
            panel->setSize (108, 147);
            panel->refresh();
        }
        juce::Thread::sleep (120);
        for (auto* panel : { &quiet, &loud })
            panel->refresh();
        // Equal counters mean equal noise traces, so any pixel difference comes from the glow
        // alone.
        ASSERT_EQ (quiet.getNoiseCounter(), loud.getNoiseCounter());

        const auto quietImage = test::renderComponent (quiet);
        const auto loudImage = test::renderComponent (loud);
        const auto display = loud.getDisplayArea();
        // At 108 × 147 the display leaves enough rows for the playhead scan below.
        ASSERT_GE (display.getHeight(), 40);

        // The glow widens the trace: pixels around it light up, and none grows darker.
        int brighter = 0, darker = 0;
        for (int y = display.getY(); y < display.getBottom(); ++y)
        {
            for (int x = display.getX(); x < display.getRight(); ++x)
            {
                const int rise = brightness (loudImage.getPixelAt (x, y)) - brightness (quietImage.getPixelAt (x, y));
                // Differences smaller than 20 either way are counted neither as brighter nor as
                // darker.
                brighter += rise >= 20 ? 1 : 0;
                darker += rise <= -20 ? 1 : 0;
            }
        }
        EXPECT_GE (brighter, 150) << (kind == Kind::sub ? "sub" : "noise");
        EXPECT_EQ (darker, 0) << (kind == Kind::sub ? "sub" : "noise");

        // Only the sub card has a playhead to check.
        if (kind != Kind::sub)
            continue;

        // The playhead: a line down the display where the phase is, away from the trace.
        const float x0 = (float) display.getX() + 5.0f, span = (float) display.getWidth() - 10.0f;
        const float cy = (float) display.getY() + 0.5f * (float) display.getHeight();
        const float amplitude = 0.42f * (float) display.getHeight();
        const float phase = loud.getPhase();
        // Keeping the phase inside these bounds leaves the line inside the display and the point
        // 0.4 of a cycle on clearly apart from it.
        ASSERT_GT (phase, 0.02f);
        ASSERT_LT (phase, 0.9f);

        // For column x, counts the rows inside a 4-pixel margin, skipping any within 7 pixels of
        // the sine trace at x or within 2 of the centre line, and how many of them are at least 12
        // brighter in the loud image.
        const auto lineRows = [&] (float x)
        {
            const float traceY = cy - std::sin (juce::MathConstants<float>::twoPi * (x - x0) / span) * amplitude;
            int rows = 0, lit = 0;
            for (int y = display.getY() + 4; y < display.getBottom() - 4; ++y)
            {
                if (std::abs ((float) y - traceY) < 7.0f || std::abs ((float) y - cy) < 2.0f)
                    continue;
                ++rows;
                int rise = 0;
                // x is fractional, so the brighter of the two pixel columns that straddle it is
                // taken.
                for (const int column : { (int) std::floor (x), (int) std::floor (x) + 1 })
                    rise = std::max (rise, brightness (loudImage.getPixelAt (column, y)) - brightness (quietImage.getPixelAt (column, y)));
                lit += rise >= 12 ? 1 : 0;
            }
            return std::pair { rows, lit };
        };

        // The playhead lies at x0 + phase × span; at least 90 per cent of more than 20 scanned
        // rows must be lit there.
        const auto [rows, lit] = lineRows (x0 + phase * span);
        EXPECT_GT (rows, 20);
        EXPECT_GE (lit, rows * 9 / 10) << "the playhead at phase " << phase;

        // 0.4 of a cycle on, wrapped: a phase of 0.7 gives 0.1.
        const float elsewhere = x0 + std::fmod (phase + 0.4f, 1.0f) * span;
        EXPECT_EQ (lineRows (elsewhere).second, 0) << "nothing but the trace glows away from the playhead";
    }
}

} // namespace halvo
