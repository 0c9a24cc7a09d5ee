/*
 * Checks the custom look-and-feel's fonts, colour table and drawing by rendering buttons and combo
 * boxes into images and reading individual pixels. A helper draws one button background on a black
 * image with chosen on, hovered and pressed states, and each test compares chosen pixels against
 * brand colours with a small tolerance.
 */
#include "ui/style/Brand.h"
#include "ui/style/HalvoLookAndFeel.h"

#include "support/PixelChecks.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    struct ButtonPicture
    {
        juce::Image image;
        // Reads one pixel of the rendered button image, for comparison with an expected colour.
        juce::Colour at (int x, int y) const { return image.getPixelAt (x, y); }
    };

    ButtonPicture drawButton (int width, int height, bool on, bool hovered, bool pressed)
    {
        HalvoLookAndFeel lookAndFeel;
        juce::TextButton button;
        button.setSize (width, height);
        button.setToggleState (on, juce::dontSendNotification);

        // Width and height are raised to at least 1, so the zero-size case in the tiny-button test
        // still gets an image to draw into.
        ButtonPicture picture { juce::Image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true) };
        juce::Graphics g (picture.image);
        // A black fill first gives every pixel a known backdrop, so anything lighter or coloured
        // comes from the button drawing.
        g.fillAll (brand::backgroundBlack);
        lookAndFeel.drawButtonBackground (g, button, brand::panelRaised, hovered, pressed);
        return picture;
    }
} // namespace

TEST (HalvoLookAndFeel, FontsUseTheBrandTypefaceAtTheirSizes)
{
    HalvoLookAndFeel lookAndFeel;
    juce::TextButton button;
    juce::ComboBox box;

    struct Case { const char* what; juce::Font font; float height; bool bold; };
    // Button text height changes with button height: 40 and 28 px buttons both get 14, a 20 px
    // button gets 10.
    const Case cases[] = {
        { "40 px button", lookAndFeel.getTextButtonFont (button, 40), 14.0f, true },
        { "28 px button", lookAndFeel.getTextButtonFont (button, 28), 14.0f, true },
        { "20 px button", lookAndFeel.getTextButtonFont (button, 20), 10.0f, true },
        { "pop-up menu", lookAndFeel.getPopupMenuFont(), 13.0f, false },
        { "combo box", lookAndFeel.getComboBoxFont (box), 12.5f, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefaceName(), "Inter") << c.what;
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height) << c.what;
        EXPECT_EQ (c.font.isBold(), c.bold) << c.what;
    }
}

TEST (HalvoLookAndFeel, ColourTableTakesTheBrandColours)
{
    HalvoLookAndFeel lookAndFeel;
    const std::pair<int, juce::Colour> table[] = {
        { juce::ResizableWindow::backgroundColourId, brand::backgroundBlack },
        { juce::ComboBox::backgroundColourId, brand::panelRaised },
        { juce::ComboBox::arrowColourId, brand::accentGold },
        { juce::PopupMenu::backgroundColourId, brand::panelDark },
        { juce::PopupMenu::highlightedBackgroundColourId, brand::accentGoldDim },
        { juce::TextButton::buttonOnColourId, brand::accentGoldDim },
        { juce::TextButton::textColourOffId, brand::accentGold },
        { juce::Label::textColourId, brand::textGrey },
    };
    // On failure the colour id is printed in hexadecimal.
    for (const auto& [id, colour] : table)
        EXPECT_EQ (lookAndFeel.findColour (id), colour) << std::hex << id;
}

TEST (HalvoLookAndFeel, ButtonOutlinesShowWhatIsOnAndWhatIsHovered)
{
    // The top edge's middle pixel lies wholly under the outline stroke.
    struct Case { const char* what; bool on, hovered; juce::Colour outline; };
    // An on button keeps its bright outline when hovered, so on takes priority over hover.
    const Case cases[] = { { "on", true, false, brand::accentGoldBright },
                           { "on and hovered", true, true, brand::accentGoldBright },
                           { "hovered", false, true, brand::accentGoldDim },
                           { "plain", false, false, brand::separator } };
    for (const auto& c : cases)
        EXPECT_LE (test::colourDistance (drawButton (80, 24, c.on, c.hovered, false).at (40, 0), c.outline), 2) << c.what;
}

TEST (HalvoLookAndFeel, APressedButtonIsDarkAtTheTopAndARaisedOneLight)
{
    const auto brightness = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };

    const auto raised = drawButton (80, 24, false, false, false);
    // Rows 4 and 19 of a 24 px button lie near its top and bottom; brightness is the sum of red,
    // green and blue.
    EXPECT_GT (brightness (raised.at (40, 4)), brightness (raised.at (40, 19)));

    const auto pressed = drawButton (80, 24, false, false, true);
    EXPECT_LT (brightness (pressed.at (40, 4)), brightness (pressed.at (40, 19)));
}

TEST (HalvoLookAndFeel, TinyButtonsAndBoxesDrawWithoutFailing)
{
    // Sizes from 0 to 3 are too small for normal outlines and corners; each must still yield a
    // valid image.
    for (const auto size : { 0, 1, 2, 3 })
    {
        const auto picture = drawButton (size, size, true, true, false);
        EXPECT_TRUE (picture.image.isValid()) << size;

        HalvoLookAndFeel lookAndFeel;
        juce::ComboBox box;
        box.setSize (size, size);
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        juce::Graphics g (image);
        // The combo box is drawn at the tiny size into a fixed 4 by 4 image.
        lookAndFeel.drawComboBox (g, size, size, false, 0, 0, size, size, box);
        EXPECT_TRUE (image.isValid()) << size;
    }
}

TEST (HalvoLookAndFeel, ComboBoxesKeepTheirOwnBackgroundButAlwaysAGoldArrow)
{
    HalvoLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    // Red 0x80 against green 0x20 means the body passes only if red is more than twice green (128
    // > 64).
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFF802020));
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::blue);
    box.setSize (120, 24);

    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        // The Graphics context lives in its own scope so drawing has ended before pixels are read.
        juce::Graphics g (image);
        lookAndFeel.drawComboBox (g, 120, 24, false, 0, 0, 120, 24, box);
    }
    // Detached from the local look-and-feel once drawing is done.
    box.setLookAndFeel (nullptr);

    const auto middle = image.getPixelAt (40, 14);
    EXPECT_GT (middle.getRed(), 2 * middle.getGreen()) << "the body follows the box's own colour";

    // The chevron's tip is at (x0 + 4, y0 + 5) with x0 = 101.5 and y0 = 9.5.
    const auto tip = image.getPixelAt (105, 13);
    EXPECT_GT (tip.getRed(), tip.getBlue()) << "the arrow ignores the arrow colour id";
    // Alpha is forced to 1 so partial antialiased coverage does not count against the gold match;
    // 60 is a loose tolerance for an edge pixel.
    EXPECT_LE (test::colourDistance (tip.withAlpha (1.0f), brand::accentGold), 60);
}

} // namespace halvo
