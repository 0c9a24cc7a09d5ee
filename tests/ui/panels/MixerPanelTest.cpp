/*
 * Tests the mixer panel's five level faders: which parameters they bind, how their columns are
 * laid out, how presses and drags set values inside single host gestures, and how host changes
 * move the drawn handles. Track works out where each fader's track and label sit inside its
 * column, so tests can aim presses and read handle positions by value. The MixerPanelMouse fixture
 * shows the panel and sets every level to 0.3. It then attaches a GestureCounter to each fader's
 * parameter, so only the test's own gestures are counted.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/SilentProcessor.h"
#include "ui/panels/MixerPanel.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;

    /** Compact on the OSC tab of the smallest to the largest window, then enlarged over the MIX tab. */
    constexpr std::pair<int, int> panelSizes[] = { { 155, 92 }, { 202, 125 }, { 222, 147 }, { 222, 223 },
                                                   { 820, 398 }, { 1100, 548 }, { 1740, 996 } };

    /** Where a fader's track runs in its column. */
    struct Track
    {
        // The label strip takes min(height, 16) pixels at the column's foot, and the track runs
        // from 4 pixels below the column's top to 4 pixels above that strip. For a 100-pixel
        // column, travel is 100 - 16 - 8 = 76 and the label's centre sits 8 pixels above the
        // bottom.
        explicit Track (Rect column)
            : centreX (column.getX() + column.getWidth() / 2),
              top (column.getY() + 4),
              travel (column.getHeight() - std::min (column.getHeight(), 16) - 8),
              labelCentreY (column.getBottom() - std::min (column.getHeight(), 16) / 2)
        {
        }

        int bottom() const { return top + travel; }
        // Value 1 maps to the track's top and 0 to its bottom: with travel 76, 0.5 sits 38 pixels
        // above the bottom.
        int yFor (float value) const { return juce::roundToInt ((float) bottom() - value * (float) travel); }

        int centreX, top, travel, labelCentreY;
    };

    /** Counts a parameter's change gestures and the changes made outside them. */
    struct GestureCounter final : public juce::AudioProcessorParameter::Listener
    {
        // Every change is counted, and those that arrive while no gesture is open are also counted
        // apart.
        void parameterValueChanged (int, float) override
        {
            ++changes;
            if (! open)
                ++changesOutsideGestures;
        }

        void parameterGestureChanged (int, bool starting) override
        {
            (starting ? begins : ends) += 1;
            // open follows the latest start or end, so a change between a begin and an end counts
            // as inside a gesture.
            open = starting;
        }

        // Lets one fixture's counters serve several cases in a loop.
        void reset() { begins = ends = changes = changesOutsideGestures = 0; open = false; }

        int begins = 0, ends = 0, changes = 0, changesOutsideGestures = 0;
        bool open = false;
    };

    /** The panel in a window of its own, played with the desktop's mouse. */
    class MixerPanelMouse : public ::testing::Test
    {
    protected:
        MixerPanelMouse()
        {
            // One of the OSC-tab sizes in panelSizes.
            panel.setSize (222, 147);
            shown = std::make_unique<test::ShownOnDesktop> (panel);
            mouse = std::make_unique<test::DesktopMouse> (panel);

            for (size_t i = 0; i < counters.size(); ++i)
            {
                // Each level is set to 0.3 before its counter is attached, so this setup is not
                // counted.
                parameter (i).setValueNotifyingHost (0.3f);
                parameter (i).addListener (&counters[i]);
            }
        }

        ~MixerPanelMouse() override
        {
            // The listeners come off here because the counters are destroyed before the
            // processor's parameters; otherwise a parameter would keep a pointer to a destroyed
            // counter.
            for (size_t i = 0; i < counters.size(); ++i)
                parameter (i).removeListener (&counters[i]);
            mouse.reset();
            shown.reset();
        }

        // Dereferences the fader's parameter, so it only suits a panel built on the full tree.
        juce::RangedAudioParameter& parameter (size_t fader) { return *panel.getFaders()[fader].parameter; }
        // The track of the fader's column as currently laid out.
        Track track (size_t fader) { return Track (panel.getFaders()[fader].bounds); }

        HalvoSynthAudioProcessor processor;
        MixerPanel panel { processor.getParameters() };
        std::unique_ptr<test::ShownOnDesktop> shown;
        std::unique_ptr<test::DesktopMouse> mouse;
        std::array<GestureCounter, MixerPanel::numFaders> counters;
    };
} // namespace

