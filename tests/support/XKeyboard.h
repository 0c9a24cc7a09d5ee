#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo::test
{

/** The X server's own keyboard, pressed through its test extension: the key events reach the
    focused window exactly as a typist's would, so the framework's idea of which keys are held
    (what the on-screen keyboard's computer keys read) is the real one. */
class XKeyboard
{
public:
    XKeyboard();
    ~XKeyboard();

    /** False when there is no display or it lacks the test extension. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Gives the window the input focus and waits (up to three seconds each) until the server
        says it has it (a window that is not mapped yet cannot take it) and until the framework
        has heard so; then the window holds the keys. */
    bool focus (juce::Component& windowContent);

    /** Gives the window the server's input focus as a window manager does when a window opens,
        closes or is clicked, and waits until the framework has heard so, leaving it to decide
        which of the window's components then holds the keys (focus() decides that itself). */
    bool moveServerFocusTo (juce::Component& window);

    /** Presses or releases the key of an X key name ("a", "space") and lets the test's message
        loop deliver it. */
    void press (const char* keyName);
    void release (const char* keyName);

private:
    void send (const char* keyName, bool down);
    /** The window of the last focus() has the server's focus again, as it must for every key. */
    bool holdServerFocus();
    void nudgeWindow();
    unsigned long window() const;   // the X window of the last focus(), or 0

    void* display = nullptr;
    juce::Component::SafePointer<juce::Component> focusedWindow;
};

} // namespace halvo::test
