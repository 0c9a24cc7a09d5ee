/*
 * Checks WaveformDisplay from outside: how it reduces a block of samples to one lowest and one
 * highest value per pixel column, how it keeps its own copy and rebuilds the columns when its
 * width changes, and how null, empty or negative input clears it. It then checks that the progress
 * and confidence setters repaint only when the change would show, and reads rendered pixels to
 * check the confidence colours, the record bar, the border, the preview cursor and the hint on an
 * empty display. The ramp helper makes each sample equal to its own index, so envelope values can
 * be compared directly with sample positions.
 */
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "support/RepaintCounter.h"
#include "ui/widgets/WaveformDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <vector>

namespace halvo
{
namespace
{
    using test::countRepaints;

    /** Sample k holds k, so a column's lowest and highest values are its first and last index. */
    std::vector<float> ramp (int n)
    {
        std::vector<float> samples ((size_t) n);
        // The values are whole numbers far below 2^24, so float holds them exactly and the
        // equality checks further down are exact, even for 96001 samples.
        std::iota (samples.begin(), samples.end(), 0.0f);
        return samples;
    }

    /** Every sample +0.8 or -0.8 in turn: each column of a longer sound spans both. */
    std::vector<float> buzz (int n)
    {
        std::vector<float> samples ((size_t) n);
        // With 400 samples over 200 columns each column holds one +0.8 and one -0.8, so every
        // column is drawn at the same full, symmetric extent.
        for (int k = 0; k < n; ++k)
            samples[(size_t) k] = (k % 2 == 0) ? 0.8f : -0.8f;
        return samples;
    }

