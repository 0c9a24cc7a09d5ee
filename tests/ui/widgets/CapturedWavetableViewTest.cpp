/*
 * Tests a view that plots one captured waveform cycle. The view resamples any cycle to 256 points
 * scaled to full height, and rejects null, empty or short input by clearing. It runs a timed
 * reveal from 0 to exactly 1, drawing the cycle bright behind a cursor and faint ahead of it, and
 * fits a title to its width. Helpers build sine cycles and count bright-stroke pixels in the plot
 * rows. Repaint counts show the reveal stops redrawing once complete.
 */
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/RepaintCounter.h"
#include "ui/style/Brand.h"
#include "ui/widgets/CapturedWavetableView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace halvo
{
namespace
{
    using test::countRepaints;

    // Builds one sine period over length samples, starting at phase zero. The amplitude is
    // arbitrary because the view scales the cycle to a peak of 1.
    std::vector<float> sineCycle (int length, float amplitude)
    {
        std::vector<float> cycle ((size_t) length);
        for (int k = 0; k < length; ++k)
            cycle[(size_t) k] = amplitude * std::sin (juce::MathConstants<float>::twoPi * (float) k / (float) length);
        return cycle;
    }

    /** Pixels of the bright stroke at (nearly) full strength in columns [from, to) of the plot. */
    int brightStrokePixels (const juce::Image& image, int from, int to)
    {
        // Only plot rows are searched, from y 14 to four above the bottom (14 to 56 for a 60-high
        // view), with a per-channel tolerance of 12 around the bright accent.
        return test::pixelsNear (image, juce::Rectangle<int>::leftTopRightBottom (from, 14, to, image.getHeight() - 4),
                                 brand::accentGoldBright, 12);
    }
} // namespace

//==============================================================================
TEST (CapturedWavetableView, AnyCycleIsDrawnWith256PointsAtFullHeight)
{
    struct Case { int length; float amplitude; };
    // The lengths cover equal to, shorter than, longer than, and not dividing into 256 points.
    // Amplitudes from 0.01 to 2.5 show that scaling ignores the input level.
    const Case cases[] = { { 2048, 0.3f }, { 256, 1.0f }, { 4096, 2.5f }, { 1000, 0.01f } };

    for (const auto& c : cases)
    {
        const auto cycle = sineCycle (c.length, c.amplitude);
        CapturedWavetableView view;
        view.showCycle (cycle.data(), c.length);

        ASSERT_TRUE (view.hasData()) << c.length;
        const auto& points = view.getPoints();
        ASSERT_EQ (points.size(), 256u) << c.length;

        float peak = 0.0f;
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Every length here but 1000 divides into 256 steps exactly.
            const auto phase = c.length % 256 == 0 ? (float) i / 256.0f
                                                   : (float) ((int) i * c.length / 256) / (float) c.length;
            // For 1000 samples, point i takes sample i x 1000 / 256, rounded down. Point 1 takes
            // sample 3, at phase 0.003.
            EXPECT_NEAR (points[i], std::sin (juce::MathConstants<float>::twoPi * phase), 2.0e-3f) << c.length << ", point " << i;
            peak = std::max (peak, std::abs (points[i]));
        }
        // Point 64 always lands on the quarter-period sample (64 x 1000 / 256 = 250, 64 x 2048 /
        // 256 = 512), where the sine peaks, so the scaled peak is exactly 1.
        EXPECT_FLOAT_EQ (peak, 1.0f) << c.length;
    }
}

TEST (CapturedWavetableView, SilenceStaysFlatAndShortOrMissingCyclesClear)
{
    // An all-zero cycle is still accepted and plots as flat zeros, with no scaling blow-up.
    const std::vector<float> silence (2048, 0.0f);
    CapturedWavetableView view;
    view.showCycle (silence.data(), 2048);
    ASSERT_TRUE (view.hasData());
    for (const auto p : view.getPoints())
        EXPECT_EQ (p, 0.0f);

    const auto cycle = sineCycle (2048, 0.5f);
    struct Case { const char* what; const float* data; int length; };
    const Case cases[] = {
        { "a null pointer", nullptr, 2048 },
        { "255 samples", cycle.data(), 255 },
        { "no samples", cycle.data(), 0 },
    };

    for (const auto& c : cases)
    {
        // Each case first loads a good cycle and starts its reveal. Each bad input must then clear
        // existing data and reset the reveal. 255 samples is one fewer than the 256 points.
        view.showCycle (cycle.data(), 2048);
        view.advanceReveal (0.1f);
        view.showCycle (c.data, c.length);
        EXPECT_FALSE (view.hasData()) << c.what;
        EXPECT_TRUE (view.getPoints().empty()) << c.what;
        EXPECT_EQ (view.getReveal(), 0.0f) << c.what;
    }

    view.showCycle (cycle.data(), 2048);
    view.advanceReveal (0.1f);
    view.clear();
    EXPECT_FALSE (view.hasData());
    EXPECT_TRUE (view.getPoints().empty());
    EXPECT_EQ (view.getReveal(), 0.0f);
}

