#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace halvo
{

/** One route in the matrix: "LFO 1  >  Filter 1 Cutoff", a bipolar depth bar and a remove
    button. The row knows its route only through its two callbacks, which its owner binds to
    the route's position. A click on the bar jumps to the clicked depth (left inner edge -1,
    middle 0, right inner edge +1) and a drag follows the mouse; a click on "X" removes.

    A route whose destination acts on the whole sound (an effect, the master gain, an LFO's own
    knob) carries an "ALL" tag at the end of its text, whose tooltip says what that means. */
class ModRouteRow final : public juce::Component
{
public:
    static constexpr const char* wholeSoundTagText = "ALL";
    static constexpr const char* wholeSoundTooltip =
        "Acts on the whole sound, once for all notes: only an LFO or a macro can move it, not a per-note source.";

    ModRouteRow (juce::String sourceText, juce::String destText, float depth, bool routeEnabled, bool actsOnWholeSound);
    ~ModRouteRow() override;

    std::function<void()> onRemove;
    std::function<void (float)> onDepthChanged;

    const juce::String& getSourceText() const noexcept { return sourceText; }
    const juce::String& getDestText() const noexcept   { return destText; }
    float getDepth() const noexcept                    { return depth; }
    bool isRouteEnabled() const noexcept               { return routeEnabled; }
    bool actsOnWholeSound() const noexcept             { return wholeSoundTag != nullptr; }
    /** The "ALL" tag, or null for a route that acts inside each voice. */
    juce::SettableTooltipClient* getWholeSoundTag() const noexcept;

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
    class WholeSoundTag;

    void setDepthFromMouse (float mouseX);

    juce::String sourceText;
    juce::String destText;
    float depth = 0.0f;
    bool routeEnabled = true;
    juce::Rectangle<int> textArea, depthArea, removeArea;
    std::unique_ptr<WholeSoundTag> wholeSoundTag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModRouteRow)
};

} // namespace halvo
