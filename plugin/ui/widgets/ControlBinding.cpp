/*
 * Helpers that set up the framework's combo boxes, text buttons and labels in the shared brand
 * palette, and look parameters up by ID. The bind functions first show the parameter's current
 * state without notification. They then return an attachment that the caller must keep alive for
 * the binding to last; an empty pointer means nothing was bound.
 */
#include "ui/widgets/ControlBinding.h"

#include "ui/style/Brand.h"

namespace halvo::ControlBinding
{

std::unique_ptr<juce::ComboBoxParameterAttachment> bindChoiceBox (juce::ComboBox& box, juce::RangedAudioParameter* parameter)
{
    // A null parameter also casts to null, so a missing parameter and a non-choice parameter both
    // end here with nothing bound.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr)
        return {};

    // Item IDs start at 1, so each ID is one more than its index: with choices A, B, C and current
    // index 2, the box selects item ID 3, showing C.
    box.addItemList (choice->choices, 1);
    box.setSelectedItemIndex (choice->getIndex(), juce::dontSendNotification);
    return std::make_unique<juce::ComboBoxParameterAttachment> (*choice, box);
}

void styleButton (juce::TextButton& button, juce::Colour textOff, juce::Colour textOn)
{
    button.setColour (juce::TextButton::textColourOffId, textOff);
    button.setColour (juce::TextButton::textColourOnId, textOn);
    button.setColour (juce::TextButton::buttonColourId, brand::panelRaised);
    button.setColour (juce::TextButton::buttonOnColourId, brand::accentGoldDim);
}

void styleTab (juce::TextButton& tab, const juce::String& text, bool selected)
{
    tab.setButtonText (text);
    // A click does not flip the tab; its lit state changes only when code calls setToggleState.
    tab.setClickingTogglesState (false);
    styleButton (tab, brand::textGrey, brand::textWhite);
    tab.setToggleState (selected, juce::dontSendNotification);
}

void styleToggle (juce::TextButton& button, const juce::String& text)
{
    button.setButtonText (text);
    button.setClickingTogglesState (true);
    styleButton (button, brand::textGreyDim, brand::accentGold);
}

std::unique_ptr<juce::ButtonParameterAttachment> bindToggle (juce::TextButton& button, juce::RangedAudioParameter* parameter)
{
    if (parameter == nullptr)
        return {};

    // getValue is normalised to 0 to 1, so a bool that is on (1.0) lights the button, and anything
    // at or below 0.5 leaves it off.
    button.setToggleState (parameter->getValue() > 0.5f, juce::dontSendNotification);
    return std::make_unique<juce::ButtonParameterAttachment> (*parameter, button);
}

void styleChoiceBox (juce::ComboBox& box, juce::Colour textColour)
{
    box.setColour (juce::ComboBox::backgroundColourId, brand::panelRaised);
    box.setColour (juce::ComboBox::textColourId, textColour);
    box.setJustificationType (juce::Justification::centred);
}

juce::String unitSuffix (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    auto* parameter = id != nullptr ? parameters.getParameter (id) : nullptr;
    // The space is prepended here, so a label of Hz becomes a suffix with a leading space, ready
    // to append to a number; a missing parameter or an empty label gives an empty string.
    return parameter != nullptr && parameter->getLabel().isNotEmpty() ? " " + parameter->getLabel() : juce::String();
}

std::unique_ptr<HalvoKnob> makeKnob (juce::AudioProcessorValueTreeState& parameters, const char* id,
                                     const juce::String& label, const juce::String& valueSuffix)
{
    auto* parameter = id != nullptr ? parameters.getParameter (id) : nullptr;
    if (parameter == nullptr)
        return {};

    auto knob = std::make_unique<HalvoKnob> (*parameter, label, HalvoKnob::Size::Normal);
    // An empty suffix leaves the knob's own suffix untouched.
    if (valueSuffix.isNotEmpty())
        knob->setSuffix (valueSuffix);
    return knob;
}

std::atomic<float>* rawValue (juce::AudioProcessorValueTreeState& parameters, const char* id)
{
    return id != nullptr ? parameters.getRawParameterValue (id) : nullptr;
}

void styleLabel (juce::Label& label, juce::Colour colour, juce::Font font, const juce::String& text)
{
    label.setColour (juce::Label::textColourId, colour);
    label.setFont (font);
    label.setJustificationType (juce::Justification::centred);
    label.setText (text, juce::dontSendNotification);
}

void setLabel (juce::Label& label, const juce::String& text, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, colour);
}

} // namespace halvo::ControlBinding
