/*
 * Tests ModRouteList, a list of user routes that hold a source key, a destination key, a depth and
 * an enabled flag. createFromDrop turns a dropped source key and a knob's parameter ID into a
 * route at a destination key. Depths change by row or by knob, and routes are removed singly or by
 * remembered positions. fillSnapshot converts the keys into numeric ModulationRoute entries in a
 * RouteSnapshot. The helpers route and describe build whole lists and compare them in one
 * expectation.
 */
#include "modulation/ModRouteList.h"
#include "modulation/ModulationNames.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace halvo;

// The defaults of depth 0.5 and enabled match what a drop creates.
UserModRoute route (const juce::String& source, const juce::String& destination, float depth = 0.5f, bool enabled = true)
{
    return { source, destination, depth, enabled };
}

/** The list as "SRC>DST" texts, so a whole list compares in one expectation. */
std::vector<juce::String> describe (const ModRouteList& list)
{
    std::vector<juce::String> texts;
    // Texts follow getRoutes order, so comparing the vectors checks order as well as content.
    for (const auto& r : list.getRoutes())
        texts.push_back (r.sourceKey + ">" + r.destinationKey);
    return texts;
}

TEST (ModRouteList, DropCreatesAnEnabledRouteAtHalfDepth)
{
    ModRouteList list;
    // Parameter IDs are translated: filterCutoff is stored as F1_CUTOFF and lfo3Rate as LFO3_RATE.
    EXPECT_TRUE (list.createFromDrop ("LFO1", "filterCutoff"));
    EXPECT_TRUE (list.createFromDrop ("MAC1", "lfo3Rate"));

    ASSERT_EQ (list.size(), 2);
    const auto& first = list.getRoutes()[0];
    EXPECT_EQ (first.sourceKey, "LFO1");
    EXPECT_EQ (first.destinationKey, "F1_CUTOFF");
    EXPECT_FLOAT_EQ (first.depth, 0.5f);
    EXPECT_TRUE (first.enabled);
    EXPECT_EQ (list.getRoutes()[1].destinationKey, "LFO3_RATE");
}

TEST (ModRouteList, DroppingTheSamePairAgainReArmsTheRoute)
{
    ModRouteList list;
    list.replaceAll ({ route ("ENV1", "OSCA_LEVEL"), route ("LFO1", "F1_CUTOFF", -0.8f, false), route ("LFO2", "F1_CUTOFF") });

    // The existing LFO1 > F1_CUTOFF route at -0.8 and disabled is not duplicated: it stays at
    // position 1 and is reset to 0.5 and enabled.
    EXPECT_TRUE (list.createFromDrop ("LFO1", "filterCutoff"));

    EXPECT_EQ (describe (list), (std::vector<juce::String> { "ENV1>OSCA_LEVEL", "LFO1>F1_CUTOFF", "LFO2>F1_CUTOFF" }));
    EXPECT_FLOAT_EQ (list.getRoutes()[1].depth, 0.5f);
    EXPECT_TRUE (list.getRoutes()[1].enabled);
}

struct RejectedDrop
{
    const char* source;
    const char* parameterId;
};

TEST (ModRouteList, UnknownSourcesAndKnobsAreIgnored)
{
    const RejectedDrop drops[] {
        { "VELO", "filterCutoff" },  // a label, not a key
        { "lfo1", "filterCutoff" },
        { "", "filterCutoff" },
        { "LFO1", "oscAOctave" },    // a knob without a destination
        { "ENV1", "rackRevMix" },    // a per-note source on a knob that acts on the whole sound
        { "LFO1", "" },
        { "LFO1", "F1_CUTOFF" },     // a destination key, not a parameter ID
        { "LFO1", "lfo2Amount" },
    };

    // Each case starts from a one-route list, to show that a refused drop also leaves existing
    // routes, their depth and their flag untouched.
    for (const auto& drop : drops)
    {
        ModRouteList list;
        list.replaceAll ({ route ("LFO2", "F1_CUTOFF", -0.25f, false) });

        EXPECT_FALSE (list.createFromDrop (drop.source, drop.parameterId)) << drop.source << " on " << drop.parameterId;
        ASSERT_EQ (list.size(), 1);
        EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, -0.25f);
        EXPECT_FALSE (list.getRoutes()[0].enabled);
    }
}

