#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvo
{

/** The rotary control for every continuous, integer, choice and switch parameter the editor
    shows as a knob.

    A vertical drag changes the bound parameter (Shift makes it four times finer), a
    double-click returns it to its default. The knob also carries the user's handle on
    modulation: an amber ring with the summed depth of the routes that reach its parameter,
    which can be dragged, a drop target for modulation sources and a right-click menu request.
    It holds no modulation logic itself; it reports those gestures through the three callbacks
    and the editor writes the depth and ring state back. */
class HalvoKnob : public juce::Component,
                  public juce::DragAndDropTarget,
                  public juce::SettableTooltipClient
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

    /** Called with a modulation source's key when one is dropped on the knob; while empty the
        knob refuses source drags. */
    std::function<void (const juce::String&)> onModSourceDropped;
    /** Called with the new depth while the ring is dragged, and with 0 when it is
        double-clicked; while empty the ring cannot be grabbed. */
    std::function<void (float)> onModDepthChanged;
    /** Called on a right-click or Ctrl-click. */
    std::function<void()> onModMenuRequested;

    //==============================================================================
    void setSuffix (const juce::String& newSuffix);
    void setShowValue (bool shouldShowValue);
    /** The ring's state belongs to the modulation editor, which repaints when it changes it;
        these setters repaint too so that a single change is never left stale. */
    void setModDepth (float newDepth);
    void setRingEnabled (bool shouldBeEnabled);
    /** Recorded by the panel that creates the knob, so the modulation editor can find the
        knob's destination. Nothing is drawn from it. */
    void setParamId (const juce::String& newParamId) { paramId = newParamId; }

    const juce::String& getLabel() const noexcept    { return label; }
    const juce::String& getSuffix() const noexcept   { return suffix; }
    const juce::String& getParamId() const noexcept  { return paramId; }
    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    Size getSize() const noexcept                    { return size; }
    bool getShowValue() const noexcept               { return showValue; }
    float getValue01() const noexcept                { return value01; }
    float getModDepth() const noexcept               { return modDepth; }
    bool isRingEnabled() const noexcept              { return ringEnabled; }
    bool isDragging() const noexcept                 { return dragging; }
    bool isRingDragging() const noexcept             { return ringDragging; }
    bool isDropHighlighted() const noexcept          { return dropHighlight; }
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
    void parameterChanged (float newValue);
    bool hitsRing (juce::Point<float> position) const;

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    juce::String label;
    juce::String suffix;
    juce::String paramId;
    float value01 = 0.0f;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    Size size;
    bool dragging = false;
    bool showValue = true;
    float modDepth = 0.0f;
    bool dropHighlight = false;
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
