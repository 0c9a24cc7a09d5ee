/*
 * Checks the oscillator panel and its wavetable scope against a real processor's parameter tree:
 * knob order and bindings, layout at several sizes, when a scope refresh reads or repaints, table
 * index clamping, retrying a failed read, the activity-driven playhead, and the drawn trace.
 * PanelRig builds a processor, binds a panel to one oscillator's ids and swaps readCycle for a
 * reader over the processor's own library that records each call. Tests write raw parameter values
 * and then call refreshScope or refresh by hand in place of the window's tick. They then compare
 * the scope's state with cycles computed independently by cycleOf.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/ProcessorTestHelpers.h"
#include "support/RepaintCounter.h"
#include "ui/panels/OscPanel.h"
#include "ui/panels/PanelFrame.h"
#include "ui/style/Brand.h"
#include "ui/widgets/WavetableScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;
    using test::setRawValue;

    // Every cycle vector here has the scope's own point count, so scope.points can be compared
    // element by element with a cycleOf result.
    constexpr int numPoints = WavetableScope::numPoints;

    /** What the window draws for a table at a position: the morphed cycle at the lowest level,
        every fourth sample. */
    std::vector<float> cycleOf (const WavetableLibrary& library, int table, float position)
    {
        // Sized up front and filled by index, so the result always has exactly numPoints entries.
        std::vector<float> cycle ((size_t) numPoints);
        // Point i reads sample offset 4*i of the morphed cycle at level 0, so the offsets run 0,
        // 4, 8 and so on as floats.
        for (int i = 0; i < numPoints; ++i)
            cycle[(size_t) i] = library.get (table).lookupMorphed (position, 0, 4.0f * (float) i);
        return cycle;
    }

    // The result is the largest absolute element-wise gap, or 0 when the vectors are equal.
    float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
    {
        // A size mismatch returns a huge value, so comparing against an empty vector counts as
        // entirely different rather than as a match.
        if (a.size() != b.size())
            return 1.0e9f;
        float largest = 0.0f;
        for (size_t i = 0; i < a.size(); ++i)
            largest = std::max (largest, std::abs (a[i] - b[i]));
        return largest;
    }

    // Indexed by oscillator number for both the panel title and the expected scope placeholder, so
    // the oscillator must be 0, 1 or 2.
    const char* const titles[] = { "OSC A", "OSC B", "OSC C" };

    /** One oscillator's panel over a real processor's parameters, its cycles read from the
        processor's wavetables as the window reads them. readCycle refuses a table outside the
        library, so a test sees which table the panel asked for. */
    struct PanelRig
    {
        // The processor is declared before the panel, so it is built first and its parameter tree
        // exists when the panel binds to it.
        explicit PanelRig (int oscillator, int width = 465, int height = 300)
            : oscIds (ids::osc[(size_t) oscillator]),
              panel (processor.getParameters(), oscIds, titles[oscillator])
        {
            panel.setSize (width, height);
            // Every call is counted, and the table is recorded before the range check, so requests
            // outside the library still show in askedTable.
            panel.readCycle = [this] (int table, float position, std::vector<float>& cycle)
            {
                ++reads;
                askedTable = table;
                // A refused read returns false and leaves the caller's vector unchanged.
                if (table < 0 || table >= WavetableLibrary::numTables)
                    return false;
                cycle = cycleOf (library(), table, position);
                return true;
            };
        }

        const WavetableLibrary& library() const { return processor.getWavetableLibrary(); }

        // Raw values are written directly, so a test can also put the table index outside the
        // library.
        void setTableAndPosition (float table, float position)
        {
            setRawValue (processor, oscIds.wavetable, table);
            setRawValue (processor, oscIds.wtPos, position);
        }

        HalvoSynthAudioProcessor processor;
        const ids::OscillatorIds& oscIds;
        OscPanel panel;
        // Counts every readCycle call, including refused ones.
        int reads = 0;
        // No valid table has this index, so a rig that was never asked keeps it.
        int askedTable = -100;
    };

    /** A table whose cycle a 0.001 move around 0.3 visibly changes at one of the probed points. */
    int tableThatMorphs (const WavetableLibrary& library)
    {
        // Tables are scanned in order and the first one that passes is returned, so repeated calls
        // with the same library give the same table.
        for (int table = 0; table < WavetableLibrary::numTables; ++table)
        {
            const auto a = cycleOf (library, table, 0.3f), b = cycleOf (library, table, 0.301f);
            // The 24 probes sit at 511*j/23 with integer division: 0, 22, 44 and so on up to 511.
            // The move counts as visible when any probe shifts by more than 0.0005.
            for (int j = 0; j < 24; ++j)
                if (std::abs (a[(size_t) (511 * j / 23)] - b[(size_t) (511 * j / 23)]) > 0.0005f)
                    return table;
        }
        // ADD_FAILURE fails the test without stopping it, and returning 0 still gives the caller a
        // valid table index.
        ADD_FAILURE() << "no table morphs between 0.3 and 0.301";
        return 0;
    }

    /** The row of the brightest pixel in a column between two rows. */
    int brightestRow (const juce::Image& image, int x, int top, int bottom)
    {
        int row = top;
        // The strict comparison keeps the topmost row when several rows are equally bright.
        for (int y = top; y < bottom; ++y)
            if (image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x, row).getBrightness())
                row = y;
        return row;
    }
} // namespace