    int redPixelsInRow (const juce::Image& image, int y)
    {
        // Counts pixels in a single full-width row that lie within a distance of 8 of the record
        // bar's red.
        return test::pixelsNear (image, { 0, y, image.getWidth(), 1 }, juce::Colour (0xFFCC3333), 8);
    }
} // namespace

//==============================================================================
TEST (WaveformDisplay, EachColumnSpansTheSamplesUnderIt)
{
    struct Case
    {
        int n, w;
        // Floats rather than ints, because the envelopes are float vectors and are compared whole.
        std::vector<float> first, last;  // the first and last sample index of each column
    };
    // The expected indices follow from column i spanning n*i/w to n*(i+1)/w. For 10 over 4, column
    // 1 spans 2.5 to 5.0, so it takes samples 2 to 4 and shares sample 2 with column 0. For 3 over
    // 4, column 1 spans 0.75 to 1.5 and takes samples 0 and 1.
    const Case cases[] = {
        { 8, 4, { 0, 2, 4, 6 }, { 1, 3, 5, 7 } },        // whole samples per column
        { 10, 4, { 0, 2, 5, 7 }, { 2, 4, 7, 9 } },       // 2.5 per column: neighbours share one
        { 7, 3, { 0, 2, 4 }, { 2, 4, 6 } },
        { 3, 4, { 0, 0, 1, 2 }, { 0, 1, 2, 2 } },        // fewer samples than columns
        { 1, 5, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },  // one sample fills every column
        { 5, 1, { 0 }, { 4 } },                          // one column holds everything
    };

    for (const auto& c : cases)
    {
        WaveformDisplay display;
        // The width sets the number of columns; the height plays no part in the envelope.
        display.setSize (c.w, 20);
        const auto samples = ramp (c.n);
        display.setWaveform (samples.data(), c.n);

        EXPECT_EQ (display.getMinEnvelope(), c.first) << c.n << " samples, " << c.w << " columns";
        EXPECT_EQ (display.getMaxEnvelope(), c.last) << c.n << " samples, " << c.w << " columns";
    }
}

TEST (WaveformDisplay, ColumnsCoverEverySampleWithoutRunningPastTheEnd)
{
    // The cases cover many samples per column, nearly one per column, fewer samples than columns,
    // and a very wide block squeezed into 7 columns.
    const std::pair<int, int> cases[] = { { 2048, 300 }, { 44100, 263 }, { 1000, 999 }, { 299, 300 }, { 7, 1000 }, { 96001, 7 } };

    for (const auto& [n, w] : cases)
    {
        WaveformDisplay display;
        display.setSize (w, 20);
        const auto samples = ramp (n);
        display.setWaveform (samples.data(), n);

        const auto& first = display.getMinEnvelope();
        const auto& last = display.getMaxEnvelope();
        // These are ASSERTs because the loop below indexes up to w and would read past the end if
        // the sizes were wrong.
        ASSERT_EQ (first.size(), (size_t) w) << n << " / " << w;
        ASSERT_EQ (last.size(), (size_t) w) << n << " / " << w;
        EXPECT_EQ (first.front(), 0.0f) << n << " / " << w;
        EXPECT_EQ (last.back(), (float) (n - 1)) << n << " / " << w;

        // This is one more than the most samples a column can span, which allows for a shared
        // boundary sample. For 44100 over 263 it is (44100 + 262) / 263 + 1 = 169.
        const auto widest = (float) ((n + w - 1) / w + 1);
        for (size_t i = 0; i < (size_t) w; ++i)
        {
            EXPECT_LE (first[i], last[i]) << n << " / " << w << ", column " << i;
            // Because sample values equal their indices, last - first + 1 is the number of samples
            // the column spans.
            EXPECT_LE (last[i] - first[i] + 1.0f, widest) << n << " / " << w << ", column " << i;
            if (i > 0)
            {
                EXPECT_GE (first[i], first[i - 1]) << n << " / " << w << ", column " << i;
                // If a column began more than one index after the previous column ended, the
                // samples in between would belong to no column.
                EXPECT_LE (first[i], last[i - 1] + 1.0f) << n << " / " << w << ": a gap before column " << i;
            }
        }
    }
}

TEST (WaveformDisplay, ColumnsHoldTheirLowestAndHighestSample)
{
    const std::vector<float> samples { 0.0f, 0.5f, -0.3f, 0.1f, 0.2f, 0.0f, -0.9f, 0.4f, 0.3f };
    WaveformDisplay display;
    display.setSize (3, 20);
    // With 9 samples over 3 columns each column takes exactly three samples and none are shared.
    // For example, column 0 takes {0, 0.5, -0.3}, giving a minimum of -0.3 and a maximum of 0.5.
    display.setWaveform (samples.data(), (int) samples.size());

    EXPECT_EQ (display.getMinEnvelope(), (std::vector<float> { -0.3f, 0.0f, -0.9f }));
    EXPECT_EQ (display.getMaxEnvelope(), (std::vector<float> { 0.5f, 0.2f, 0.4f }));
}

TEST (WaveformDisplay, KeepsItsOwnCopyAndFollowsItsWidth)
{
    WaveformDisplay display;
    display.setSize (4, 20);
    auto samples = ramp (8);
    display.setWaveform (samples.data(), 8);
    // The caller's buffer is overwritten after the call; the envelope below still shows the ramp,
    // so the display has kept its own samples.
    samples.assign (8, 100.0f);
    EXPECT_EQ (display.getMaxEnvelope(), (std::vector<float> { 1, 3, 5, 7 }));

    display.setSize (2, 20);
    // Narrowing to 2 columns rebuilds the envelope from the stored samples: with 4 per column the
    // maxima are 3 and 7.
    EXPECT_EQ (display.getMaxEnvelope(), (std::vector<float> { 3, 7 }));

    display.setSize (0, 20);
    EXPECT_TRUE (display.getMaxEnvelope().empty());
    EXPECT_TRUE (display.getMinEnvelope().empty());
    // A zero width empties the envelopes but keeps the samples, so widening again at 401 rebuilds
    // all 8 columns.
    EXPECT_EQ (display.getNumSamples(), 8);

    display.setSize (8, 20);
    EXPECT_EQ (display.getMaxEnvelope().size(), 8u);
}

TEST (WaveformDisplay, NoSamplesClearIt)
{
    const auto samples = ramp (16);
    struct Case { const char* what; const float* data; int count; };
    const Case cases[] = {
        { "a null pointer", nullptr, 16 },
        { "no samples", samples.data(), 0 },
        { "a negative count", samples.data(), -3 },
    };

    for (const auto& c : cases)
    {
        WaveformDisplay display;
        display.setSize (8, 20);
        // A valid waveform is loaded first so that each bad call is seen to clear it, rather than
        // leave an already empty display untouched.
        display.setWaveform (samples.data(), 16);
        ASSERT_TRUE (display.hasWaveform());

        display.setWaveform (c.data, c.count);
        EXPECT_FALSE (display.hasWaveform()) << c.what;
        EXPECT_EQ (display.getNumSamples(), 0) << c.what;
        EXPECT_TRUE (display.getMinEnvelope().empty()) << c.what;
        EXPECT_TRUE (display.getMaxEnvelope().empty()) << c.what;
    }

    WaveformDisplay display;
    display.setSize (8, 20);
    display.setWaveform (samples.data(), 16);
    display.clearWaveform();
    EXPECT_FALSE (display.hasWaveform());
    EXPECT_TRUE (display.getMaxEnvelope().empty());
}

//==============================================================================
TEST (WaveformDisplay, RepaintsOnlyForVisibleChanges)
{
    using Setter = std::function<void (WaveformDisplay&, float)>;
    using Getter = std::function<float (const WaveformDisplay&)>;
    // Wrapping each setter and getter lets a single table of cases cover record progress, preview
    // progress and confidence.
    const Setter record = [] (WaveformDisplay& d, float v) { d.setRecordProgress (v); };
    const Setter preview = [] (WaveformDisplay& d, float v) { d.setPreviewProgress (v); };
    const Setter confidence = [] (WaveformDisplay& d, float v) { d.setConfidence (v); };
    const Getter recordShown = [] (const WaveformDisplay& d) { return d.getRecordProgress(); };
    const Getter previewShown = [] (const WaveformDisplay& d) { return d.getPreviewProgress(); };
    const Getter confidenceShown = [] (const WaveformDisplay& d) { return d.getConfidence(); };

    struct Case
    {
        const char* what;
        Setter set;
        Getter shown;
        std::vector<float> values;  // set one after another
        int repaints;
        float finallyShown;
    };
    // The expected counts trace the rules. Starting record at 0.0 repaints, so a new display
    // starts stopped. A step of 0.003 or 0.004 from the shown value is dropped, while 0.006 or
    // 0.008 repaints. Going from 0.002 to -0.002 repaints despite the small step, because negative
    // means stopped. Confidence steps of 0.005 are dropped, and values are clamped into 0 to 1.
    const Case cases[] = {
        { "record starts", record, recordShown, { 0.0f }, 1, 0.0f },
        { "record creeps", record, recordShown, { 0.0f, 0.003f }, 1, 0.0f },
        { "record creeps on", record, recordShown, { 0.0f, 0.003f, 0.006f }, 2, 0.006f },
        { "record steps", record, recordShown, { 0.5f, 0.51f }, 2, 0.51f },
        { "record stops", record, recordShown, { 0.5f, -1.0f }, 2, -1.0f },
        { "record stops near zero", record, recordShown, { 0.002f, -0.002f }, 2, -0.002f },
        { "record stays stopped", record, recordShown, { -1.0f, -1.0f }, 0, -1.0f },
        { "preview starts", preview, previewShown, { 0.001f }, 1, 0.001f },
        { "preview creeps", preview, previewShown, { 0.4f, 0.404f, 0.408f }, 2, 0.408f },
        { "preview stops", preview, previewShown, { 0.999f, -1.0f }, 2, -1.0f },
        { "confidence creeps", confidence, confidenceShown, { 0.3f, 0.305f }, 1, 0.3f },
        { "confidence moves", confidence, confidenceShown, { 0.3f, 0.32f }, 2, 0.32f },
        { "confidence too high", confidence, confidenceShown, { 1.7f }, 1, 1.0f },
        { "confidence too low", confidence, confidenceShown, { 0.6f, -0.4f }, 2, 0.0f },
        { "confidence crosses a colour", confidence, confidenceShown, { 0.745f, 0.752f }, 2, 0.752f },
    };

    for (const auto& c : cases)
    {
        WaveformDisplay display;
        display.setSize (100, 40);
        // The counter is returned by reference and stays attached to this display, so it sees
        // every repaint the setters ask for.
        auto& repaints = countRepaints (display);

        for (const auto value : c.values)
            c.set (display, value);

        EXPECT_EQ (repaints.count, c.repaints) << c.what;
        EXPECT_FLOAT_EQ (c.shown (display), c.finallyShown) << c.what;
    }

    WaveformDisplay display;
    display.setSize (100, 40);
    auto& repaints = countRepaints (display);
    // A new display is not recording, so setting false costs no repaint. Setting true twice
    // repaints only once.
    display.setRecording (false);
    EXPECT_EQ (repaints.count, 0);
    display.setRecording (true);
    display.setRecording (true);
    EXPECT_TRUE (display.isRecording());
    EXPECT_EQ (repaints.count, 1);
}

//==============================================================================
TEST (WaveformDisplay, TheWaveformsColourSaysHowSureTheAnalysisIs)
{
    struct Case { float confidence; juce::Colour colour; };
    // The cases bracket two boundaries: 0.75 and above takes one colour, 0.5 up to 0.75 another,
    // and below 0.5 a third, which is the same value as goldDim further down.
    const Case cases[] = {
        { 1.0f, juce::Colour (0xFFC6A55C) },
        { 0.75f, juce::Colour (0xFFC6A55C) },
        { 0.74f, juce::Colour (0xFFD9B96B) },
        { 0.5f, juce::Colour (0xFFD9B96B) },
        { 0.49f, juce::Colour (0xFF8B7340) },
        { 0.0f, juce::Colour (0xFF8B7340) },
    };

    const auto samples = buzz (400);
    for (const auto& c : cases)
    {
        WaveformDisplay display;
        display.setSize (200, 60);
        display.setWaveform (samples.data(), (int) samples.size());
        display.setConfidence (c.confidence);
        const auto image = test::renderComponent (display);

        // Every column reaches from 0.36 of the height above the centre to as far below.
        for (const int x : { 10, 77, 180 })
        {
            // At a height of 60 the centre is row 30 and 0.36 of the height is 21.6, so a column
            // spans rows 8.4 to 51.6. Rows 12 and 47 fall inside it and row 5 falls outside.
            EXPECT_LE (test::colourDistance (image.getPixelAt (x, 12), c.colour), 3) << c.confidence << " at " << x;
            EXPECT_LE (test::colourDistance (image.getPixelAt (x, 47), c.colour), 3) << c.confidence << " at " << x;
            EXPECT_GT (test::colourDistance (image.getPixelAt (x, 5), c.colour), 40) << c.confidence << " at " << x;
        }
    }
}

TEST (WaveformDisplay, TheRecordBarFillsInProportionToTheTake)
{
    // Together with barEnd, this puts the bar from x = 2 to x = 202.
    constexpr int width = 204;  // the bar is 200 wide
    constexpr int height = 40;

    for (const float progress : { 0.0f, 0.1f, 0.25f, 0.5f, 0.9f, 1.0f })
    {
        WaveformDisplay display;
        display.setSize (width, height);
        display.setRecordProgress (progress);
        const auto image = test::renderComponent (display);

        // The bar takes the bottom three rows; the border runs through the last and its rounded
        // corners reach into the one above, so the top row is counted.
        EXPECT_NEAR (redPixelsInRow (image, height - 3), 200.0f * progress, 1.0f) << progress;
        // The row above the bar must hold no red, so the bar is no taller than three rows.
        EXPECT_EQ (redPixelsInRow (image, height - 4), 0) << progress;
        // For 0.25 this gives x = 52; the pixel checked two further along, at x = 54, must be the
        // dark colour expected past the fill. A full bar has no such pixel, which is why 1.0 is
        // skipped.
        const auto barEnd = 2 + juce::roundToInt (200.0f * progress);
        if (progress < 1.0f)
            EXPECT_LE (test::colourDistance (image.getPixelAt (barEnd + 2, height - 3), juce::Colour (0xFF141414)), 3) << progress;
    }

    WaveformDisplay idle;
    idle.setSize (width, height);
    idle.setRecordProgress (0.5f);
    // A negative progress stops recording and hides a bar that was showing before.
    idle.setRecordProgress (-1.0f);
    EXPECT_EQ (redPixelsInRow (test::renderComponent (idle), height - 3), 0);
}

TEST (WaveformDisplay, TheBorderAndPreviewCursorShowWhatIsGoingOn)
{
    const auto samples = buzz (64);
    const juce::Colour red (0xFFCC3333), goldDim (0xFF8B7340), grid (0xFF202020), bright (0xFFE5C46A);

    struct Case { const char* what; bool audio, recording; float preview; juce::Colour border; bool cursor; };
    // The border shows recording red even over audio. A preview position without audio, as in the
    // empty case, draws no cursor.
    const Case cases[] = {
        { "empty", false, false, 0.5f, grid, false },
        { "recording", false, true, -1.0f, red, false },
        { "recording over audio", true, true, -1.0f, red, false },
        { "audio", true, false, -1.0f, goldDim, false },
        { "audio, previewing", true, false, 0.5f, goldDim, true },
    };

    for (const auto& c : cases)
    {
        WaveformDisplay display;
        display.setSize (200, 60);
        if (c.audio)
            display.setWaveform (samples.data(), (int) samples.size());
        display.setRecording (c.recording);
        display.setPreviewProgress (c.preview);
        const auto image = test::renderComponent (display);

        // Pixel (50, 0) lies on the top edge and pixel (0, 30) on the left edge, so both sample
        // the border.
        EXPECT_LE (test::colourDistance (image.getPixelAt (50, 0), c.border), 3) << c.what;
        EXPECT_LE (test::colourDistance (image.getPixelAt (0, 30), c.border), 3) << c.what;

        // The cursor stands at half the width, clear of the waveform's columns near the top.
        // Its line, 1.5 wide, covers three quarters of the two pixels it straddles.
        const auto cursorPixels = test::pixelsNear (image, { 99, 5, 2, 3 }, bright, 80);
        // Only whether any cursor pixels are found is checked. The loose tolerance of 80 allows
        // for the anti-aliased line being blended with the background.
        EXPECT_EQ (cursorPixels > 0, c.cursor) << c.what;
    }
}

TEST (WaveformDisplay, AnEmptyDisplayAsksForATake)
{
    // Some of the hint's grey must show in the middle, and none at the edges.
    const juce::Colour hint = juce::Colour (0xFF888888).withAlpha ((juce::uint8) 0x80);
    // The hint is half-transparent grey, so the colour looked for is that grey blended over the
    // dark background.
    const auto hintOnBlack = juce::Colour (0xFF0A0A0A).overlaidWith (hint);

    // A narrow display must still show the hint in its middle band and keep it away from the rows
    // near the top.
    for (const int width : { 300, 90 })
    {
        WaveformDisplay display;
        display.setSize (width, 50);
        const auto image = test::renderComponent (display);
        EXPECT_GT (test::pixelsNear (image, { 0, 15, width, 20 }, hintOnBlack, 12), 10) << width;
        EXPECT_EQ (test::pixelsNear (image, { 0, 2, width, 10 }, hintOnBlack, 12), 0) << width;

        const auto samples = buzz (64);
        display.setWaveform (samples.data(), 64);
        // Once audio is loaded the hint no longer appears anywhere in the middle band.
        EXPECT_EQ (test::pixelsNear (test::renderComponent (display), { 0, 15, width, 20 }, hintOnBlack, 12), 0) << width;
    }
}

} // namespace halvo
