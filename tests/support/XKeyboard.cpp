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

void XKeyboard::focus (juce::Component& windowContent)
{
    if (auto* peer = windowContent.getPeer())
        peer->grabFocus();
    runMessageLoop (100);
    windowContent.grabKeyboardFocus();
    runMessageLoop (50);
}

void XKeyboard::press (const char* keyName)   { send (keyName, true); }
void XKeyboard::release (const char* keyName) { send (keyName, false); }

void XKeyboard::send (const char* keyName, bool down)
{
    auto* connection = static_cast<Display*> (display);
    if (connection == nullptr)
        return;

    const auto code = XKeysymToKeycode (connection, XStringToKeysym (keyName));
    XTestFakeKeyEvent (connection, code, down ? True : False, CurrentTime);
    XSync (connection, False);
    runMessageLoop (60);
}

} // namespace halvo::test
