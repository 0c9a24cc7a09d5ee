/*
 * Paints the editor's text buttons and combo boxes as raised, rounded bodies and chooses the brand
 * font for buttons, menus and boxes. The constructor maps framework colour ids to brand colours.
 * The two drawing methods then take their colours from the button's given background or from the
 * box's own colour ids, so a component that recolours itself still gets the raised look. A
 * file-local helper fills a rounded area with a top-to-bottom gradient, and it serves both bodies
 * and gloss highlights. positionComboBoxText asks getComboBoxFont for its font, so the label
 * always matches the height-based choice.
 */
#include "ui/style/HalvoLookAndFeel.h"

#include "ui/style/Brand.h"

namespace halvo
{

namespace
{
    void fillVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, float corner,
                               juce::Colour top, juce::Colour bottom)
    {
        // The gradient spans exactly the area's top to bottom edge, so the two given colours land
        // at its ends whatever the area's height.
        g.setGradientFill (juce::ColourGradient::vertical (top, area.getY(), bottom, area.getBottom()));
        g.fillRoundedRectangle (area, corner);
    }
} // namespace

HalvoLookAndFeel::HalvoLookAndFeel()
{
    // Only these ids are changed; every other colour keeps the LookAndFeel_V4 default.
    setColour (juce::ResizableWindow::backgroundColourId, brand::backgroundBlack);
    setColour (juce::ComboBox::backgroundColourId, brand::panelRaised);
    setColour (juce::ComboBox::textColourId, brand::textWhite);
    setColour (juce::ComboBox::outlineColourId, brand::separator);
    setColour (juce::ComboBox::arrowColourId, brand::accentGold);
    setColour (juce::ComboBox::buttonColourId, brand::accentGoldDim);
    setColour (juce::PopupMenu::backgroundColourId, brand::panelDark);
    setColour (juce::PopupMenu::textColourId, brand::textWhite);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, brand::accentGoldDim);
    setColour (juce::PopupMenu::highlightedTextColourId, brand::textWhite);
    setColour (juce::TextButton::buttonColourId, brand::panelRaised);
    setColour (juce::TextButton::buttonOnColourId, brand::accentGoldDim);
    setColour (juce::TextButton::textColourOffId, brand::accentGold);
    setColour (juce::TextButton::textColourOnId, brand::textWhite);
    setColour (juce::Label::textColourId, brand::textGrey);
}

void HalvoLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const bool on = button.getToggleState();
    const bool pressed = shouldDrawButtonAsDown;
    // The body is one pixel smaller than the button and starts at 0.5, so one-pixel outlines fall
    // on pixel centres; std::max keeps the size non-negative for buttons under a pixel across.
    const auto bodySize = juce::Point<float> (std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f));

    // A pressed button sinks a little and loses its shadow.
    auto colour = backgroundColour;
    juce::Rectangle<float> body;
    if (pressed)
    {
        colour = colour.darker (0.22f);
        // Pressed: darker by 0.22 and moved down to y 1.1 from the resting 0.5, past where the
        // shadow would sit, and no shadow is drawn.
        body = { 0.5f, 1.1f, bodySize.x, bodySize.y };
    }
    else
    {
        // The shadow is the body shape 0.4 px lower in translucent black; only its bottom edge
        // shows once the body is painted over it.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRoundedRectangle ({ 0.5f, 0.9f, bodySize.x, bodySize.y }, 4.0f);
        if (shouldDrawButtonAsHighlighted)
            colour = colour.brighter (0.1f);
        body = { 0.5f, 0.5f, bodySize.x, bodySize.y };
    }

    // An on button gets a flatter gradient (0.18 lighter, 0.1 darker) than an off one (0.26, 0.3);
    // pressing swaps the ends so the light colour is at the bottom.
    const auto light = colour.brighter (on ? 0.18f : 0.26f);
    const auto dark = colour.darker (on ? 0.1f : 0.3f);
    fillVerticalGradient (g, body, 4.0f, pressed ? dark : light, pressed ? light : dark);

    if (! pressed)
    {
        // The gloss is inset 1.5 px and at most 42% of the body's height; a 24 px button has a 23
        // px body, so the gloss is min(20, 9.66) = 9.66 px tall.
        const juce::Rectangle<float> gloss (body.getX() + 1.5f, body.getY() + 1.5f,
                                            std::max (0.0f, body.getWidth() - 3.0f),
                                            std::min (std::max (0.0f, body.getHeight() - 3.0f), body.getHeight() * 0.42f));
        fillVerticalGradient (g, gloss, 3.0f, juce::Colours::white.withAlpha ((juce::uint8) (on ? 0x26 : 0x1A)),
                              juce::Colours::white.withAlpha ((juce::uint8) 0));
    }

    // A dark line one pixel above the body's bottom, inset 2.5 px each side, is drawn in every
    // state.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.drawLine (body.getX() + 2.5f, body.getBottom() - 1.0f, body.getRight() - 2.5f, body.getBottom() - 1.0f, 1.0f);

    // On: a faint gold halo one pixel outside plus a bright gold outline; off: a one-pixel outline
    // that turns dim gold while hovered.
    if (on)
    {
        g.setColour (brand::accentGold.withAlpha ((juce::uint8) 0x4C));
        g.drawRoundedRectangle (body.expanded (1.0f), 5.0f, 1.6f);
        g.setColour (brand::accentGoldBright);
        g.drawRoundedRectangle (body, 4.0f, 1.3f);
    }
    else
    {
        g.setColour (shouldDrawButtonAsHighlighted ? brand::accentGoldDim : brand::separator);
        g.drawRoundedRectangle (body, 4.0f, 1.0f);
    }
}

