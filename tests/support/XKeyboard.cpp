#include "support/XKeyboard.h"

#include "support/EditorTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace halvo::test
{

XKeyboard::XKeyboard()
{
    auto* connection = XOpenDisplay (nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (connection != nullptr && ! XTestQueryExtension (connection, &event, &error, &major, &minor))
    {
        XCloseDisplay (connection);
        connection = nullptr;
    }
    display = connection;
}

XKeyboard::~XKeyboard()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

bool XKeyboard::holdServerFocus()
{
    auto* connection = static_cast<Display*> (display);
    auto* peer = focusedWindow != nullptr ? focusedWindow->getPeer() : nullptr;
    if (connection == nullptr || peer == nullptr)
        return false;

    const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    return runMessageLoopUntil ([&]
    {
        Window focused = 0;
        int revertTo = 0;
        XGetInputFocus (connection, &focused, &revertTo);
        if (focused == window)
            return true;
        peer->grabFocus();
        XSync (connection, False);
        return false;
    }, 3000);
}

bool XKeyboard::focus (juce::Component& windowContent)
{
    focusedWindow = &windowContent;
    const bool focused = holdServerFocus();
    runMessageLoop (50);
    windowContent.grabKeyboardFocus();
    runMessageLoop (50);
    return focused;
}

void XKeyboard::press (const char* keyName)   { send (keyName, true); }
void XKeyboard::release (const char* keyName) { send (keyName, false); }

void XKeyboard::send (const char* keyName, bool down)
{
    auto* connection = static_cast<Display*> (display);
    if (connection == nullptr)
        return;

    // Taking the server's focus back makes the window's peer gain focus again, which may hand
    // the keyboard focus to another component: the key goes where the test put the focus.
    juce::Component::SafePointer<juce::Component> focusedComponent (juce::Component::getCurrentlyFocusedComponent());
    holdServerFocus();
    if (focusedComponent != nullptr && focusedComponent->isShowing() && ! focusedComponent->hasKeyboardFocus (false))
    {
        focusedComponent->grabKeyboardFocus();
        runMessageLoop (20);
    }

    const auto code = XKeysymToKeycode (connection, XStringToKeysym (keyName));
    XTestFakeKeyEvent (connection, code, down ? True : False, CurrentTime);
    XSync (connection, False);
    runMessageLoop (60);
}

} // namespace halvo::test