//==============================================================================
TEST (OscPanel, EachOscillatorHasItsKnobsInOrderOnItsOwnParameters)
{
    // Every oscillator is built in turn, each in a fresh rig.
    for (int oscillator = 0; oscillator < numOscillators; ++oscillator)
    {
        PanelRig rig (oscillator);
        auto& panel = rig.panel;
        const auto& id = rig.oscIds;
        SCOPED_TRACE (titles[oscillator]);

        struct Expected { const char* paramId; const char* label; };
        // Expected order is WT, WARP, then FM only where the oscillator has an FM id, then LVL,
        // OCT, TUNE, FINE.
        std::vector<Expected> expected { { id.wtPos, "WT" }, { id.warpAmt, "WARP" } };
        if (id.fmAmt != nullptr)
            expected.push_back ({ id.fmAmt, "FM" });
        for (const auto& e : { Expected { id.level, "LVL" }, Expected { id.octave, "OCT" },
                               Expected { id.tune, "TUNE" }, Expected { id.fineTune, "FINE" } })
            expected.push_back (e);

        const auto knobs = panel.getKnobs();
        ASSERT_EQ (knobs.size(), expected.size());
        // Only oscillator 0 has an FM knob, giving it seven knobs against six for the others.
        EXPECT_EQ (knobs.size(), oscillator == 0 ? 7u : 6u);
        EXPECT_EQ (panel.fmKnob != nullptr, oscillator == 0);

        for (size_t i = 0; i < knobs.size(); ++i)
        {
            EXPECT_EQ (knobs[i]->getLabel(), expected[i].label) << i;
            EXPECT_EQ (knobs[i]->getParamId(), expected[i].paramId) << i;
            // The bound parameter's own id is checked as well as the stored id, so a knob with the
            // right label but the wrong parameter fails.
            EXPECT_EQ (knobs[i]->getParameter().getParameterID(), expected[i].paramId) << i;
            EXPECT_EQ (knobs[i]->getParentComponent(), &panel) << i;
            EXPECT_TRUE (knobs[i]->isVisible()) << i;
        }
        EXPECT_EQ (panel.fineKnob->getSuffix(), " ct");  // the fine tune's unit, cents

        // Equal slots from left to right.
        for (size_t i = 1; i < knobs.size(); ++i)
        {
            // Each knob's width and step from its left neighbour are compared with the first pair,
            // so every slot matches.
            EXPECT_EQ (knobs[i]->getWidth(), knobs[0]->getWidth()) << i;
            EXPECT_EQ (knobs[i]->getX() - knobs[i - 1]->getX(), knobs[1]->getX() - knobs[0]->getX()) << i;
            EXPECT_EQ (knobs[i]->getY(), knobs[0]->getY()) << i;
        }

        // The boxes choose the oscillator's own wavetable and warp mode.
        EXPECT_EQ (panel.wavetableBox.getNumItems(), WavetableLibrary::numTables);
        EXPECT_TRUE (panel.warpModeBox.isVisible());
        EXPECT_GT (panel.warpModeBox.getNumItems(), 1);
        // Synchronous notification lets the box write the parameter before the next line reads it.
        // Item index 7 is expected to give raw value 7.
        panel.wavetableBox.setSelectedItemIndex (7, juce::sendNotificationSync);
        EXPECT_EQ (rig.processor.getParameters().getRawParameterValue (id.wavetable)->load(), 7.0f);
        panel.warpModeBox.setSelectedItemIndex (1, juce::sendNotificationSync);
        EXPECT_EQ (rig.processor.getParameters().getRawParameterValue (id.warpMode)->load(), 1.0f);

        // A click on the scope reaches nothing of it.
        panel.setVisible (true);
        // The panel is made visible first, because JUCE's getComponentAt finds nothing on an
        // invisible component.
        const auto onScope = panel.scope.getBounds().getCentre();
        // The hit lands on the panel itself, so the scope takes no mouse clicks.
        EXPECT_EQ (panel.getComponentAt (onScope), &panel);
        EXPECT_EQ (panel.scope.placeholderTitle, juce::String (titles[oscillator]) + " WAVETABLE");
    }
}

