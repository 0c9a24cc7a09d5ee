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

    // A key is pressed once, however long the message loop takes before it is let go: on a
    // slow build a held key would otherwise repeat, and "p" typed into a field become "pp".
    if (connection != nullptr)
    {
        XAutoRepeatOff (connection);
        XSync (connection, False);
    }
}

XKeyboard::~XKeyboard()
{
    if (display != nullptr)
    {
        XAutoRepeatOn (static_cast<Display*> (display));
        XCloseDisplay (static_cast<Display*> (display));
    }
}

Window XKeyboard::window() const
{
    auto* peer = focusedWindow != nullptr ? focusedWindow->getPeer() : nullptr;
    return peer != nullptr ? (Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

bool XKeyboard::holdServerFocus()
{
    auto* connection = static_cast<Display*> (display);
    const auto target = window();
    if (connection == nullptr || target == 0)
        return false;

    // Set through this connection, not the peer's: the peer's own requests wait in its output
    // buffer, and its round trips would read the focus event into its queue, out of the sight
    // of the message loop that watches its socket.
    return runMessageLoopUntil ([&]
    {
        Window focused = 0;
        int revertTo = 0;
        XGetInputFocus (connection, &focused, &revertTo);
        if (focused == target)
            return true;
        XWindowAttributes attributes;
        if (XGetWindowAttributes (connection, target, &attributes) && attributes.map_state == IsViewable)
            XSetInputFocus (connection, target, RevertToParent, CurrentTime);
        XSync (connection, False);
        return false;
    }, 3000);
}

void XKeyboard::nudgeWindow()
{
    // A message the window ignores: it wakes the message loop on the framework's socket, which
    // then handles every event already read into the framework's queue.
    auto* connection = static_cast<Display*> (display);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window();
    event.xclient.message_type = XInternAtom (connection, "HALVO_TEST_NUDGE", False);
    event.xclient.format = 32;
    XSendEvent (connection, event.xclient.window, False, NoEventMask, &event);
    XSync (connection, False);
}

bool XKeyboard::focus (juce::Component& windowContent)
{
    focusedWindow = &windowContent;

    // The framework learns that its window has the server's focus from an event of its own,
    // which comes late on a busy machine. A new window's peer answers that event by handing
    // the keys to the window itself, taking them from whatever the test has focused in it
    // meanwhile (the browser's search field, say). So nothing holds the keys until the peer
    // has handled it: the window is focused again when it has.
    juce::Component::unfocusAllComponents();
    const bool focused = holdServerFocus()
                      && runMessageLoopUntil ([&]
                         {
                             nudgeWindow();
                             runMessageLoop (5);
                             return windowContent.hasKeyboardFocus (true);
                         }, 3000);
    windowContent.grabKeyboardFocus();
    runMessageLoop (50);
    return focused;
}

bool XKeyboard::moveServerFocusTo (juce::Component& window)
{
    focusedWindow = &window;
    return holdServerFocus()
        && runMessageLoopUntil ([&]
           {
               nudgeWindow();
               runMessageLoop (5);
               return window.hasKeyboardFocus (true);
           }, 3000);
}

void XKeyboard::press (const char* keyName)   { send (keyName, true); }
void XKeyboard::release (const char* keyName) { send (keyName, false); }

void XKeyboard::send (const char* keyName, bool down)
{
    auto* connection = static_cast<Display*> (display);
    if (connection == nullptr)
        return;

    holdServerFocus();
    const auto code = XKeysymToKeycode (connection, XStringToKeysym (keyName));
    XTestFakeKeyEvent (connection, code, down ? True : False, CurrentTime);
    XSync (connection, False);
    runMessageLoop (60);
}

} // namespace halvo::test
