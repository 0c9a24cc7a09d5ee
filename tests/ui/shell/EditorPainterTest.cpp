/*
 * Checks EditorPainter's static drawing helpers by painting into off-screen images and probing
 * their pixels. The tests cover how the master dB readout is formatted, how the level meter fills
 * and changes colour, how the logo is drawn with and without a picture, and the gold glow around
 * the capture card. draw gives each case a fresh image filled with the background black, so any
 * pixel that differs from that black was painted by the helper under test.
 */
#include "ui/shell/EditorPainter.h"
#include "ui/style/Brand.h"

#include "support/PixelChecks.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    // Accepts any callable that takes a Graphics. The image starts cleared and is then filled
    // black, so untouched pixels compare equal to brand::backgroundBlack.
    template <typename Paint>
    juce::Image draw (int width, int height, Paint&& paint)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (brand::backgroundBlack);
        paint (g);
        return image;
    }

    using test::pixelsNear;

    // Counts the pixels in area whose brightness, scaled to 0 to 255, exceeds level. With level
    // 60, only pixels brighter than about 24 per cent count, so dark anti-aliased edges are
    // ignored.
    int countBrighterThan (const juce::Image& image, juce::Rectangle<int> area, int level)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() * 255.0f > (float) level)
                    ++count;
        return count;
    }
} // namespace

TEST (EditorPainter, MasterReadoutKeepsTwoDecimalsBelowOneDecibel)
{
    struct Case { float db; const char* text; };
    // Values whose magnitude is below 1 dB get two decimals (0.5 gives "0.50 dB"). From 1 dB up
    // they get one decimal, so 1.0 gives "1.0 dB" and -24.04 gives "-24.0 dB". A NaN reads as
    // "0.00 dB".
    const Case cases[] = { { 0.0f, "0.00 dB" }, { 0.5f, "0.50 dB" }, { -0.25f, "-0.25 dB" }, { -6.0f, "-6.0 dB" },
                           { 1.0f, "1.0 dB" }, { -24.04f, "-24.0 dB" }, { std::nanf (""), "0.00 dB" } };
    for (const auto& c : cases)
        EXPECT_EQ (EditorPainter::masterReadoutText (c.db), c.text) << c.db;
}

TEST (EditorPainter, TheMeterFillsFromTheBottomAndTurnsRedNearFullScale)
{
    // The meter is 40 rows tall, so a level of 0.5 lights 20 rows and 0.8 lights 32.
    const juce::Rectangle<int> meter (10, 10, 10, 40);
    // The colour steps with the level: 0.5 gives gold, 0.8 bright gold, 0.95 red. A level of 1.7
    // clamps to all 40 rows.
    struct Case { float level; int litRows; juce::Colour colour; };
    const Case cases[] = {
        { 0.5f, 20, brand::accentGold },
        { 0.8f, 32, brand::accentGoldBright },
        { 0.95f, 38, brand::recordingRed },
        { 1.7f, 40, brand::recordingRed },
        { 0.0f, 0, brand::accentGold },
    };

    for (const auto& c : cases)
    {
        const auto image = draw (40, 70, [&] (juce::Graphics& g) { EditorPainter::paintLevelMeter (g, meter, c.level); });

        int lit = 0;
        // Counts the rows whose centre-column pixel is within distance 6 of the expected colour.
        for (int y = meter.getY(); y < meter.getBottom(); ++y)
            if (test::colourDistance (image.getPixelAt (meter.getCentreX(), y), c.colour) <= 6)
                ++lit;
        EXPECT_EQ (lit, c.litRows) << c.level;

        // The lit part must include a row near the bottom, which shows the fill grows upward.
        if (c.litRows > 0)
            EXPECT_LE (test::colourDistance (image.getPixelAt (meter.getCentreX(), meter.getBottom() - 3), c.colour), 6) << c.level;
        // Unless the meter is full, its top row stays background black.
        if (c.litRows < 40)
            EXPECT_LE (test::colourDistance (image.getPixelAt (meter.getCentreX(), meter.getY()), brand::backgroundBlack), 2) << c.level;
    }
}

TEST (EditorPainter, TheTextLogoStandsInForAMissingImage)
{
    const juce::Rectangle<int> header (0, 0, 400, 56);
    juce::Image picture (juce::Image::ARGB, 400, 100, true);
    juce::Graphics (picture).fillAll (juce::Colours::white);   // a solid block: the whole box turns gold

    const auto withImage = draw (400, 56, [&] (juce::Graphics& g) { EditorPainter::paintLogo (g, header, picture); });
    const auto withText = draw (400, 56, [&] (juce::Graphics& g) { EditorPainter::paintLogo (g, header, {}); });

    // The image becomes a 92 by 23 gold box at the region's left, centred on it.
    const juce::Rectangle<int> box (16, 17, 92, 23);
    // Shrinking the box by 2 on each side leaves 88 by 19 pixels, which is 1672. At least 90 per
    // cent of these, more than 1504, must be near bright gold.
    EXPECT_GT (pixelsNear (withImage, box.reduced (2), brand::accentGoldBright, 24), (92 - 4) * (23 - 4) * 9 / 10);
    // "SYNTHESISER" follows to its right; the text logo writes nothing there.
    EXPECT_GT (countBrighterThan (withImage, { 116, 8, 88, 40 }, 60), 20);
    // The text logo ends before x 150, so this strip must hold no bright pixel.
    EXPECT_EQ (countBrighterThan (withText, { 150, 8, 54, 40 }, 60), 0);

    // The text logo: "HALVO" in gold on the upper 60 per cent, the spaced word in grey below.
    EXPECT_GT (pixelsNear (withText, { 16, 8, 188, 24 }, brand::accentGold, 40), 40);
    // No gold may appear in the lower band, but bright grey must (next line).
    EXPECT_EQ (pixelsNear (withText, { 16, 32, 188, 16 }, brand::accentGold, 40), 0);
    EXPECT_GT (countBrighterThan (withText, { 16, 32, 188, 16 }, 60), 20);
}

TEST (EditorPainter, TheCaptureCardGlowsGoldAroundItsEdge)
{
    // Uses the real default layout, so the card is captureArea at 1064, 330, 202 by 125.
    const auto layout = EditorLayout::compute (1280, 800);
    const auto card = layout.captureArea;
    const auto image = draw (1280, 800, [&] (juce::Graphics& g)
    {
        // The glow is rendered from the card's rectangle alone and passed to paintOscTabSurfaces,
        // which draws it along with the tab surfaces.
        EditorPainter::paintOscTabSurfaces (g, layout, EditorPainter::renderCaptureGlow (card));
    });

    // Just outside the card's left edge the glow tints the black; far from it nothing does.
    const auto nearEdge = image.getPixelAt (card.getX() - 3, card.getCentreY());
    // These samples sit 3 and 60 pixels left of the card, both at its vertical centre.
    const auto farAway = image.getPixelAt (card.getX() - 60, card.getCentreY());
    EXPECT_GT (nearEdge.getRed(), farAway.getRed() + 4);
    // Red leading blue shows a warm, gold-ish tint rather than a plain grey lift.
    EXPECT_GT (nearEdge.getRed(), nearEdge.getBlue());
    EXPECT_LE (test::colourDistance (farAway, brand::backgroundBlack), 2);
}

} // namespace halvo