TEST (OscPanel, EveryControlFitsWithARoomyDialAtEveryPanelSize)
{
    // Six sizes, including a wide-and-short one and a narrow-and-tall one, so each dimension is
    // tested at both ends while the other is held.
    const std::pair<int, int> sizes[] = { { 318, 195 }, { 412, 258 }, { 465, 300 },
                                          { 625, 447 }, { 625, 195 }, { 318, 447 } };

    // Oscillators 0 and 1 cover the seven-knob and six-knob layouts.
    for (int oscillator : { 0, 1 })
    {
        PanelRig rig (oscillator);
        auto& panel = rig.panel;

        for (const auto& [w, h] : sizes)
        {
            panel.setSize (w, h);
            const auto where = juce::String (titles[oscillator]) + " at " + juce::String (w) + "x" + juce::String (h);
            // Everything from the bottom of the header, whose height depends on the panel height,
            // down to the panel's bottom edge.
            const Rect belowHeader (0, PanelFrame::headerHeightFor (h), w, h - PanelFrame::headerHeightFor (h));

            struct Control { juce::String name; juce::Component* component; };
            std::vector<Control> controls { { "scope", &panel.scope }, { "wavetable box", &panel.wavetableBox },
                                            { "warp box", &panel.warpModeBox } };
            for (auto* knob : panel.getKnobs())
                controls.push_back ({ knob->getLabel() + " knob", knob });

            for (const auto& c : controls)
            {
                const auto bounds = c.component->getBounds();
                EXPECT_TRUE (c.component->isVisible()) << c.name << " at " << where;
                EXPECT_FALSE (bounds.isEmpty()) << c.name << " at " << where;
                EXPECT_TRUE (belowHeader.contains (bounds)) << c.name << " " << bounds.toString() << " at " << where;
            }

            // Every pair of controls is tested once for overlap.
            for (size_t i = 0; i < controls.size(); ++i)
                for (size_t j = i + 1; j < controls.size(); ++j)
                    EXPECT_FALSE (controls[i].component->getBounds().intersects (controls[j].component->getBounds()))
                        << controls[i].name << " overlaps " << controls[j].name << " at " << where;

            EXPECT_GE (panel.wavetableBox.getHeight(), 18) << where;
            EXPECT_GE (panel.warpModeBox.getHeight(), 18) << where;
            EXPECT_GE (panel.scope.getHeight(), 40) << where;
            EXPECT_GE (panel.scope.getWidth(), 60) << where;

            for (auto* knob : panel.getKnobs())
            {
                // The knob's own layout rule is asked what dial it would get at its actual size,
                // so a slot that is too small fails even if it looks placed.
                const auto layout = HalvoKnob::computeLayout ((float) knob->getWidth(), (float) knob->getHeight(),
                                                              true, true, HalvoKnob::Size::Normal);
                EXPECT_GE (layout.diameter, 20.0f) << knob->getLabel() << " " << knob->getBounds().toString() << " at " << where;
                EXPECT_TRUE (layout.drawCaption) << knob->getLabel() << " at " << where;
                EXPECT_TRUE (layout.drawValue) << knob->getLabel() << " at " << where;
            }

            // Without a warp mode the wavetable box has the whole row.
            const auto alone = OscPanel::computeLayout (w, h, 6, false);
            // The static layout with six knobs and no warp box is compared with the live panel's
            // scope edges: the wavetable box must span the scope's full width.
            EXPECT_EQ (alone.wavetableBox.getX(), panel.scope.getX()) << where;
            EXPECT_EQ (alone.wavetableBox.getRight(), panel.scope.getRight()) << where;
            EXPECT_TRUE (alone.warpModeBox.isEmpty()) << where;
        }
    }
}

