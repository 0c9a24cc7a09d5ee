#include "ui/widgets/ControlBinding.h"

namespace halvo::ControlBinding
{

std::unique_ptr<juce::ComboBoxParameterAttachment> bindChoiceBox (juce::ComboBox& box, juce::RangedAudioParameter* parameter)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
    if (choice == nullptr)
        return {};

    box.addItemList (choice->choices, 1);
    box.setSelectedItemIndex (choice->getIndex(), juce::dontSendNotification);
    return std::make_unique<juce::ComboBoxParameterAttachment> (*choice, box);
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
