#include "modulation/ModRouteList.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "ui/panels/ModMatrixPanel.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;

    /** A matrix panel over a route list of its own, with the body size of the default window. */
    class ModMatrixPanelTest : public ::testing::Test
    {
    protected:
        ModMatrixPanelTest()
        {
            panel.onRoutesChanged = [this] { ++routesChanged; };
            panel.setSize (1260, 620);
        }

        RouteEditing editing()
        {
            RouteEditing e;
            e.routes = [this]() -> const std::vector<UserModRoute>& { return list.getRoutes(); };
            e.createFromDrop = [this] (const juce::String& key, const juce::String& id) { return list.createFromDrop (key, id); };
            e.setDepthForParameter = [this] (const juce::String& id, float depth) { return list.setDepthForParameter (id, depth); };
            e.setDepth = [this] (int position, float depth) { list.setRouteDepth (position, depth); };
            e.remove = [this] (int position) { list.removeRoute (position); };
            e.removeAt = [this] (const std::vector<int>& positions) { list.removeRoutesAt (positions); };
            return e;
        }

        void setRoutes (std::vector<UserModRoute> routes)
        {
            list.replaceAll (std::move (routes));
            panel.refreshRoutes();
        }

        ModRouteRow& row (size_t index) { return *panel.getRows()[index]; }

        /** A click at a point of a row, as the mouse would deliver it. */
        void clickRow (ModRouteRow& target, juce::Point<int> position)
        {
            target.mouseDown (test::mouseEventAt (target, position.toFloat()));
        }

        ModRouteList list;
        ModMatrixPanel panel { editing() };
        int routesChanged = 0;
    };
} // namespace

TEST_F (ModMatrixPanelTest, ThePaletteHoldsEverySourceButTheCaptureAmplitudeInOrder)
{
    const auto& chips = panel.getChips();
    ASSERT_EQ (chips.size(), 30u);

    juce::StringArray keys, captions;
    for (const auto& chip : chips)
    {
        keys.add (chip->getSourceKey());
        captions.add (chip->getCaption());
    }

    EXPECT_EQ (keys.joinIntoString (" "), "LFO1 LFO2 LFO3 LFO4 LFO5 LFO6 LFO7 LFO8 LFO9 LFO10 ENV1 ENV2 ENV3 ENV4 "
                                          "MAC1 MAC2 MAC3 MAC4 MAC5 MAC6 MAC7 MAC8 VEL BEND NOTE PRESSURE "
                                          "MODWHEEL BREATH EXPRESSION SLIDE");
    EXPECT_EQ (captions[0], "LFO 1");
    EXPECT_EQ (captions[9], "LFO 10");
    EXPECT_EQ (captions[14], "MACRO 1");
    EXPECT_EQ (captions[22], "VELO");
    EXPECT_EQ (captions[26], "MOD WHEEL");
    EXPECT_FALSE (keys.contains ("CAPAMP"));

    // Every chip is as wide as the widest caption needs, so that none is cut.
    int widest = 0;
    for (const auto& chip : chips)
        widest = std::max (widest, chip->getWidthToFit (16));
    EXPECT_EQ (panel.getChipWidth(), widest);
}

TEST_F (ModMatrixPanelTest, ChipsAndRowsHaveTheirPlacesAtBothWindowLimits)
{
    // The body of the default window, then of the smallest.
    struct Case { int width, height; Rect routesArea; Rect caption; };
    const Case cases[] = {
        { 1260, 620, { 10, 246, 1240, 366 }, { 12, 32, 1236, 12 } },
        { 980, 470, { 10, 192, 960, 270 }, { 12, 32, 956, 12 } },
    };

    for (const auto& c : cases)
    {
        panel.setSize (c.width, c.height);
        EXPECT_EQ (panel.getRoutesArea(), c.routesArea) << c.width;
        EXPECT_EQ (panel.getSourcesCaptionArea(), c.caption) << c.width;

        // Every chip lies inside the source band, clear of the others and of the rows.
        const auto& chips = panel.getChips();
        for (size_t i = 0; i < chips.size(); ++i)
        {
            const auto bounds = chips[i]->getBounds();
            EXPECT_EQ (bounds.getWidth(), panel.getChipWidth());
            EXPECT_EQ (bounds.getHeight(), 16);
            EXPECT_GE (bounds.getX(), 12);
            EXPECT_LE (bounds.getRight(), c.width - 12) << i;
            EXPECT_LT (bounds.getBottom(), c.routesArea.getY()) << i;
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE (bounds.intersects (chips[j]->getBounds())) << i << " and " << j;
        }
    }

    // A full first row of chips wraps to a second at the smallest size.
    EXPECT_EQ (panel.getChips()[0]->getY(), 44);
    EXPECT_EQ (panel.getChips()[24]->getY(), 64);
}

