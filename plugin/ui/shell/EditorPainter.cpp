/*
 * Draws the editor window's own surfaces from an EditorLayout, each painter getting only its
 * region and the one value it shows. paintTopBar fills the header and then calls the logo, preset
 * box, level meter and master readout painters in that order, so later ones lie over earlier ones.
 * logoBox decides the logo's size: scaleLogoForHeader uses it once to shrink the picture, and
 * paintLogo uses it again to place the mask, so per-repaint masking works on a small image.
 * renderCaptureGlow bakes the card's shadow into an image captureGlowMargin larger on every side,
 * which paintOscTabSurfaces draws back offset by the same margin. Non-finite level and gain values
 * are shown as zero.
 */
#include "ui/shell/EditorPainter.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"

namespace halvo::EditorPainter
{

namespace
{
    using Rect = juce::Rectangle<int>;
    using drawing::fillFramed;
    using drawing::text;
    using drawing::withAlphaByte;

    void paintPresetBox (juce::Graphics& g, Rect box)
    {
        // Only the raised, framed backing is drawn here; the arrows, name label and browse button
        // are child components laid over it.
        fillFramed (g, box.toFloat(), 4.0f, brand::panelRaised, brand::separator, 1.0f);
    }

    void paintMasterReadout (juce::Graphics& g, Rect area, float gainDb)
    {
        // An empty area draws nothing, so a layout that leaves no room for the readout costs no
        // text drawing.
        if (area.isEmpty())
            return;

        // The area splits into a caption row of h / 2 and a value row of h - h / 2, so an odd
        // height such as 25 gives rows of 12 and 13 with no pixel lost; 2 px stay clear at each
        // side.
        const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        text (g, "MASTER", { x + 2, y, w - 4, h / 2 }, brand::accentGold, brand::font (10.0f, true),
              juce::Justification::centredLeft);
        text (g, masterReadoutText (gainDb), { x + 2, y + h / 2, w - 4, h - h / 2 }, brand::accentGoldBright,
              brand::font (11.0f), juce::Justification::centredLeft);
    }

