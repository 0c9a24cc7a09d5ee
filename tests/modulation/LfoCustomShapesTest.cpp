/*
 * Tests two pieces: renderCustomLfoTable, which turns a list of drawn points into a table whose
 * entry i sits at cycle position i / 255, and LfoCustomShapes, which keeps each LFO's points and
 * active flag and publishes rendered tables. LfoCustomShapes takes 1-based LFO numbers on
 * setPoints, setActive, setShape, isActive and getPoints, but 0-based indices on fetch, current
 * and renderLfoCustomChannel. A reader calls fetch to take a pending table and reports whether one
 * was waiting, then reads it through current. The rendering cases compare every entry against a
 * closed-form shape. The container tests check that a pending table is reported once, that invalid
 * numbers change nothing, that oversized drawings still play the full drawing's table, and that a
 * concurrent reader only sees whole tables.
 */
#include "modulation/LfoCustomShapes.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <thread>

namespace
{

using halvo::CustomLfoTable;
using halvo::LfoCustomShapes;
using halvo::LfoPoint;
using halvo::renderCustomLfoTable;

// Maps a table index to its cycle position, with entry 0 at 0 and entry 255 at 1; for example
// entry 51 gives 0.2 and entry 153 gives 0.6.
float positionOf (size_t entry)
{
    return (float) entry / 255.0f;
}

// One parameterised rendering case; name labels the generated test, and points are handed
// unchanged to renderCustomLfoTable.
struct RenderCase
{
    const char* name;
    std::vector<LfoPoint> points;
    std::function<float (float)> expected; // the value at cycle position d
};

class CustomLfoRendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P (CustomLfoRendering, EveryEntryFollowsThePoints)
{
    const auto& c = GetParam();
    // Each entry is checked against the closed form at its own position, with 1e-5 of slack for
    // float rounding in the interpolation.
    const auto table = renderCustomLfoTable (c.points);