juce::Font HalvoLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Half the button height, capped at 14 px: a 20 px button gets 10 px text, and any button 28
    // px or taller gets 14.
    return brand::font (std::min ((float) buttonHeight * 0.5f, 14.0f), true);
}

juce::Font HalvoLookAndFeel::getPopupMenuFont()
{
    return brand::font (13.0f);
}

// The button-area arguments and the pressed flag are ignored; the chevron is placed from the width
// and height alone.
void HalvoLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;

    // The shadow sits one pixel below the body; unlike buttons, the box has no pressed or hover
    // variant.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4C));
    g.fillRoundedRectangle ({ 0.5f, 1.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f) }, 3.5f);

    // The gradient comes from the box's own background colour, so a box recoloured by its
    // panel keeps the raised look.
    const auto background = box.findColour (juce::ComboBox::backgroundColourId);
    const juce::Rectangle<float> body (0.5f, 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f));
    fillVerticalGradient (g, body, 3.5f, background.brighter (0.24f), background.darker (0.3f));

    // The gloss starts at 2, 2 and is at most 45% of the body's height; a 20 px box gives min(16,
    // 8.55) = 8.55 px.
    const juce::Rectangle<float> gloss (2.0f, 2.0f, std::max (0.0f, (w - 1.0f) - 3.0f),
                                        std::min (std::max (0.0f, (h - 1.0f) - 3.0f), (h - 1.0f) * 0.45f));
    fillVerticalGradient (g, gloss, 2.5f, juce::Colours::white.withAlpha ((juce::uint8) 0x14),
                          juce::Colours::white.withAlpha ((juce::uint8) 0));

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (body, 3.5f, 1.0f);

    // The chevron is always brand gold, whatever arrow colour a box sets.
    const float x0 = (w - 1.0f) + 0.5f - 18.0f;
    // The chevron is 8 px wide and 5 px tall, vertically centred; a 100 by 20 box puts it at x
    // 81.5 to 89.5, y 7.5 to 12.5.
    const float y0 = (h - 1.0f) / 2.0f + 0.5f - 2.5f;
    juce::Path arrow;
    arrow.startNewSubPath (x0, y0);
    arrow.lineTo (x0 + 4.0f, y0 + 5.0f);
    arrow.lineTo (x0 + 8.0f, y0);
    g.setColour (brand::accentGold);
    // Mitered joins and butt caps keep the point and both ends sharp.
    g.strokePath (arrow, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

juce::Font HalvoLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // A box shorter than the usual 20 pixels gets a smaller face rather than clipped letters.
    const int height = box.getHeight();
    // A 15 px box gets 0.72 × 15 = 10.8 px text and a 10 px box the 8 px floor; heights of 18 and
    // up, and 0 before layout, get 12.5.
    return brand::font (height > 0 && height < 18 ? std::max (8.0f, 0.72f * (float) height) : 12.5f);
}

void HalvoLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The chevron is 8 pixels wide and ends 10 pixels from the right edge.
    label.setBounds (1, 1, std::max (0, box.getWidth() - 21), std::max (0, box.getHeight() - 2));
    // Three pixels of padding on the left and one on the right, inside bounds that already stop
    // short of the chevron.
    label.setBorderSize (juce::BorderSize<int> (0, 3, 0, 1));
    // The text may narrow to 60% of its width before it is cut.
    label.setMinimumHorizontalScale (0.6f);
    // The same font the box reports, so the label and the framework agree on it.
    label.setFont (getComboBoxFont (box));
}

} // namespace halvo