//==============================================================================
TEST (OscPanel, RefreshScopeRedrawsOnlyWhenTheWavetableOrPositionMovesEnoughToShow)
{
    // Oscillator 1 has no FM knob, which does not matter here; only its wavetable and position are
    // moved.
    PanelRig rig (1);
    auto& scope = rig.panel.scope;
    auto& repaints = test::countRepaints (scope);
    const int morphing = tableThatMorphs (rig.library());
    // The modulo keeps the index inside the library and, when there is more than one table,
    // different from the morphing one.
    const int other = (morphing + 1) % WavetableLibrary::numTables;

    struct Step { const char* what; int table; float position; bool reads; bool repaints; };
    // A position move is judged from the last drawn position. 0.3004 is never drawn, so the later
    // 0.301 is 0.001 from 0.3 and triggers a read. A table change always reads.
    const Step steps[] = {
        { "the first refresh", morphing, 0.3f, true, true },
        { "a move of 0.0004", morphing, 0.3004f, false, false },
        { "nothing moved", morphing, 0.3004f, false, false },
        { "a move of 0.001 from the drawn position", morphing, 0.301f, true, true },
        { "another wavetable", other, 0.301f, true, true },
        { "back to the first", morphing, 0.301f, true, true },
    };

    for (const auto& step : steps)
    {
        rig.setTableAndPosition ((float) step.table, step.position);
        const auto readsBefore = rig.reads;
        const auto repaintsBefore = repaints.count;
        // A copy, so the drawn points can still be compared after the refresh replaces them.
        const auto pointsBefore = scope.points;

        rig.panel.refreshScope();

        EXPECT_EQ (rig.reads > readsBefore, step.reads) << step.what;
        EXPECT_EQ (repaints.count > repaintsBefore, step.repaints) << step.what;
        ASSERT_TRUE (scope.hasData) << step.what;
        ASSERT_EQ (scope.points.size(), (size_t) numPoints) << step.what;
        // After a read, the scope holds the new position and the library's cycle at it.
        if (step.reads)
        {
            EXPECT_FLOAT_EQ (scope.wtPos, step.position) << step.what;
            EXPECT_LT (largestDifference (scope.points, cycleOf (rig.library(), step.table, step.position)), 1.0e-6f) << step.what;
        }
        // Every repaint must come with a visible change, which is why the morphing table is used.
        if (step.repaints && ! pointsBefore.empty())
            EXPECT_GT (largestDifference (scope.points, pointsBefore), 0.0005f) << step.what;
    }
}

