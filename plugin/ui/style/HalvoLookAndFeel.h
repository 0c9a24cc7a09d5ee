#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo
{

/** The brand look for every text button, combo box and pop-up menu of the editor: raised
    gradient bodies with a soft shadow and gloss, gold outlines for what is switched on, and
    the brand font. Everything it does not override is the framework's dark scheme with the
    brand colours. The editor installs one on itself; children find it through their parents. */
class HalvoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HalvoLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    /** The text runs up to the chevron and narrows rather than turning into "..." in the
        small boxes of the panels' headers. */
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};

} // namespace halvo
