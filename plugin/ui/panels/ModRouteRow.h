#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvo
{

/** One route in the matrix: "LFO 1  >  Filter 1 Cutoff", a bipolar depth bar and a remove
    button. The row knows its route only through its two callbacks, which its owner binds to
    the route's position. A click on the bar jumps to the clicked depth (left inner edge -1,
    middle 0, right inner edge +1) and a drag follows the mouse; a click on "X" removes. */
class ModRouteRow final : public juce::Component
{
public:
    ModRouteRow (juce::String sourceText, juce::String destText, float depth, bool routeEnabled);

    std::function<void()> onRemove;
    std::function<void (float)> onDepthChanged;

    const juce::String& getSourceText() const noexcept { return sourceText; }
    const juce::String& getDestText() const noexcept   { return destText; }
    float getDepth() const noexcept                    { return depth; }
    bool isRouteEnabled() const noexcept               { return routeEnabled; }

    juce::Rectangle<int> getTextArea() const noexcept   { return textArea; }
    juce::Rectangle<int> getDepthArea() const noexcept  { return depthArea; }
    juce::Rectangle<int> getRemoveArea() const noexcept { return removeArea; }

    /** The depth as the bar writes it: exactly two decimals, "0.50", "-1.00". */
    static juce::String depthText (float depth);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setDepthFromMouse (float mouseX);

    juce::String sourceText;
    juce::String destText;
    float depth = 0.0f;
    bool routeEnabled = true;
    juce::Rectangle<int> textArea, depthArea, removeArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModRouteRow)
};

} // namespace halvo
