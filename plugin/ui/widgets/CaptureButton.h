#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvo
{

/** The round record button of the capture card.

    The button only shows a state and reports presses; the editor decides what a press means
    (start or stop a take) and sets the state it should show. Its breathing glow is driven from
    outside: the window's animation tick calls advanceAnimation, so the button runs no timer
    of its own. */
class CaptureButton : public juce::Component
{
public:
    enum State : int
    {
        idle = 0,         // ready to record: a dark dot on gold, breathing slowly
        recording = 1,    // a white square on red, pulsing
        captured = 2,     // a check mark on gold
        unavailable = 3   // no input to record from: dimmed, presses are ignored
    };

    CaptureButton();

    /** Called on a mouse press, unless the button is unavailable. */
    std::function<void()> onClick;

    /** A new state restarts the animation from its beginning. */
    void setState (State newState);
    State getState() const noexcept     { return state; }

    /** One animation step, dtSeconds after the last. Idle breathes slowly and repaints every
        other step; recording pulses once a second and repaints every step; the other states
        stand still. */
    void advanceAnimation (float dtSeconds);

    /** Where the animation is in its cycle, 0 to 1. */
    float getPhase() const noexcept     { return phase; }
    bool isHovered() const noexcept     { return hovered; }
    /** Flips on every idle step; the idle glow is repainted when it turns back to false. */
    bool getBlink() const noexcept      { return blink; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    State state = idle;
    float phase = 0.0f;
    bool blink = false;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptureButton)
};

} // namespace halvo
