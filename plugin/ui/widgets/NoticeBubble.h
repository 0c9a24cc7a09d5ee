#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo
{

/** A short message shown beside a control for a few seconds, where the musician's eyes
    already are: under the control, or over it when there is no room below, always inside its
    parent. It takes no clicks, so it never stands in the way of the next gesture.

    Its owner adds it to the component the messages should appear in (the window), hidden. */
class NoticeBubble final : public juce::Component,
                           private juce::Timer
{
public:
    static constexpr int shownMilliseconds = 4000;
    static constexpr int widest = 320;

    NoticeBubble();
    ~NoticeBubble() override;

    /** Shows the text beside the control (any component inside the bubble's parent, or the
        parent itself for its middle) and hides it again after shownMilliseconds; a new message
        replaces the one shown. Without a parent nothing shows. */
    void show (const juce::String& message, juce::Component& control);
    void dismiss();

    const juce::String& getText() const noexcept { return text; }

    /** The size a message takes: one line when it fits in `widest`, else two. */
    static juce::Rectangle<int> sizeFor (const juce::String& message);

    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;

    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoticeBubble)
};

} // namespace halvo
