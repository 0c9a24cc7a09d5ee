#pragma once

#include "support/XErrors.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The framework's own step of its message loop (defined in juce_events). The build forbids
// modal loops, so there is no public way to run the loop for a while from a test; this lets a
// test play the part of the application's loop: timers fire, asynchronous calls run, menus and
// drag images come and go.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace halvo::test
{

/** Runs the message loop of the test's (message) thread for about the given time. */
inline void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Runs the message loop until the condition holds, for at most the given time; returns
    whether it came true. */
template <typename Condition>
bool runMessageLoopUntil (Condition&& condition, int timeoutMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

/** What a component draws, children included, at its own size. */
inline juce::Image renderComponent (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** A mouse event for a component as the framework would deliver it, at a position in the
    component's own coordinates. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                      int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, now, position, now, clicks, false };
}

/** Shows a component in a window of its own (the tests run under a virtual X display) for as
    long as this lives, so that the desktop's mouse reaches it. */
class ShownOnDesktop
{
public:
    explicit ShownOnDesktop (juce::Component& c) : component (c)
    {
        ignoreXErrorsLikeTheApplication();
        component.setTopLeftPosition (0, 0);
        component.setVisible (true);
        component.addToDesktop (0);

        // Without a window the desktop's mouse would drive nothing, and drags would crash.
        auto* peer = component.getPeer();
        if (peer == nullptr || peer->getNativeHandle() == nullptr)
            ADD_FAILURE() << "no window could be opened: is an X server running?";
    }

    ~ShownOnDesktop() { component.removeFromDesktop(); }

private:
    juce::Component& component;
    JUCE_DECLARE_NON_COPYABLE (ShownOnDesktop)
};

/** The desktop's mouse, moved and pressed through a window's peer exactly as the windowing
    system's events would: the framework finds the component under it, sends mouseDown,
    mouseDrag and mouseUp, and a drag started in mouseDrag follows it to its drop. */
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& windowContent) : window (windowContent) {}

    void moveTo (juce::Component& target, juce::Point<int> position) { send (target, position); }

    void press (juce::Component& target, juce::Point<int> position,
                juce::ModifierKeys buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
    {
        send (target, position);   // the mouse arrives before it presses
        held = buttons;
        send (target, position);
    }

    void release (juce::Component& target, juce::Point<int> position)
    {
        held = {};
        send (target, position);
    }

    /** Press on one component, move in steps to another and let go there. */
    void drag (juce::Component& from, juce::Point<int> start, juce::Component& to, juce::Point<int> end, int steps = 8)
    {
        press (from, start);
        glide (to, end, steps);
        release (to, end);
    }

    /** Moves in steps from where the mouse is to a point of a component, the buttons held or
        not as they are. */
    void glide (juce::Component& to, juce::Point<int> end, int steps = 8)
    {
        const auto a = where;
        const auto b = window.getLocalPoint (&to, end).toFloat();
        for (int i = 1; i <= steps; ++i)
            sendAt (a + (b - a) * ((float) i / (float) steps));
    }

private:
    void send (juce::Component& target, juce::Point<int> position)
    {
        sendAt (window.getLocalPoint (&target, position).toFloat());
    }

    void sendAt (juce::Point<float> positionInWindow)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr) << "the component must be shown on the desktop";
        time += 20;
        where = positionInWindow;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInWindow, held,
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
    }

    juce::Component& window;
    juce::ModifierKeys held;
    juce::Point<float> where;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace halvo::test