TEST (ModRouteList, HoldsAtMostTwentyFourRoutes)
{
    ModRouteList list;
    const auto& sources = modSourceTable();

    // Distinct sources on the same knob make distinct routes, so 24 drops fill the list;
    // sources[24] shows the table has at least 25 entries.
    for (int i = 0; i < ModRouteList::maxRoutes; ++i)
        ASSERT_TRUE (list.createFromDrop (sources[(size_t) i].key, "oscBLevel"));

    // Once the list is full, a new pair is refused.
    EXPECT_FALSE (list.createFromDrop (sources[24].key, "oscBLevel"));
    EXPECT_FALSE (list.createFromDrop ("LFO1", "filterCutoff"));
    EXPECT_EQ (list.size(), ModRouteList::maxRoutes);

    // A full list still re-arms a route it already holds.
    ASSERT_TRUE (list.setRouteDepth (3, -1.0f));
    EXPECT_TRUE (list.createFromDrop (sources[3].key, "oscBLevel"));
    EXPECT_FLOAT_EQ (list.getRoutes()[3].depth, 0.5f);
    EXPECT_EQ (list.size(), ModRouteList::maxRoutes);
}

TEST (ModRouteList, AVoiceSourceDroppedOnAnEffectKnobIsRefused)
{
    ModRouteList list;
    // The voice-scope sources are refused on global knobs, including the LFO knob lfo2Rate.
    for (const auto* source : { "ENV1", "ENV3", "VEL", "NOTE", "BEND", "CAPAMP" })
        for (const auto* knob : { "rackRevMix", "fxDelayMix", "masterGain", "lfo2Rate" })
            EXPECT_FALSE (list.createFromDrop (source, knob)) << source << " on " << knob;
    EXPECT_EQ (list.size(), 0);

    // The same sources reach knobs inside the voice, and the global ones reach the effects.
    EXPECT_TRUE (list.createFromDrop ("ENV3", "oscAWarpAmt"));
    EXPECT_TRUE (list.createFromDrop ("LFO4", "rackRevMix"));
    EXPECT_TRUE (list.createFromDrop ("MAC2", "masterGain"));
    EXPECT_EQ (list.size(), 3);
}

TEST (ModRouteList, RingDragSetsTheLastRouteToTheKnob)
{
    ModRouteList list;
    list.replaceAll ({ route ("LFO1", "F1_CUTOFF", 0.1f),
                       route ("ENV1", "F1_CUTOFF", 0.2f, false),
                       route ("LFO2", "OSCA_LEVEL", 0.3f) });

    // The last route to the knob's destination changes even though it is disabled.
    EXPECT_TRUE (list.setDepthForParameter ("filterCutoff", -0.6f));
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, 0.1f);
    EXPECT_FLOAT_EQ (list.getRoutes()[1].depth, -0.6f);
    EXPECT_FLOAT_EQ (list.getRoutes()[2].depth, 0.3f);

    // Depth is clamped to [-1, 1]: 3 gives 1 and -7 gives -1.
    EXPECT_TRUE (list.setDepthForParameter ("filterCutoff", 3.0f));
    EXPECT_FLOAT_EQ (list.getRoutes()[1].depth, 1.0f);
    EXPECT_TRUE (list.setDepthForParameter ("filterCutoff", -7.0f));
    EXPECT_FLOAT_EQ (list.getRoutes()[1].depth, -1.0f);

    // No route to the knob, or no destination for it: nothing to change.
    EXPECT_FALSE (list.setDepthForParameter ("filter2Cutoff", 0.4f));
    EXPECT_FALSE (list.setDepthForParameter ("masterGain", 0.4f));
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, 0.1f);
    EXPECT_FLOAT_EQ (list.getRoutes()[2].depth, 0.3f);
}

