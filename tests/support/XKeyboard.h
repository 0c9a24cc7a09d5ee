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

    /** Gives the window the input focus (the framework's peer asks the server for it). */
    static void focus (juce::Component& windowContent);

    /** Presses or releases the key of an X key name ("a", "space") and lets the test's message
        loop deliver it. */
    void press (const char* keyName);
    void release (const char* keyName);

private:
    void send (const char* keyName, bool down);

    void* display = nullptr;
};

} // namespace halvo::test