//==============================================================================
TEST (CapturedWavetableView, TheRevealRunsToExactlyOneAndThenRests)
{
    const auto cycle = sineCycle (2048, 0.5f);
    CapturedWavetableView view;
    view.setSize (200, 60);
    auto& repaints = countRepaints (view);

    // With no data, an advance neither moves the reveal nor repaints.
    view.advanceReveal (0.033f);
    EXPECT_EQ (view.getReveal(), 0.0f) << "nothing to reveal";
    EXPECT_EQ (repaints.count, 0);

    view.showCycle (cycle.data(), 2048);
    // The count is reset so that only reveal steps are counted.
    repaints.count = 0;

    // 0.033 s steps: 18 of them reach 0.9504, the 19th would overshoot.
    for (int i = 0; i < 18; ++i)
        view.advanceReveal (0.033f);
    EXPECT_NEAR (view.getReveal(), 0.9504f, 1.0e-4f);

    // The reveal runs at 1.6 a second (0.9504 / 18 / 0.033). The 19th step would reach 1.0032, so
    // it is clamped to exactly 1.
    view.advanceReveal (0.033f);
    EXPECT_EQ (view.getReveal(), 1.0f);
    EXPECT_EQ (repaints.count, 19);

    view.advanceReveal (0.033f);
    EXPECT_EQ (view.getReveal(), 1.0f);
    EXPECT_EQ (repaints.count, 19) << "a finished reveal is not repainted";

    // A new cycle is revealed afresh.
    view.showCycle (cycle.data(), 2048);
    EXPECT_EQ (view.getReveal(), 0.0f);
}

TEST (CapturedWavetableView, TheCycleIsBrightOnlyBehindTheCursor)
{
    const auto cycle = sineCycle (2048, 0.5f);
    CapturedWavetableView view;
    view.setSize (200, 60);
    view.showCycle (cycle.data(), 2048);

    // Before any reveal the whole cycle is faint.
    auto image = test::renderComponent (view);
    EXPECT_EQ (brightStrokePixels (image, 0, 200), 0);

    // Half way: the plot is 188 wide from x 6, so the cursor stands at x 100.
    view.advanceReveal (0.3125f);
    // At 1.6 a second, 0.3125 s gives 0.5. Half of the 188-pixel plot is 94, which from x 6 puts
    // the cursor at x 100.
    ASSERT_FLOAT_EQ (view.getReveal(), 0.5f);
    image = test::renderComponent (view);

    EXPECT_GT (brightStrokePixels (image, 0, 100), 40);
    EXPECT_EQ (brightStrokePixels (image, 101, 200), 0);

    // The expected cursor colour is bright gold at alpha 0xD9 laid over the display background.
    const auto cursor = brand::displayBg.overlaidWith (brand::accentGoldBright.withAlpha ((juce::uint8) 0xD9));
    EXPECT_GE (test::pixelsNear (image, { 100, 14, 1, 42 }, cursor, 40), 38) << "the cursor runs down the plot";
    // Ten pixels to the right almost nothing matches, so the cursor is a thin vertical line.
    EXPECT_LE (test::pixelsNear (image, { 110, 14, 1, 42 }, cursor, 40), 3);

    // The faint rest of the cycle is there ahead of the cursor.
    int faint = 0;
    // x 101 to 193 is the plot to the right of the cursor, ending at 6 + 188.
    for (int y = 14; y < 56; ++y)
        for (int x = 101; x < 194; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getRed() > 40 && c.getRed() > c.getBlue() + 15)
                ++faint;
    EXPECT_GT (faint, 40);

    // Fully revealed: bright all the way, and the cursor is gone.
    view.advanceReveal (1.0f);
    image = test::renderComponent (view);
    // A 1 s step clamps the reveal to 1, so the stroke is bright past x 100.
    EXPECT_GT (brightStrokePixels (image, 101, 200), 40);
    EXPECT_LE (test::pixelsNear (image, { 100, 14, 1, 42 }, cursor, 40), 3);
}

TEST (CapturedWavetableView, TheTitleSaysWhereTheSoundGoesAndFitsNarrowViews)
{
    EXPECT_EQ (CapturedWavetableView::titleText (false, 300.0f), "CAPTURED VOICE");
    EXPECT_EQ (CapturedWavetableView::titleText (true, 300.0f), "CAPTURED SOUND  ->  SYNTH VOICE");
    // At 55 wide only the short form fits.
    EXPECT_EQ (CapturedWavetableView::titleText (true, 55.0f), "SYNTH VOICE");

    // Whatever the width, the title drawn stays inside the view's top strip.
    const auto cycle = sineCycle (2048, 0.5f);
    for (const int width : { 300, 120, 55 })
    {
        CapturedWavetableView view;
        view.setSize (width, 40);
        view.showCycle (cycle.data(), 2048);
        view.advanceReveal (1.0f);
        const auto image = test::renderComponent (view);

        // Counts gold-ish pixels in rows 1 to 11, keeping a one-pixel margin at each side.
        int gold = 0;
        for (int y = 1; y < 12; ++y)
            for (int x = 1; x < width - 1; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 120 && c.getRed() > c.getBlue() + 40)
                    ++gold;
        EXPECT_GT (gold, 15) << width;

        // The text is centred: as much of it left of the middle as right, give or take.
        int left = 0;
        for (int y = 1; y < 12; ++y)
            for (int x = 1; x < width / 2; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 120 && c.getRed() > c.getBlue() + 40)
                    ++left;
        // Between 30 and 70 percent of the gold must lie left of the middle.
        EXPECT_NEAR ((float) left / (float) gold, 0.5f, 0.2f) << width;
    }
}

} // namespace halvo