TEST_F (ModMatrixPanelTest, RowsThatActOnTheWholeSoundCarryATagThatSaysSo)
{
    // An effect, an LFO's own knob and the master gain act once on the whole sound; a filter,
    // an envelope time and an unknown destination do not.
    const struct { const char* destination; bool wholeSound; } cases[] = {
        { "rackRevMix", true }, { "LFO2_RATE", true }, { "masterGain", true },
        { "F1_CUTOFF", false }, { "envAttack", false }, { "NOWHERE", false },
    };
    std::vector<UserModRoute> routes;
    for (const auto& c : cases)
        routes.push_back ({ "LFO1", c.destination, 0.5f, true });
    setRoutes (routes);
    ASSERT_EQ (panel.getRows().size(), std::size (cases));

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto& r = row (i);
        EXPECT_EQ (r.actsOnWholeSound(), cases[i].wholeSound) << cases[i].destination;
        auto* tag = dynamic_cast<juce::Component*> (r.getWholeSoundTag());
        ASSERT_EQ (tag != nullptr, cases[i].wholeSound) << cases[i].destination;
        if (tag == nullptr)
            continue;

        // The tag explains itself, sits at the end of the text and is drawn in amber.
        EXPECT_EQ (r.getWholeSoundTag()->getTooltip(), ModRouteRow::wholeSoundTooltip);
        EXPECT_TRUE (tag->isVisible());
        EXPECT_TRUE (r.getTextArea().contains (tag->getBounds())) << tag->getBounds().toString();
        EXPECT_GT (tag->getX(), r.getTextArea().getCentreX());

        const auto image = test::renderComponent (r);
        int amber = 0;
        for (int y = tag->getY(); y < tag->getBottom(); ++y)
            for (int x = tag->getX(); x < tag->getRight(); ++x)
                if (test::colourDistance (image.getPixelAt (x, y), brand::accentAmber) <= 40)
                    ++amber;
        EXPECT_GT (amber, 30) << cases[i].destination;
    }
}

TEST_F (ModMatrixPanelTest, RowsNameTheirRoutesAndShowTheirDepth)
{
    setRoutes ({ { "LFO1", "F1_CUTOFF", 0.5f, true },
                 { "MAC2", "OSCA_LEVEL", -0.25f, false },
                 { "GHOST", "NOWHERE", 1.0f, true } });

    ASSERT_EQ (panel.getRows().size(), 3u);
    EXPECT_EQ (row (0).getSourceText(), "LFO 1");
    EXPECT_EQ (row (0).getDestText(), "Filter 1 Cutoff");
    EXPECT_FLOAT_EQ (row (0).getDepth(), 0.5f);
    EXPECT_TRUE (row (0).isRouteEnabled());
    EXPECT_EQ (row (1).getSourceText(), "MACRO 2");
    EXPECT_FALSE (row (1).isRouteEnabled());
    // Keys the tables do not know are shown as they are stored.
    EXPECT_EQ (row (2).getSourceText(), "GHOST");
    EXPECT_EQ (row (2).getDestText(), "NOWHERE");

    // Rows stack 24 high with gaps of 3, full width, inside the viewport.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (row (i).getBounds(), Rect (0, (int) i * 27, 1236, 24)) << i;
    EXPECT_EQ (panel.getRowViewport().getBounds(), Rect (12, 248, 1236, 362));

    // The bar: half filled to the right of its middle for 0.5, in gold.
    auto& first = row (0);
    const auto image = test::renderComponent (first);
    const auto bar = first.getDepthArea();
    const int middle = bar.getX() + 4 + (bar.getWidth() - 8) / 2;
    const int quarter = (bar.getWidth() - 8) / 4;
    EXPECT_LE (test::colourDistance (image.getPixelAt (middle + quarter / 2, 8), brand::accentGoldBright), 3);
    EXPECT_LE (test::colourDistance (image.getPixelAt (middle + quarter * 3 / 2, 8), brand::displayBg), 3);
    EXPECT_LE (test::colourDistance (image.getPixelAt (middle - quarter, 8), brand::displayBg), 3);
    EXPECT_EQ (ModRouteRow::depthText (first.getDepth()), "0.50");
}