TEST (OscPanel, ACycleThatLooksTheSameIsTakenWithoutARepaint)
{
    PanelRig rig (0);
    auto& scope = rig.panel.scope;
    auto& repaints = test::countRepaints (scope);

    // The window's cycle, as this test changes it between refreshes.
    std::vector<float> windowCycle ((size_t) numPoints, 0.25f);
    // The reader ignores table and position and hands back windowCycle, so only this test's edits
    // change the cycle.
    rig.panel.readCycle = [&windowCycle] (int, float, std::vector<float>& cycle)
    {
        cycle = windowCycle;
        return true;
    };

    constexpr int probe = 22;       // floor (511 / 23): the second probed point
    constexpr int between = 100;    // no probe falls here (88 and 111 are the nearest)

    struct Step { const char* what; float position; int index; float change; bool repaints; };
    // Each step moves the position by 0.001 so that the cycle is read. A repaint then follows only
    // when a probe changes by an amount between 0.00005 and 0.0002 or more, or when the readout
    // changes. A large change at an unprobed index is not seen.
    const Step steps[] = {
        { "the first cycle", 0.300f, 0, 0.0f, true },
        { "the same cycle at a new position", 0.301f, 0, 0.0f, false },
        { "a change between the probes", 0.302f, between, 0.5f, false },
        { "a change of 0.00005 at a probe", 0.303f, probe, 0.00005f, false },
        { "a change of 0.0002 at a probe", 0.304f, probe, 0.0002f, true },
        { "the same cycle, the readout one percent on", 0.310f, 0, 0.0f, true },
    };

    for (const auto& step : steps)
    {
        // Edits accumulate across steps; a step with change 0 at index 0 leaves the cycle as it
        // was.
        windowCycle[(size_t) step.index] += step.change;
        setRawValue (rig.processor, rig.oscIds.wtPos, step.position);
        const auto before = repaints.count;

        rig.panel.refreshScope();

        EXPECT_EQ (repaints.count > before, step.repaints) << step.what;
        // Even without a repaint, the read values are stored in the scope.
        EXPECT_EQ (scope.points, windowCycle) << step.what << ": the values are taken all the same";
        EXPECT_FLOAT_EQ (scope.wtPos, step.position) << step.what;
    }
}

TEST (OscPanel, AWavetableIndexOutsideTheLibraryDrawsTheNearestTable)
{
    struct Case { float raw; int drawn; };
    const Case cases[] = { { 25.0f, 19 }, { 19.7f, 19 }, { -3.0f, 0 }, { 4.9f, 4 }, { 1000000.0f, 19 } };

    for (const auto& c : cases)
    {
        // A fresh rig per case, so askedTable reflects only this case's request.
        PanelRig rig (2);
        rig.setTableAndPosition (c.raw, 0.6f);
        rig.panel.refreshScope();

        EXPECT_EQ (rig.askedTable, c.drawn) << c.raw;
        ASSERT_TRUE (rig.panel.scope.hasData) << c.raw;
        EXPECT_EQ (rig.panel.scope.points, cycleOf (rig.library(), c.drawn, 0.6f)) << c.raw;
    }
}

TEST (OscPanel, ACycleTheWindowCannotReadIsAskedForAgainOnTheNextTick)
{
    PanelRig rig (0);
    bool windowReady = false;
    int reads = 0;
    // The window refuses every read until windowReady is set.
    rig.panel.readCycle = [&] (int table, float position, std::vector<float>& cycle)
    {
        ++reads;
        if (! windowReady)
            return false;
        cycle = cycleOf (rig.library(), table, position);
        return true;
    };

    rig.setTableAndPosition (3.0f, 0.5f);
    rig.panel.refreshScope();
    EXPECT_EQ (reads, 1);
    EXPECT_FALSE (rig.panel.scope.hasData);

    windowReady = true;
    rig.panel.refreshScope();
    // Contrast with the "nothing moved" step above, where an unchanged table and position skip the
    // read. Here nothing was drawn, so the read is repeated.
    EXPECT_EQ (reads, 2) << "nothing was drawn, so the same table and position are asked for again";
    EXPECT_TRUE (rig.panel.scope.hasData);
    EXPECT_EQ (rig.panel.scope.points, cycleOf (rig.library(), 3, 0.5f));
}