    void paintRouteLabel (juce::Graphics& g, Rect area)
    {
        // The caption is right-justified so it ends against whatever lies to its right, in gold
        // made partly transparent by the alpha byte.
        if (! area.isEmpty())
            text (g, "ROUTE", area, withAlphaByte (brand::accentGold, 0xD9), brand::font (9.0f, true),
                  juce::Justification::centredRight);
    }

} // namespace

//==============================================================================
void paintTopBar (juce::Graphics& g, const EditorLayout& layout, const juce::Image& logo,
                  float levelMeterValue, float masterGainDb)
{
    const auto header = layout.headerArea;
    g.setColour (brand::panelHeader);
    g.fillRect (header);
    g.setColour (brand::separator);
    // A 1-pixel separator along the header's last row, inside the header rather than below it.
    g.fillRect (header.getX(), header.getBottom() - 1, header.getWidth(), 1);

    paintLogo (g, header, logo);
    paintPresetBox (g, layout.presetBoxArea);
    paintLevelMeter (g, layout.levelMeterArea, levelMeterValue);
    paintMasterReadout (g, layout.masterReadoutArea, masterGainDb);
}

namespace
{
    /** The logo's box: 24 high at most, never wider than 92, the picture's proportions kept. */
    juce::Rectangle<float> logoBox (Rect headerArea, const juce::Image& logo)
    {
        // 8 px are kept clear above and below, so a 56-pixel header leaves a 40-pixel region.
        const int regionHeight = headerArea.getHeight() - 16;
        const float aspect = (float) logo.getWidth() / (float) logo.getHeight();
        // With a 40-pixel region the height starts at 24; a picture five times wider than high
        // would then be 120 wide, so the width is capped at 92 and the height becomes 92 / 5 =
        // 18.4, keeping the proportions.
        float boxHeight = (float) std::min (regionHeight, 24);
        float boxWidth = boxHeight * aspect;
        if (boxWidth > 92.0f)
        {
            boxWidth = 92.0f;
            boxHeight = boxWidth / aspect;
        }
        // The box sits 16 px from the header's left and is centred in the region: with region 40
        // and height 18.4 its top is 8 + 10.8 = 18.8 below the header's top.
        return { (float) headerArea.getX() + 16.0f, (float) headerArea.getY() + 8.0f + ((float) regionHeight - boxHeight) * 0.5f,
                 boxWidth, boxHeight };
    }
} // namespace

juce::Image scaleLogoForHeader (const juce::Image& logo)
{
    // An invalid picture is handed back unchanged, so paintLogo still sees it as invalid and draws
    // the text logo.
    if (! logo.isValid())
        return logo;

    // Only the header's height affects the box's size, so a 1-wide header at the origin gives the
    // size paintLogo will fit the picture into.
    const auto box = logoBox (Rect (0, 0, 1, EditorLayout::headerHeight), logo);
    // Both sides are kept at least 1 pixel, since rounding a very thin box could give zero.
    return logo.rescaled (std::max (1, juce::roundToInt (box.getWidth())), std::max (1, juce::roundToInt (box.getHeight())),
                          juce::Graphics::highResamplingQuality);
}

void paintLogo (juce::Graphics& g, Rect headerArea, const juce::Image& logo)
{
    // The same 16 px left and 8 px top and bottom margins as logoBox, so text and picture logos
    // share one region.
    const int regionX = headerArea.getX() + 16;
    const int regionY = headerArea.getY() + 8;
    const int regionHeight = headerArea.getHeight() - 16;

    if (! logo.isValid())
    {
        // The word takes 60% of the region and the tagline the rest: a 40-pixel region gives rows
        // of 24 and 16.
        const int wordHeight = regionHeight * 60 / 100;
        text (g, "HALVO", { regionX, regionY, 188, wordHeight }, brand::accentGold, brand::font (22.0f, true),
              juce::Justification::centredLeft);
        text (g, "S Y N T H E S I S E R", { regionX, regionY + wordHeight, 188, regionHeight - wordHeight },
              brand::textGrey, brand::font (11.0f), juce::Justification::centredLeft);
        return;
    }

    const auto box = logoBox (headerArea, logo);

    // The picture is only a mask: its coverage lets the brand gradient through.
    {
        // Restores the clip region and fill when the block ends, so the word drawn after it is not
        // clipped to the logo's shape.
        juce::Graphics::ScopedSaveState saved (g);
        // Maps the picture's own bounds centred into the box; for a picture already rescaled to
        // the box this is nearly an identity scale.
        const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                   .getTransformToFit (logo.getBounds().toFloat(), box);
        g.reduceClipRegion (logo, placement);
        g.setGradientFill (juce::ColourGradient::vertical (brand::accentGoldBright, box.getY(),
                                                           brand::accentGold, box.getBottom()));
        // Filling 2 px beyond the box covers coverage that rounding of the fit may leave just
        // outside it; the clip keeps the fill to the picture's shape.
        g.fillRect (box.expanded (2.0f));
    }

    // The word starts 8 px right of the picture and ends at 204 px from the header's left, so a
    // wider logo leaves it less width.
    const int wordLeft = juce::roundToInt (box.getRight() + 8.0f);
    text (g, "SYNTHESISER", { wordLeft, regionY, headerArea.getX() + 204 - wordLeft, regionHeight },
          brand::textGrey, brand::font (12.0f), juce::Justification::centredLeft);
}

void paintLevelMeter (juce::Graphics& g, Rect meter, float level)
{
    if (meter.isEmpty())
        return;

    g.setColour (brand::backgroundBlack);
    g.fillRoundedRectangle (meter.toFloat(), 2.0f);

    // NaN or infinite levels count as 0, then the level is clamped into 0 to 1.
    const float v = juce::jlimit (0.0f, 1.0f, std::isfinite (level) ? level : 0.0f);
    // The lit part grows up from the bottom: an 80-pixel meter at level 0.5 lights 40 rows.
    const int litHeight = juce::roundToInt ((float) meter.getHeight() * v);
    // Above 0.9 the bar turns red, above 0.7 bright gold, otherwise plain gold; the whole bar
    // takes the one colour.
    g.setColour (v > 0.9f ? brand::recordingRed : (v > 0.7f ? brand::accentGoldBright : brand::accentGold));
    g.fillRoundedRectangle (meter.withTop (meter.getBottom() - litHeight).toFloat(), 2.0f);

    // The caption lies 1 px below the meter, 32 px wide centred on it, so the layout has to leave
    // room under the meter.
    text (g, "OUT", { meter.getCentreX() - 16, meter.getBottom() + 1, 32, 9 }, brand::textGreyDim,
          brand::font (7.5f, true), juce::Justification::centred);
}

juce::String masterReadoutText (float gainDb)
{
    const float value = std::isfinite (gainDb) ? gainDb : 0.0f;
    // One decimal from 1 dB in size upwards and two below it, so -6 reads "-6.0 dB" and 0.5 reads
    // "0.50 dB".
    return juce::String (value, std::abs (value) >= 1.0f ? 1 : 2) + " dB";
}

void paintMixTabFrame (juce::Graphics& g, const EditorLayout& layout)
{
    // One frame covers the upper and lower bands together, inset 10 px at the sides and 8 px at
    // top and bottom.
    const auto middle = layout.upperArea.getUnion (layout.lowerArea).reduced (10, 8);
    fillFramed (g, middle.toFloat(), 7.0f, brand::panelDark, brand::separator, 1.0f);

    // The title row is 12 px in from each side and at most 26 px tall (34 less 8); both captions
    // share it, one left-justified, one right-justified.
    const Rect titleRow (middle.getX() + 12, middle.getY() + 4, middle.getWidth() - 24,
                         std::min (middle.getHeight(), 34) - 8);
    text (g, "SOURCE MIXER", titleRow, brand::accentGold, brand::font (14.0f, true), juce::Justification::centredLeft);
    text (g, "A / B / C / SUB / NOISE", titleRow, brand::textGreyDim, brand::font (10.0f, true),
          juce::Justification::centredRight);
}

juce::Image renderCaptureGlow (juce::Rectangle<int> card)
{
    // The image is cleared to transparent and is the card's size plus captureGlowMargin on every
    // side.
    juce::Image glow (juce::Image::ARGB, card.getWidth() + 2 * captureGlowMargin, card.getHeight() + 2 * captureGlowMargin, true);
    juce::Graphics g (glow);
    juce::Path outline;
    // The card's outline sits captureGlowMargin in from the corner, so a shadow of radius 22 fits
    // inside the 24-pixel margin.
    outline.addRoundedRectangle (card.withPosition (captureGlowMargin, captureGlowMargin).toFloat(), 8.0f);
    juce::DropShadow (withAlphaByte (brand::accentGold, 0x38), 22, {}).drawForPath (g, outline);
    return glow;
}

void paintOscTabSurfaces (juce::Graphics& g, const EditorLayout& layout, const juce::Image& captureGlow)
{
    paintRouteLabel (g, layout.routeLabelArea);
    // Drawn at the card's position less the margin, undoing the offset the outline was given in
    // renderCaptureGlow.
    g.drawImageAt (captureGlow, layout.captureArea.getX() - captureGlowMargin, layout.captureArea.getY() - captureGlowMargin);

    g.setColour (brand::backgroundBlack);
    // The lower band is filled after the glow, so any glow reaching into the modulation row is
    // covered.
    g.fillRect (layout.lowerArea);
}

void paintKeyboardStrip (juce::Graphics& g, const EditorLayout& layout)
{
    g.setColour (brand::panelHeader);
    g.fillRect (layout.keyboardArea);
    g.setColour (brand::separator);
    // A 1-pixel separator along the strip's top row divides it from the band above.
    g.fillRect (layout.keyboardArea.getX(), layout.keyboardArea.getY(), layout.keyboardArea.getWidth(), 1);
}

} // namespace halvo::EditorPainter