TEST (MixerPanel, TheFadersAreTheFiveSourcesInOrder)
{
    HalvoSynthAudioProcessor processor;
    auto& tree = processor.getParameters();
    MixerPanel panel (tree);

    // Label and parameter ID for each fader, in panel order.
    const std::pair<const char*, const char*> expected[] = { { "A", ids::osc[0].level }, { "B", ids::osc[1].level },
                                                             { "C", ids::osc[2].level }, { "SUB", ids::subOscLevel },
                                                             { "NOISE", ids::noiseLevel } };
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& fader = panel.getFaders()[i];
        EXPECT_EQ (fader.label, expected[i].first);
        EXPECT_EQ (fader.parameter, tree.getParameter (expected[i].second)) << fader.label;
        // Each bound fader also has an attachment.
        EXPECT_NE (fader.attachment.get(), nullptr) << fader.label;
    }

    // A tree without the levels: the faders are drawn, and a press on them does nothing.
    test::SilentProcessor silent;
    // A tree with no parameters, so none of the level IDs can be found.
    juce::AudioProcessorValueTreeState empty (silent, nullptr, "EMPTY", {});
    MixerPanel bare (empty);
    bare.setSize (222, 147);
    for (const auto& fader : bare.getFaders())
    {
        EXPECT_EQ (fader.parameter, nullptr);
        EXPECT_EQ (fader.attachment.get(), nullptr);
        const auto centre = fader.bounds.getCentre().toFloat();
        // Mouse events go straight to the handlers, since this panel is not on the desktop.
        bare.mouseDown (test::mouseEventAt (bare, centre));
        bare.mouseDrag (test::mouseEventAt (bare, centre.translated (0.0f, -20.0f)));
        bare.mouseUp (test::mouseEventAt (bare, centre));
        // With no parameter, a press and a drag leave the value at 0.
        EXPECT_EQ (fader.value, 0.0f);
    }
    // Rendering still works with unbound faders.
    EXPECT_EQ (test::renderComponent (bare).getWidth(), 222);
}

TEST (MixerPanel, TheColumnsFitSideBySideAtEverySize)
{
    HalvoSynthAudioProcessor processor;
    MixerPanel panel (processor.getParameters());

    for (const auto& [w, h] : panelSizes)
    {
        panel.setSize (w, h);
        const auto where = juce::String (w) + "x" + juce::String (h);
        // The layout computed directly must match the bounds the panel gave its faders at this
        // size.
        const auto columns = MixerPanel::computeLayout (w, h);
        const Rect inside (0, 0, w, h);
        // The title strip's height, at most 20 pixels.
        const int header = std::min (h, 20);

        for (size_t i = 0; i < columns.size(); ++i)
        {
            const auto column = columns[i];
            EXPECT_EQ (panel.getFaders()[i].bounds, column) << where;
            EXPECT_TRUE (inside.contains (column)) << column.toString() << " at " << where;
            EXPECT_GT (column.getY(), header) << "under the title at " << where;
            EXPECT_GE (column.getWidth(), 20) << "a readable label, column " << i << " at " << where;
            // At least 30 pixels of travel must remain after the margins and the label strip.
            EXPECT_GE (Track (column).travel, 30) << "a track to drag, column " << i << " at " << where;
            if (i > 0)
                EXPECT_GT (column.getX(), columns[i - 1].getRight()) << "column " << i << " at " << where;
        }

        // The five share the width: no column is much wider than another.
        const auto [narrowest, widest] = std::minmax_element (columns.begin(), columns.end(), [] (Rect a, Rect b)
                                                              { return a.getWidth() < b.getWidth(); });
        // The widths differ by at most 4 pixels.
        EXPECT_LE (widest->getWidth() - narrowest->getWidth(), 4) << where;
        // The last column ends within 12 pixels of the panel's right edge.
        EXPECT_GE (columns.back().getRight(), w - 12) << "the faders use the width at " << where;
    }
}