TEST (ModRouteList, RowDepthIsClampedAndBoundsChecked)
{
    ModRouteList list;
    list.replaceAll ({ route ("LFO1", "PAN", 0.0f) });

    EXPECT_TRUE (list.setRouteDepth (0, 1.5f));
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, 1.0f);
    EXPECT_TRUE (list.setRouteDepth (0, -0.75f));
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, -0.75f);

    // Row 1 is past the end of a one-route list and -1 is before it; both are refused and row 0
    // keeps its depth.
    EXPECT_FALSE (list.setRouteDepth (1, 0.2f));
    EXPECT_FALSE (list.setRouteDepth (-1, 0.2f));
    EXPECT_FLOAT_EQ (list.getRoutes()[0].depth, -0.75f);
}

TEST (ModRouteList, KnobMenuFindsItsRoutesByDestination)
{
    ModRouteList list;
    list.replaceAll ({ route ("LFO1", "F1_CUTOFF"), route ("ENV1", "OSCA_LEVEL"),
                       route ("MAC1", "F1_CUTOFF"), route ("NOSUCH", "F1_CUTOFF"),
                       route ("LFO2", "f1_cutoff") });

    // Routes are matched by destination key alone, and case-sensitively: the unknown source NOSUCH
    // still shows at 3, while lowercase f1_cutoff does not match.
    EXPECT_EQ (list.routesForParameter ("filterCutoff"), (std::vector<int> { 0, 2, 3 }));
    EXPECT_EQ (list.routesForParameter ("oscALevel"), (std::vector<int> { 1 }));
    EXPECT_TRUE (list.routesForParameter ("oscBLevel").empty());
    EXPECT_TRUE (list.routesForParameter ("").empty());
}

// Six routes to PAN from LFO1 to LFO6, so each position maps to a readable name.
std::vector<UserModRoute> sixRoutes()
{
    return { route ("LFO1", "PAN"), route ("LFO2", "PAN"), route ("LFO3", "PAN"),
             route ("LFO4", "PAN"), route ("LFO5", "PAN"), route ("LFO6", "PAN") };
}

TEST (ModRouteList, RemovingOneRouteMovesTheLaterOnesUp)
{
    ModRouteList list;
    list.replaceAll (sixRoutes());

    // Removes LFO3; five routes remain, so index 5 is now past the end.
    EXPECT_TRUE (list.removeRoute (2));
    EXPECT_FALSE (list.removeRoute (5));
    EXPECT_FALSE (list.removeRoute (-1));
    EXPECT_EQ (describe (list), (std::vector<juce::String> { "LFO1>PAN", "LFO2>PAN", "LFO4>PAN", "LFO5>PAN", "LFO6>PAN" }));
}

// One case for removeRoutesAt: the positions remembered when the menu opened, how far the list
// shrank since, and the list that must remain.
struct RemoveAllCase
{
    std::vector<int> positions;
    int routesDroppedBefore; // routes removed from the end after the positions were remembered
    std::vector<juce::String> expected;
};

TEST (ModRouteList, RemovingRememberedPositionsGoesFromLastToFirst)
{
    // Removing from the highest position down keeps the remembered indices valid: {1, 3, 5}
    // removes LFO6, then LFO4, then LFO2. Removing in ascending order would shift later targets.
    const RemoveAllCase cases[] {
        { { 1, 3, 5 }, 0, { "LFO1>PAN", "LFO3>PAN", "LFO5>PAN" } },
        { { 0, 1 }, 0, { "LFO3>PAN", "LFO4>PAN", "LFO5>PAN", "LFO6>PAN" } },
        // The list shrank while the menu was open: positions past its end are skipped.
        { { 1, 4, 5 }, 2, { "LFO1>PAN", "LFO3>PAN", "LFO4>PAN" } },
        { { 4, 5 }, 2, { "LFO1>PAN", "LFO2>PAN", "LFO3>PAN", "LFO4>PAN" } },
    };

    for (const auto& c : cases)
    {
        ModRouteList list;
        list.replaceAll (sixRoutes());
        // Simulates routes removed from the end after the positions were remembered.
        for (int i = 0; i < c.routesDroppedBefore; ++i)
            list.removeRoute (list.size() - 1);

        const bool removedAny = list.removeRoutesAt (c.positions);
        EXPECT_EQ (describe (list), c.expected);
        // The result is true exactly when at least one route went. In the last case both positions
        // lie past the four-route list, so nothing is removed and the result is false.
        EXPECT_EQ (removedAny, list.size() < 6 - c.routesDroppedBefore);
    }
}