TEST_F (ModMatrixPanelTest, ClickingTheBarJumpsToThatDepthAndDraggingFollows)
{
    setRoutes ({ { "LFO1", "F1_CUTOFF", 0.5f, true } });
    auto& first = row (0);
    const auto bar = first.getDepthArea();
    const int left = bar.getX() + 4;
    const int right = bar.getRight() - 4;
    const int middle = left + (right - left) / 2;

    clickRow (first, { left, 12 });
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, -1.0f);
    EXPECT_EQ (ModRouteRow::depthText (first.getDepth()), "-1.00");
    EXPECT_EQ (routesChanged, 1);

    // Red fills the left half; the right half is the empty track.
    const auto image = test::renderComponent (first);
    const auto red = brand::displayBg.overlaidWith (brand::recordingRed.withAlpha ((juce::uint8) 0xCC));
    EXPECT_LE (test::colourDistance (image.getPixelAt (left + 3, 8), red), 3);
    EXPECT_LE (test::colourDistance (image.getPixelAt ((left + middle) / 2, 8), red), 3);
    EXPECT_LE (test::colourDistance (image.getPixelAt (right - 3, 8), brand::displayBg), 3);

    first.mouseDrag (test::mouseEventAt (first, { (float) middle, 12.0f }));
    EXPECT_NEAR (list.getRoutes()[0].depth, 0.0f, 0.01f);
    first.mouseDrag (test::mouseEventAt (first, { (float) right + 2.0f, 12.0f }));
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, 1.0f) << "beyond the track's edge the depth stays at the end";

    // Outside the bar a drag changes nothing.
    first.mouseDrag (test::mouseEventAt (first, { 30.0f, 12.0f }));
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, 1.0f);
}

TEST_F (ModMatrixPanelTest, TheRemoveButtonTakesItsRouteAndTheRowsBelowMoveUp)
{
    setRoutes ({ { "LFO1", "F1_CUTOFF", 0.5f, true },
                 { "LFO2", "OSCA_LEVEL", 0.3f, true },
                 { "MAC1", "SUB_LEVEL", 0.2f, true } });

    clickRow (row (1), row (1).getRemoveArea().getCentre());
    ASSERT_EQ (list.size(), 2);
    EXPECT_EQ (list.getRoutes()[1].sourceKey, "MAC1");
    ASSERT_EQ (panel.getRows().size(), 2u);
    EXPECT_EQ (row (1).getSourceText(), "MACRO 1");
    EXPECT_EQ (row (1).getY(), 27);

    clickRow (row (1), row (1).getRemoveArea().getCentre());
    clickRow (row (0), row (0).getRemoveArea().getCentre());
    EXPECT_EQ (list.size(), 0);
    EXPECT_TRUE (panel.getRows().empty());
    EXPECT_EQ (routesChanged, 3);

    // With no rows the panel says how to make one, in the middle of the routes' area.
    const auto image = test::renderComponent (panel);
    EXPECT_GT (test::pixelsNear (image, panel.getRoutesArea().withSizeKeepingCentre (400, 14), brand::textGreyDim, 30), 50);
}

TEST_F (ModMatrixPanelTest, EveryRouteCanBeReachedWhenTheyOutnumberTheRoom)
{
    std::vector<UserModRoute> routes;
    for (int i = 0; i < ModRouteList::maxRoutes; ++i)
        routes.push_back ({ "LFO" + juce::String (i % 10 + 1), "F1_CUTOFF", 0.01f * (float) i, true });

    panel.setSize (980, 470);   // the smallest window's body
    setRoutes (routes);

    auto& viewport = panel.getRowViewport();
    ASSERT_EQ (panel.getRows().size(), 24u);
    EXPECT_TRUE (viewport.canScrollVertically());

    // The last row can be scrolled into view and then takes a click like any other.
    auto& last = row (23);
    EXPECT_FALSE (last.getBounds().isEmpty());
    viewport.setViewPosition (0, last.getBottom());
    EXPECT_TRUE (viewport.getViewArea().contains (last.getBounds()));
    EXPECT_LE (last.getRight(), viewport.getWidth() - 8) << "rows leave room for the scroll bar";

    clickRow (last, last.getRemoveArea().getCentre());
    EXPECT_EQ (list.size(), 23);
}

TEST_F (ModMatrixPanelTest, RowsFollowAListThatChangedBehindThePanel)
{
    setRoutes ({ { "LFO1", "F1_CUTOFF", 0.5f, true } });

    // Someone else (a knob's ring, a loaded preset) changed the list: the tick's refresh shows it.
    list.setRouteDepth (0, -0.4f);
    ASSERT_TRUE (list.createFromDrop ("VEL", "oscALevel"));
    panel.refresh();
    ASSERT_EQ (panel.getRows().size(), 2u);
    EXPECT_FLOAT_EQ (row (0).getDepth(), -0.4f);
    EXPECT_EQ (row (1).getSourceText(), "VELO");

    // Nothing changed: the rows stay the same components (a drag on one is not cut short).
    auto* before = &row (0);
    panel.refresh();
    EXPECT_EQ (&row (0), before);

    // A stale row (its route gone) changes nothing.
    auto& stale = row (1);
    list.removeRoute (1);
    stale.mouseDown (test::mouseEventAt (stale, stale.getDepthArea().getCentre().toFloat()));
    EXPECT_EQ (list.size(), 1);
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, -0.4f);
}

} // namespace halvo
