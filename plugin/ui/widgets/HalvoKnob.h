#pragma once

#include "ui/widgets/ModulationTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace halvo
{

/** The rotary control for every continuous, integer, choice and switch parameter the editor
    shows as a knob.

    A vertical drag changes the bound parameter (Shift makes it four times finer), a
    double-click returns it to its default. The knob also carries the user's handle on
    modulation: an amber ring with the summed depth of the routes that reach its parameter,
    which can be dragged, a drop target for modulation sources and a right-click menu request.
    It holds no modulation logic itself: as a ModulationTarget it reports those gestures to the
    handlers it is given, and the modulation wiring writes the depth and ring state back.

    A knob may be bound to another parameter at any time (rebind), keeping its place, its
    caption and its handlers. */
class HalvoKnob : public juce::Component,
                  public juce::DragAndDropTarget,
                  public juce::SettableTooltipClient,
                  public ModulationTarget
{
public:
    /** Only changes the largest caption and value text heights. */
    enum class Size
    {
        Normal = 0,
        Large = 1
    };

    HalvoKnob (juce::RangedAudioParameter& parameter, juce::String label, Size size);
    ~HalvoKnob() override;

    /** Binds the knob to another parameter: a drag in progress ends as a gesture of the old
        one, and the knob shows the new one's value at once. */
    void rebind (juce::RangedAudioParameter& newParameter);

    //==============================================================================
    /** Without a source handler the knob refuses source drags; without a depth handler its
        ring cannot be grabbed. A knob that takes chips says so in its tooltip. */
    void setModulationHandlers (Handlers newHandlers) override;
    const Handlers& getModulationHandlers() const noexcept { return handlers; }
    const juce::String& getModulationParameterId() const override { return getParamId(); }
    void showModulation (bool ringShown, float depth) override;
    juce::Component& getTargetComponent() override { return *this; }

    //==============================================================================
    void setSuffix (const juce::String& newSuffix);
    void setShowValue (bool shouldShowValue);
    /** The ring's state belongs to the modulation editor, which repaints when it changes it;
        these setters repaint too so that a single change is never left stale. */
    void setModDepth (float newDepth);
    void setRingEnabled (bool shouldBeEnabled);

    const juce::String& getLabel() const noexcept    { return label; }
    const juce::String& getSuffix() const noexcept   { return suffix; }
    /** The bound parameter's ID. */
    const juce::String& getParamId() const noexcept  { return parameter->paramID; }
    juce::RangedAudioParameter& getParameter() const noexcept { return *parameter; }
    Size getSize() const noexcept                    { return size; }
    bool getShowValue() const noexcept               { return showValue; }
    float getValue01() const noexcept                { return value01; }
    float getModDepth() const noexcept               { return modDepth; }
    bool isRingEnabled() const noexcept              { return ringEnabled; }
    bool isDragging() const noexcept                 { return dragging; }
    bool isRingDragging() const noexcept             { return ringDragging; }
    bool isDropHighlighted() const noexcept          { return dropHighlight; }
    /** While a source the knob cannot take hovers over it. */
    bool isDropRefused() const noexcept              { return dropRefused; }
    juce::Point<float> getRingCentre() const noexcept { return ringCentre; }
    float getRingDiameter() const noexcept           { return ringDiameter; }
    float getRingRadius() const noexcept             { return ringRadius; }

    //==============================================================================
    /** Where paint puts the caption, the value text and the knob in a knob of the given size. */
    struct Layout
    {
        juce::Rectangle<float> captionArea, valueArea, knobArea;
        float captionHeight = 0.0f;      // the caption's largest text height
        float valueHeight = 0.0f;        // the value text's largest text height
        float captionFontHeight = 0.0f;  // what the caption is drawn with, after any squeezing
        float valueFontHeight = 0.0f;    // what the value text is drawn with, after any squeezing
        float diameter = 0.0f;
        juce::Point<float> centre;
        bool drawCaption = false, drawValue = false;
    };

    static Layout computeLayout (float width, float height, bool hasLabel, bool showValue, Size size);

    /** The text shown under the knob for a normalised value: ON/OFF for a switch, the current
        choice's name for a choice, otherwise the number with the suffix. */
    static juce::String valueText (juce::RangedAudioParameter& parameter, float value01, const juce::String& suffix);

    /** The number part of a numeric value text, with more decimals the smaller it is. */
    static juce::String formatNumber (float value);

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    void attach();
    void parameterChanged (float newValue);
    bool hitsRing (juce::Point<float> position) const;

    juce::RangedAudioParameter* parameter;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    Handlers handlers;
    juce::String label;
    juce::String suffix;
    float value01 = 0.0f;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    Size size;
    bool dragging = false;
    bool showValue = true;
    float modDepth = 0.0f;
    bool dropHighlight = false;
    bool dropRefused = false;
    bool ringEnabled = false;
    bool ringDragging = false;
    float ringDragStartDepth = 0.0f;
    // paint stores the knob's geometry here because the ring's hit test needs it.
    juce::Point<float> ringCentre;
    float ringDiameter = 0.0f;
    float ringRadius = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvoKnob)
};

} // namespace halvo