TEST (ModRouteList, SnapshotSkipsUnknownKeysAndKeepsDisabledRoutes)
{
    ModRouteList list;
    list.replaceAll ({ route ("LFO1", "F1_CUTOFF", 0.5f),
                       route ("VELO", "F1_CUTOFF", 0.9f),       // label instead of key
                       route ("ENV2", "LFO4_AMT", -0.25f, false),
                       route ("MAC3", "CUTOFF", 0.9f),
                       route ("NOTE", "LFO10_PHASE", 1.0f) });

    RouteSnapshot snapshot;
    // Stale values: fillSnapshot must overwrite count, but it leaves version as it was.
    snapshot.version = 7;
    snapshot.count = 20;
    list.fillSnapshot (snapshot);

    // VELO is not a source key and CUTOFF is not a destination key, so those routes are skipped.
    // The disabled ENV2 route is kept with its flag.
    ASSERT_EQ (snapshot.count, 3);
    EXPECT_EQ (snapshot.version, 7);

    // Source keys map to their 1-based numbers, such as LFO1 to lfo (1) and ENV2 to envelope (2),
    // while destinations use 0-based indices: F1_CUTOFF is filter 0 and LFO10_PHASE is lfo 9.
    const ModulationRoute expected[] {
        { modsource::lfo (1), moddest::filter (0, moddest::FilterField::cutoff), 0.5f, true },
        { modsource::envelope (2), moddest::lfo (3, moddest::LfoField::amount), -0.25f, false },
        { modsource::note, moddest::lfo (9, moddest::LfoField::phase), 1.0f, true },
    };

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (snapshot.routes[i].source, expected[i].source);
        EXPECT_EQ (snapshot.routes[i].destination, expected[i].destination);
        EXPECT_FLOAT_EQ (snapshot.routes[i].depth, expected[i].depth);
        EXPECT_EQ (snapshot.routes[i].enabled, expected[i].enabled);
    }
}

TEST (ModRouteList, SnapshotTakesTheFirstTwentyFourKnownRoutes)
{
    // 2 unknown routes up front, then 26 known ones with depths 0.00, 0.01, ...
    std::vector<UserModRoute> routes { route ("XLFO", "PAN"), route ("LFO1", "NOWHERE") };
    // Depth and flag are derived from each source's id, so each slot's origin can be checked.
    for (const auto& source : modSourceTable())
        routes.push_back (route (source.key, "OSCC_LEVEL", (float) source.id * 0.01f, source.id % 2 == 0));

    ModRouteList list;
    list.replaceAll (routes);

    RouteSnapshot snapshot;
    list.fillSnapshot (snapshot);

    // Only the first maxRoutes known routes fit, and the routes after them are dropped.
    // slot.source equal to i shows the table ids run 0 to 23 in order.
    ASSERT_EQ (snapshot.count, RouteSnapshot::maxRoutes);
    for (int i = 0; i < RouteSnapshot::maxRoutes; ++i)
    {
        const auto& slot = snapshot.routes[(size_t) i];
        EXPECT_EQ ((int) slot.source, i);
        // OSCC_LEVEL maps to oscillator index 2, the level field.
        EXPECT_EQ (slot.destination, moddest::osc (2, moddest::OscField::level));
        EXPECT_FLOAT_EQ (slot.depth, (float) i * 0.01f);
        EXPECT_EQ (slot.enabled, i % 2 == 0);
    }

    // Emptying the list publishes no routes.
    list.clear();
    list.fillSnapshot (snapshot);
    EXPECT_EQ (snapshot.count, 0);
}

} // namespace