TEST_F (MixerPanelMouse, APressOrADragSetsTheFaderUnderThePointer)
{
    // The track's top, the track's middle, or the label strip below the track.
    enum class Where { trackTop, trackMiddle, labelStrip };
    struct Case { const char* what; size_t fader; Where from, to; float expected; float tolerance; };
    // The track's top gives exactly 1, and anything below the track, such as the label strip,
    // gives exactly 0; the middle allows 0.03 for pixel rounding.
    const Case cases[] = {
        { "drag A to the top of its track", 0, Where::trackMiddle, Where::trackTop, 1.0f, 0.0f },
        { "drag B below its track", 1, Where::trackMiddle, Where::labelStrip, 0.0f, 0.0f },
        { "click the middle of SUB's track", 3, Where::trackMiddle, Where::trackMiddle, 0.5f, 0.03f },
        { "click the top of C's track", 2, Where::trackTop, Where::trackTop, 1.0f, 0.0f },
        { "click NOISE's label", 4, Where::labelStrip, Where::labelStrip, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Every level goes back to 0.3, so each case starts from the same state.
        for (size_t i = 0; i < MixerPanel::numFaders; ++i)
            parameter (i).setValueNotifyingHost (0.3f);

        const auto t = track (c.fader);
        const auto at = [&t] (Where where)
        {
            // The middle is top + travel / 2, using integer division.
            const int y = where == Where::trackTop ? t.top : where == Where::trackMiddle ? t.top + t.travel / 2 : t.labelCentreY;
            return juce::Point<int> (t.centreX, y);
        };

        // The same start and end make a click; otherwise the case is a drag.
        if (c.from == c.to)
        {
            mouse->press (panel, at (c.from));
            mouse->release (panel, at (c.from));
        }
        else
        {
            mouse->drag (panel, at (c.from), panel, at (c.to));
        }

        for (size_t i = 0; i < MixerPanel::numFaders; ++i)
        {
            // Only the case's fader moves; every other fader must stay at 0.3, both in its
            // parameter and in the panel's value.
            const float expected = i == c.fader ? c.expected : 0.3f;
            EXPECT_NEAR (parameter (i).getValue(), expected, c.tolerance + 1.0e-6f) << c.what << ", fader " << i;
            EXPECT_NEAR (panel.getFaders()[i].value, expected, c.tolerance + 1.0e-6f) << c.what << ", fader " << i;
        }
    }
}

TEST_F (MixerPanelMouse, APressOutsideEveryColumnChangesNothing)
{
    const auto& faders = panel.getFaders();
    // Points inside the panel but in no column: the title strip, the second pixel past A's right
    // edge, the left margin, and the strip under NOISE's label.
    const juce::Point<int> outside[] = {
        { faders[0].bounds.getCentreX(), 5 },                                      // the title
        { faders[0].bounds.getRight() + 1, faders[0].bounds.getCentreY() },        // between A and B
        { 3, faders[2].bounds.getCentreY() },                                      // the left edge
        { faders[4].bounds.getCentreX(), panel.getHeight() - 3 },                  // under NOISE
    };

    for (const auto& position : outside)
    {
        // Each point must still lie inside the panel, so that the press reaches the panel.
        ASSERT_TRUE (panel.getLocalBounds().contains (position));
        mouse->press (panel, position);
        mouse->release (panel, position);
    }

    for (size_t i = 0; i < MixerPanel::numFaders; ++i)
    {
        EXPECT_FLOAT_EQ (parameter (i).getValue(), 0.3f) << "fader " << i;
        // No gesture begins and no value changes, for any fader.
        EXPECT_EQ (counters[i].begins, 0) << "fader " << i;
        EXPECT_EQ (counters[i].changes, 0) << "fader " << i;
    }
}

TEST_F (MixerPanelMouse, EachPressIsOneGestureForTheHost)
{
    // minimumChanges is the fewest value changes the gesture must send to its fader.
    struct Case { const char* what; size_t fader; bool click; size_t lastColumn; int minimumChanges; };
    const Case cases[] = {
        { "a click on B", 1, true, 1, 1 },
        { "a drag up C's track", 2, false, 2, 3 },
        { "a drag from A across every column", 0, false, 4, 2 },
    };

    for (const auto& c : cases)
    {
        for (auto& counter : counters)
            counter.reset();

        const auto from = track (c.fader);
        // Starting at 0.2 differs from the 0.3 start, so even a click changes the value once.
        const juce::Point<int> start (from.centreX, from.yFor (0.2f));
        if (c.click)
        {
            mouse->press (panel, start);
            mouse->release (panel, start);
        }
        else
        {
            const auto to = track (c.lastColumn);
            // A 16-step drag to 0.9 on the last column's track; starting from A, it passes over
            // every other column.
            mouse->drag (panel, start, panel, { to.centreX, to.yFor (0.9f) }, 16);
        }

        for (size_t i = 0; i < MixerPanel::numFaders; ++i)
        {
            const auto& counter = counters[i];
            // Only the pressed fader sees a gesture, even when the drag crosses other columns: the
            // press fixes which fader moves.
            EXPECT_EQ (counter.begins, i == c.fader ? 1 : 0) << c.what << ", fader " << i;
            EXPECT_EQ (counter.ends, counter.begins) << c.what << ", fader " << i;
            // Every change falls between its gesture's begin and end.
            EXPECT_EQ (counter.changesOutsideGestures, 0) << c.what << ", fader " << i;
            if (i == c.fader)
                EXPECT_GE (counter.changes, c.minimumChanges) << c.what;
            else
                EXPECT_EQ (counter.changes, 0) << c.what << ", fader " << i;
        }
    }
}

TEST (MixerPanel, AValueFromTheHostMovesTheDrawnHandle)
{
    HalvoSynthAudioProcessor processor;
    auto& tree = processor.getParameters();

    // Before the panel exists, so its faders start where the sound is.
    const float initial[] = { 0.7f, 0.0f, 1.0f, 0.25f, 0.5f };
    const char* levelIds[] = { ids::osc[0].level, ids::osc[1].level, ids::osc[2].level, ids::subOscLevel, ids::noiseLevel };
    // Set before the panel is built, so the faders must take these values when they are made.
    for (size_t i = 0; i < std::size (levelIds); ++i)
        tree.getParameter (levelIds[i])->setValueNotifyingHost (initial[i]);

    MixerPanel panel (tree);
    panel.setSize (222, 147);

    // Checks each fader's value, and that its handle is drawn where Track places that value.
    const auto expectHandlesAt = [&panel] (const float (&values)[MixerPanel::numFaders], const char* when)
    {
        const auto image = test::renderComponent (panel);
        for (size_t i = 0; i < MixerPanel::numFaders; ++i)
        {
            const auto& fader = panel.getFaders()[i];
            EXPECT_NEAR (fader.value, values[i], 1.0e-6f) << when << ", fader " << i;

            // The handle is the one bright gold across the track's centre; the level under it is a darker gold.
            const Track t (fader.bounds);
            int first = -1, last = -1;
            // Scans the column's centre line for pixels within distance 6 of the bright gold; the
            // first and last matching rows bound the handle.
            for (int y = fader.bounds.getY(); y < fader.bounds.getBottom(); ++y)
            {
                if (test::colourDistance (image.getPixelAt (t.centreX, y), brand::accentGoldBright) <= 6)
                {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
            ASSERT_GE (first, 0) << when << ", fader " << i << ": no handle";
            // The handle's middle row must lie within 1.5 pixels of yFor(value).
            EXPECT_NEAR (0.5f * (float) (first + last), (float) t.yFor (values[i]), 1.5f) << when << ", fader " << i;
            // A span of at most 8 rows means only the handle matched.
            EXPECT_LE (last - first, 7) << when << ", fader " << i;
        }
    };

    expectHandlesAt (initial, "at first");

    // New host values after the panel exists, including both ends, 1.0 and 0.0.
    const float fromHost[] = { 0.1f, 0.9f, 0.45f, 1.0f, 0.0f };
    for (size_t i = 0; i < std::size (levelIds); ++i)
        tree.getParameter (levelIds[i])->setValueNotifyingHost (fromHost[i]);
    expectHandlesAt (fromHost, "from the host");
}

} // namespace halvo