    for (size_t i = 0; i < table.size(); ++i)
        ASSERT_NEAR (table[i], c.expected (positionOf (i)), 1.0e-5f) << "entry " << i;
}

// The cases pin the rules. An empty list renders all zeros. A single point gives a flat table at
// its y clamped to [-1, 1], whatever its x, so 2.0 becomes 1.0. Before the first point and after
// the last the table holds those points' y. Points are ordered by x before rendering.
INSTANTIATE_TEST_SUITE_P (Shapes, CustomLfoRendering, ::testing::Values (
    RenderCase { "no points", {}, [] (float) { return 0.0f; } },
    RenderCase { "one point above range", { { 0.3f, 2.0f } }, [] (float) { return 1.0f; } },
    RenderCase { "one point inside range", { { 0.9f, -0.4f } }, [] (float) { return -0.4f; } },
    RenderCase { "rising ramp", { { 0.0f, -1.0f }, { 1.0f, 1.0f } }, [] (float d) { return -1.0f + 2.0f * d; } },
    RenderCase { "flat ends", { { 0.25f, 0.5f }, { 0.75f, -0.5f } }, [] (float d)
    {
        // Between x 0.25 and 0.75 the line falls from 0.5 to -0.5 with slope -2, so d = 0.5 gives
        // 0.
        return d <= 0.25f ? 0.5f : d >= 0.75f ? -0.5f : 0.5f - 2.0f * (d - 0.25f);
    } },
    RenderCase { "unsorted triangle", { { 1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.5f, 1.0f } }, [] (float d)
    {
        // Sorted, the points are (0, 0), (0.5, 1), (1, 0), a triangle; d = 0.25 gives 0.5.
        return 1.0f - std::abs (2.0f * d - 1.0f);
    } },
    RenderCase { "steep ramp clamped", { { 0.0f, -3.0f }, { 1.0f, 3.0f } }, [] (float d)
    {
        // Clamping applies to the interpolated value, not to the points: clamping the points first
        // would give the plain ramp -1 + 2d. Here -3 + 6d stays at -1 until d = 1/3 and reaches 1
        // at d = 2/3.
        return std::clamp (-3.0f + 6.0f * d, -1.0f, 1.0f);
    } }
), halvo::test::NameFromField());

TEST (CustomLfoRendering, RampReachesBothEndsExactly)
{
    const auto table = renderCustomLfoTable ({ { 0.0f, -1.0f }, { 1.0f, 1.0f } });
    // Exact equality: the first and last entries must land on the end points' values with no
    // rounding error.
    EXPECT_EQ (table.front(), -1.0f);
    EXPECT_EQ (table.back(), 1.0f);
}

TEST (CustomLfoRendering, TwoPointsAtOneXMakeAVerticalStep)
{
    // 0.2 is entry 51 exactly; the step happens between entries 51 and 52.
    const auto table = renderCustomLfoTable ({ { 0.0f, -1.0f }, { 0.2f, -1.0f }, { 0.2f, 1.0f }, { 1.0f, 1.0f } });

    // Both sides of the step are flat segments, so exact equality holds. Entry 51, at exactly 0.2,
    // still takes the first-drawn point's level.
    for (size_t i = 0; i < table.size(); ++i)
        ASSERT_EQ (table[i], i <= 51 ? -1.0f : 1.0f) << "entry " << i;
}

// Points sharing an x must keep their input order through sorting, because that order decides
// which level is reached from the left and which continues to the right.
TEST (CustomLfoRendering, PointsAtOneXKeepTheirDrawnOrder)
{
    // Drawn high first: the segment from the left rises to 1, the step drops to -1.
    const auto table = renderCustomLfoTable ({ { 0.0f, 0.0f }, { 0.6f, 1.0f }, { 0.6f, -1.0f }, { 1.0f, -1.0f } });

    // Entry 76 lies on the rise from (0, 0) to (0.6, 1), so its value is d / 0.6: 76 / 255 ≈ 0.298
    // gives about 0.497.
    EXPECT_NEAR (table[76], positionOf (76) / 0.6f, 1.0e-5f);
    EXPECT_NEAR (table[153], 1.0f, 1.0e-5f); // 153 / 255 = 0.6, the end of the rise
    // Past x 0.6 the table sits on the flat segment at -1, exactly.
    EXPECT_EQ (table[154], -1.0f);
    EXPECT_EQ (table[255], -1.0f);
}

//==============================================================================
void drainAll (LfoCustomShapes& shapes)
{
    // Consumes whatever is pending on every index, including the tables a new object starts with,
    // so a test then sees only the fetches its own calls cause.
    for (int i = 0; i < halvo::numLfos; ++i)
        shapes.fetch (i);
}

bool anyFetches (LfoCustomShapes& shapes)
{
    bool any = false;
    for (int i = 0; i < halvo::numLfos; ++i)
        any = shapes.fetch (i) || any;
    return any;
}

bool isFlat (const CustomLfoTable& table, float value)
{
    // Exact comparison: a one-point table must hold the identical value in every entry.
    return std::all_of (table.values.begin(), table.values.end(), [value] (float v) { return v == value; });
}

TEST (LfoCustomShapes, EveryLfoStartsWithAnEmptyInactiveTable)
{
    LfoCustomShapes shapes;

    // A new object has exactly one pending table per index; it is inactive and all zeros. The
    // 1-based queries use i + 1 for the same LFO.
    for (int i = 0; i < halvo::numLfos; ++i)
    {
        EXPECT_TRUE (shapes.fetch (i));
        EXPECT_FALSE (shapes.fetch (i));
        EXPECT_FALSE (shapes.current (i).active);
        EXPECT_TRUE (isFlat (shapes.current (i), 0.0f));
        EXPECT_FALSE (shapes.isActive (i + 1));
        EXPECT_TRUE (shapes.getPoints (i + 1).empty());
    }
}

TEST (LfoCustomShapes, SettingPointsPublishesTheRenderedTableOnce)
{
    LfoCustomShapes shapes;
    drainAll (shapes);

    const std::vector<LfoPoint> ramp { { 1.0f, 1.0f }, { 0.0f, -1.0f } };
    // LFO number 3 publishes to index 2 and to no other index.
    shapes.setPoints (3, ramp);

    for (int i = 0; i < halvo::numLfos; ++i)
        EXPECT_EQ (shapes.fetch (i), i == 2) << "LFO index " << i;
    EXPECT_FALSE (shapes.fetch (2));

    // The unsorted ramp renders the same as a direct render of the same list, so it starts at -1.
    // setPoints alone leaves the flag off.
    EXPECT_EQ (shapes.current (2).values, renderCustomLfoTable (ramp));
    EXPECT_EQ (shapes.current (2).values[0], -1.0f);
    EXPECT_FALSE (shapes.current (2).active);

    // The list is kept as the user drew it, not sorted.
    const auto stored = shapes.getPoints (3);
    ASSERT_EQ (stored.size(), 2u);
    EXPECT_EQ (stored[0].x, 1.0f);
    EXPECT_EQ (stored[1].x, 0.0f);
}

TEST (LfoCustomShapes, TheActiveFlagTravelsWithTheLastTable)
{
    LfoCustomShapes shapes;
    // Points are stored first, so the later setActive carries a table at 0.25.
    shapes.setPoints (10, { { 0.5f, 0.25f } });
    drainAll (shapes);

    // setActive by itself publishes a fresh table carrying the new flag and the existing values.
    shapes.setActive (10, true);
    EXPECT_TRUE (shapes.isActive (10));
    ASSERT_TRUE (shapes.fetch (9));
    EXPECT_TRUE (shapes.current (9).active);
    EXPECT_TRUE (isFlat (shapes.current (9), 0.25f));
    EXPECT_FALSE (shapes.fetch (9));

    // New points keep the flag; turning it off keeps the table.
    shapes.setPoints (10, { { 0.5f, -0.5f } });
    ASSERT_TRUE (shapes.fetch (9));
    EXPECT_TRUE (shapes.current (9).active);
    EXPECT_TRUE (isFlat (shapes.current (9), -0.5f));

    shapes.setActive (10, false);
    ASSERT_TRUE (shapes.fetch (9));
    EXPECT_FALSE (shapes.current (9).active);
    EXPECT_TRUE (isFlat (shapes.current (9), -0.5f));
    // After these fetches on index 9, no index has anything pending.
    EXPECT_FALSE (anyFetches (shapes));
}

TEST (LfoCustomShapes, RenderingAChannelRepublishesItsStoredPoints)
{
    LfoCustomShapes shapes;
    shapes.setPoints (1, { { 0.0f, 0.75f } });
    shapes.setActive (1, true);
    drainAll (shapes);

    // Re-renders the points stored for LFO number 1 and publishes them with its flag, although
    // nothing changed since the last fetch.
    shapes.renderLfoCustomChannel (0);
    ASSERT_TRUE (shapes.fetch (0));
    EXPECT_TRUE (isFlat (shapes.current (0), 0.75f));
    EXPECT_TRUE (shapes.current (0).active);
}

TEST (LfoCustomShapes, InvalidLfoNumbersAreIgnored)
{
    LfoCustomShapes shapes;
    drainAll (shapes);

    // 0, 11 and -1 lie outside the accepted numbers; setting points or the flag on them stores
    // nothing.
    for (const int n : { 0, 11, -1 })
    {
        shapes.setPoints (n, { { 0.0f, 1.0f } });
        shapes.setActive (n, true);
        EXPECT_TRUE (shapes.getPoints (n).empty());
        EXPECT_FALSE (shapes.isActive (n));
    }

    // Out-of-range indices passed to renderLfoCustomChannel publish nothing.
    shapes.renderLfoCustomChannel (10);
    shapes.renderLfoCustomChannel (-1);
    EXPECT_FALSE (anyFetches (shapes));

    // Index 10 still answers fetch and current, with no pending table and an inactive all-zero
    // table.
    EXPECT_FALSE (shapes.fetch (10));
    EXPECT_FALSE (shapes.current (10).active);
    EXPECT_TRUE (isFlat (shapes.current (10), 0.0f));

    for (int i = 0; i < halvo::numLfos; ++i)
        EXPECT_TRUE (isFlat (shapes.current (i), 0.0f));
}

TEST (LfoCustomShapes, ADrawingOverTheLimitIsThinnedToTheTableItPlays)
{
    // Jagged, unsorted drawings; the longest has vertical steps where points share an x.
    std::mt19937 random (20261214);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    // Counts exactly at the limit, one over, and far over.
    for (const int count : { halvo::maxLfoPoints, halvo::maxLfoPoints + 1, 5000 })
    {
        std::vector<LfoPoint> drawing ((size_t) count);
        for (auto& point : drawing)
            point = { std::round (unit (random) * 1000.0f) / 1000.0f, unit (random) * 2.0f - 1.0f };

        LfoCustomShapes shapes;
        drainAll (shapes);
        // setShape stores points and flag for LFO 2 in a single publication, read back at index 1.
        shapes.setShape (2, drawing, true);
        ASSERT_TRUE (shapes.fetch (1));

        const auto kept = shapes.getPoints (2);
        // At or under the limit the drawing is stored unchanged and in drawn order; above it,
        // exactly maxLfoPoints points remain.
        if (count <= halvo::maxLfoPoints)
        {
            ASSERT_EQ (kept.size(), drawing.size());
            for (size_t i = 0; i < kept.size(); ++i)
                ASSERT_TRUE (kept[i].x == drawing[i].x && kept[i].y == drawing[i].y) << "kept as drawn, point " << i;
        }
        else
        {
            EXPECT_EQ ((int) kept.size(), halvo::maxLfoPoints) << count;
        }

        // The reference is the table of the full drawing, so thinning must not change the
        // published sound by more than 1e-6 per entry.
        const auto heard = renderCustomLfoTable (drawing);
        for (size_t i = 0; i < heard.size(); ++i)
            ASSERT_NEAR (shapes.current (1).values[i], heard[i], 1.0e-6f) << count << " points, entry " << i;
        EXPECT_TRUE (shapes.current (1).active);
    }
}

TEST (LfoCustomShapes, AConcurrentReaderNeverSeesAHalfWrittenTable)
{
    // Every publication is a flat table at a new level (one point), and levels only rise, so a
    // torn table shows two levels and a stale one repeats or goes back.
    LfoCustomShapes shapes;
    drainAll (shapes);

    // With 20000 publications, levelOf rises from -1 + 2 / 20000 at i = 1 to exactly 1 at i =
    // 20000.
    constexpr int publications = 20000;
    constexpr int lfoNumber = 4;
    const auto levelOf = [] (int i) { return -1.0f + 2.0f * (float) i / (float) publications; };

    std::atomic<bool> writerDone { false };
    std::atomic<int> tablesSeen { 0 };
    std::thread writer ([&]
    {
        for (int i = 1; i <= publications; ++i)
        {
            // On a loaded machine the reader might otherwise only wake after the last
            // publication; every so often the writer waits until it has taken one more.
            const int seenBefore = tablesSeen.load();
            shapes.setPoints (lfoNumber, { { 0.5f, levelOf (i) } });

            // Every 500th publication blocks until the reader has counted another table, so
            // hand-offs happen during the run and not only at its end.
            if (i % 500 == 0)
                while (tablesSeen.load() == seenBefore)
                    std::this_thread::yield();
        }
        writerDone = true;
    });

    bool allFlat = true;
    bool rising = true;
    float lastLevel = -2.0f;

    std::thread reader ([&]
    {
        for (;;)
        {
            // done is read before fetch: if the writer had already finished, its last table is
            // visible, so a false fetch then means nothing more will come. Reading it after fetch
            // could exit with the final table still pending.
            const bool done = writerDone.load();

            if (! shapes.fetch (lfoNumber - 1))
            {
                if (done)
                    break;
                continue;
            }

            const auto& table = shapes.current (lfoNumber - 1);
            const float level = table.values[0];
            // allFlat, rising and lastLevel are written only by the reader thread and checked
            // after both joins.
            allFlat = allFlat && isFlat (table, level);
            // Strictly greater: each fetch must bring a newer publication, so a repeated or
            // falling level means a stale table.
            rising = rising && level > lastLevel;
            lastLevel = level;
            ++tablesSeen;
        }
    });

    writer.join();
    reader.join();

    EXPECT_TRUE (allFlat);
    EXPECT_TRUE (rising);
    EXPECT_GT (tablesSeen, 1);
    // The last table the reader took must be the final publication.
    EXPECT_EQ (lastLevel, levelOf (publications));
}

} // namespace