//==============================================================================
TEST (OscPanel, TheScopeAnimatesOnlyWhileTheSynthesizerSounds)
{
    PanelRig rig (0);
    auto& scope = rig.panel.scope;
    float peak = 0.0f;
    // The output level comes from the local peak, which the test changes between ticks.
    rig.panel.readOutputPeak = [&peak] { return peak; };
    // Repaints are counted only from after this first draw, so the initial draw is left out.
    rig.panel.refresh();   // the first tick draws the cycle
    auto& repaints = test::countRepaints (scope);

    // Sleeps 5 ms before each refresh so time passes between ticks. Returns how many repaints
    // those ticks caused.
    const auto tick = [&] (int times)
    {
        const auto before = repaints.count;
        for (int i = 0; i < times; ++i)
        {
            juce::Thread::sleep (5);
            rig.panel.refresh();
        }
        return repaints.count - before;
    };

    EXPECT_EQ (tick (5), 0) << "a silent synthesizer leaves the scope still";
    EXPECT_EQ (scope.activity, 0.0f);

    peak = 1.0f;
    tick (1);
    // Activity moves 35% of the way toward the peak on each tick: from 0 at peak 1 this gives 0 +
    // (1 - 0) * 0.35 = 0.35.
    EXPECT_NEAR (scope.activity, 0.35f, 1.0e-5f);
    EXPECT_EQ (tick (3), 3) << "each tick while it sounds moves the playhead";

    // After four ticks at peak 1, activity is 1 - 0.65^4, about 0.821. One tick toward the 1.5 cap
    // then gives about 0.821 + 0.679 * 0.35, roughly 1.059.
    peak = 4.0f;   // clipping output counts as 1.5
    const auto a = scope.activity;
    tick (1);
    EXPECT_NEAR (scope.activity, a + (1.5f - a) * 0.35f, 1.0e-5f);

    // After the sound stops the glow dies away and the repaints stop.
    peak = 0.0f;
    // The decay still repaints at first. After 33 silent ticks the activity has fallen by 0.65^33,
    // well under 0.003, and the repaints must have stopped.
    EXPECT_GT (tick (3), 0);
    tick (30);
    EXPECT_LT (scope.activity, 0.003f);
    EXPECT_EQ (tick (5), 0);

    // The playhead runs around the cycle and wraps.
    peak = 1.0f;
    tick (5);
    // A sleep of 100 ms from phase 0.98 must carry the playhead past 1. It is then expected back
    // in the first half of the cycle.
    scope.phase = 0.98f;
    juce::Thread::sleep (100);
    rig.panel.refresh();
    EXPECT_GE (scope.phase, 0.0f);
    EXPECT_LT (scope.phase, 0.5f) << "a phase past the end starts again from the beginning";

    // A NaN peak must not leave a non-finite activity.
    peak = std::numeric_limits<float>::quiet_NaN();
    tick (3);
    EXPECT_TRUE (std::isfinite (scope.activity));
}

