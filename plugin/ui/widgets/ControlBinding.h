#pragma once

#include "ui/widgets/HalvoKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace halvo
{

/** Small helpers every panel uses to set up the framework's own controls. */
namespace ControlBinding
{
    /** Fills a combo box with a choice parameter's names (item ids 1, 2, ...), selects the
        current one without notification and binds the box to the parameter. Nothing is bound
        when the parameter is missing or not a choice. */
    std::unique_ptr<juce::ComboBoxParameterAttachment> bindChoiceBox (juce::ComboBox&, juce::RangedAudioParameter*);

    /** A button on the raised colour, dim gold when on, with the given text colours. */
    void styleButton (juce::TextButton&, juce::Colour textOff, juce::Colour textOn);

    /** A tab of a row of tabs: it lights when selected, and a click only reports itself (the
        row decides which tab is on). */
    void styleTab (juce::TextButton&, const juce::String& text, bool selected);

    /** A switch: a text button that toggles on click, grey text on the raised colour when off
        and gold on dim gold when on. */
    void styleToggle (juce::TextButton&, const juce::String& text);

    /** Sets the switch to the parameter's state without notification and binds it; nothing
        is bound when the parameter is missing. */
    std::unique_ptr<juce::ButtonParameterAttachment> bindToggle (juce::TextButton&, juce::RangedAudioParameter*);

    /** The panels' selector look: raised background, the given text colour, centred. */
    void styleChoiceBox (juce::ComboBox&, juce::Colour textColour);

    /** A knob of normal size on the parameter with this ID; null when the ID is null or names
        no parameter. */
    /** The value suffix for a parameter's unit (" Hz", " ms"), read from the parameter's label
        where the layout wrote it; empty for a value without a unit. */
    juce::String unitSuffix (juce::AudioProcessorValueTreeState&, const char* id);

    std::unique_ptr<HalvoKnob> makeKnob (juce::AudioProcessorValueTreeState&, const char* id, const juce::String& label,
                                         const juce::String& valueSuffix = {});

    /** The parameter's live value; null when the ID is null or names no parameter. */
    std::atomic<float>* rawValue (juce::AudioProcessorValueTreeState&, const char* id);

    /** A centred label in the given colour and font, showing the text. */
    void styleLabel (juce::Label&, juce::Colour colour, juce::Font font, const juce::String& text);

    /** Changes a label's text and colour without telling anyone. */
    void setLabel (juce::Label&, const juce::String& text, juce::Colour colour);
} // namespace ControlBinding

} // namespace halvo