//==============================================================================
TEST (WavetableScope, TheCycleIsDrawnInGoldInsideTheScopeOnceThereIsOne)
{
    PanelRig rig (0);
    auto& panel = rig.panel;
    const auto scopeArea = panel.scope.getBounds();
    // The plot is the scope inset by 6 pixels on each side.
    const auto plot = scopeArea.reduced (6);

    // Rendered before any refreshScope, so the scope has no data yet.
    const auto empty = test::renderComponent (panel);
    EXPECT_EQ (test::pixelsNear (empty, plot, brand::accentGoldBright, 24), 0) << "nothing is drawn before the cycle";

    rig.setTableAndPosition (4.0f, 0.5f);
    panel.refreshScope();
    const auto image = test::renderComponent (panel);
    const auto& points = panel.scope.points;
    ASSERT_EQ (points.size(), (size_t) numPoints);

    // The line passes through the points: x across the plot, y around the centre.
    const float width = (float) scopeArea.getWidth() - 12.0f;
    // The width and height lose 12 for the two 6-pixel insets. A value of 1 is drawn 46% of the
    // plot height above the centre line.
    const float height = (float) scopeArea.getHeight() - 12.0f;
    const float centreY = (float) scopeArea.getY() + 6.0f + 0.5f * height;
    // (The columns stay clear of the readout in the top right corner.)
    for (int i : { 20, 100, 200, 256, 333, 400 })
    {
        // Point i maps to x = 6 + i * width / 511 inside the scope, so point 0 and point 511 sit
        // on the plot's two edges.
        const int x = scopeArea.getX() + juce::roundToInt (6.0f + (float) i * width / 511.0f);
        // A pixel column spans about one point; a steep stretch of the cycle crosses several rows.
        float highest = 1.0e9f, lowest = -1.0e9f;
        // Points i-2 through i+2 give the vertical span the column may show; the bright row must
        // fall within that span, plus 2 pixels.
        for (int k = i - 2; k <= i + 2; ++k)
        {
            const float y = centreY - juce::jlimit (-1.0f, 1.0f, points[(size_t) k]) * 0.46f * height;
            highest = std::min (highest, y);
            lowest = std::max (lowest, y);
        }
        const int row = brightestRow (image, x, plot.getY(), plot.getBottom());
        EXPECT_GE ((float) row + 0.5f, highest - 2.0f) << "point " << i << " in column " << x;
        EXPECT_LE ((float) row + 0.5f, lowest + 2.0f) << "point " << i << " in column " << x;
        EXPECT_LE (test::colourDistance (image.getPixelAt (x, row), brand::accentGoldBright), 48) << "point " << i;
    }

    // Below the scope, before the knobs, nothing is gold.
    const Rect underScope (scopeArea.getX(), scopeArea.getBottom(), scopeArea.getWidth(), 4);
    // A 4-pixel strip directly under the scope must hold no gold, so the trace stays inside its
    // bounds.
    EXPECT_EQ (test::pixelsNear (image, underScope, brand::accentGoldBright, 24), 0);
}

TEST (WavetableScope, ThePlayheadShowsWhereThePhaseIsOnlyWhileSounding)
{
    // A standalone scope, filled by hand, so activity and phase can be set without a processor.
    WavetableScope scope;
    scope.setSize (300, 100);
    scope.points.resize ((size_t) numPoints);
    for (int i = 0; i < numPoints; ++i)
        scope.points[(size_t) i] = 0.8f * std::sin (juce::MathConstants<float>::twoPi * (float) i / (float) numPoints);
    scope.hasData = true;

    // These come from the 300x100 size: 288 = 300 - 12, 88 = 100 - 12, and 50 = 6 + 88 / 2.
    const float width = 288.0f, height = 88.0f, centreY = 50.0f;
    struct Case { float activity; float phase; bool shown; };
    // Activity 0 and 0.008 hide the playhead, while 0.5 and 1.2 show it.
    const Case cases[] = { { 0.0f, 0.25f, false }, { 0.008f, 0.25f, false }, { 0.5f, 0.25f, true },
                           { 0.5f, 0.6f, true }, { 1.2f, 0.9f, true } };

    for (const auto& c : cases)
    {
        scope.activity = c.activity;
        scope.phase = c.phase;
        const auto image = test::renderComponent (scope);

        // For phase 0.25, k = round(127.75) = 128 and the disc's x is 6 + 0.25 * 288 = 78.
        const int k = juce::roundToInt (c.phase * 511.0f);
        const auto disc = juce::Point<float> (6.0f + c.phase * width, centreY - scope.points[(size_t) k] * 0.46f * height).roundToInt();
        const auto nearWhite = [&image] (Rect area) { return test::pixelsNear (image, area, juce::Colours::white, 40); };

        if (c.shown)
            EXPECT_GT (nearWhite (Rect (3, 3).withCentre (disc)), 0) << c.activity << ", " << c.phase;
        // White appears somewhere if and only if the playhead is shown, so nothing else in the
        // scope is drawn white.
        EXPECT_EQ (nearWhite (scope.getLocalBounds()) > 0, c.shown) << c.activity << ", " << c.phase;
    }
}

TEST (WavetableScope, ThePlaceholderNamesThePanelsOwnOscillator)
{
    for (int oscillator = 0; oscillator < numOscillators; ++oscillator)
    {
        PanelRig rig (oscillator);
        auto& scope = rig.panel.scope;
        // The placeholder begins with the panel's own title, so each oscillator's empty scope
        // names itself.
        EXPECT_TRUE (scope.placeholderTitle.startsWith (titles[oscillator])) << scope.placeholderTitle;

        // The name is drawn, in the middle, before the cycle arrives.
        const auto image = test::renderComponent (scope);
        // A strip 12 pixels high across the full width, centred in the scope, where the name is
        // expected.
        const auto middle = Rect (scope.getWidth(), 12).withCentre (scope.getLocalBounds().getCentre());
        int lit = 0;
        for (int y = middle.getY(); y < middle.getBottom(); ++y)
            for (int x = middle.getX(); x < middle.getRight(); ++x)
                lit += image.getPixelAt (x, y).getBrightness() > 0.2f ? 1 : 0;
        EXPECT_GT (lit, 20) << titles[oscillator];
    }
}

//==============================================================================
TEST (OscPanel, DraggingTheWtKnobMovesThePositionAndTheScopeFollows)
{
    // The knob is expected to move the position from 0 on a table whose cycle visibly changes with
    // position.
    PanelRig rig (0);
    auto& panel = rig.panel;
    rig.setTableAndPosition ((float) tableThatMorphs (rig.library()), 0.0f);
    panel.refreshScope();
    const auto drawnBefore = panel.scope.points;

    // The drag runs through the support mouse helper on a panel shown on the desktop.
    const test::ShownOnDesktop shown (panel);
    test::DesktopMouse mouse (panel);
    auto& repaints = test::countRepaints (panel.scope);
    auto& knob = *panel.wtPosKnob;

    const auto centre = knob.getLocalBounds().getCentre();
    // A drag of 48 pixels upward from the knob's centre.
    mouse.drag (knob, centre, knob, centre.translated (0, -48));

    const float position = rig.processor.getParameters().getRawParameterValue (rig.oscIds.wtPos)->load();
    // With 240 pixels for the full range, 48 pixels gives about 0.2.
    EXPECT_NEAR (position, 48.0f / 240.0f, 0.01f) << "a full turn takes 240 pixels";
    // Counting started after the setup, so any repaint here would have come from the drag itself.
    EXPECT_EQ (repaints.count, 0) << "the scope waits for the window's tick";

    panel.refreshScope();
    EXPECT_GT (repaints.count, 0);
    EXPECT_FLOAT_EQ (panel.scope.wtPos, position);
    EXPECT_GT (largestDifference (panel.scope.points, drawnBefore), 0.001f);
    // The scan is deterministic, so this is the same table as above, and the scope must match it
    // at the new position.
    EXPECT_LT (largestDifference (panel.scope.points, cycleOf (rig.library(), tableThatMorphs (rig.library()), position)), 1.0e-6f);
}

} // namespace halvo
