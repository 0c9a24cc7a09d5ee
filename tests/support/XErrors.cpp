#include "support/XErrors.h"

// Before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

// The framework's window system, with the X headers it needs, to see whether it reached the
// server.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace halvo::test
{

namespace
{
    int ignoreError (Display*, XErrorEvent*) { return 0; }

    /** Connects the framework to the X server before the first test. The framework tries to
        open the display twice, at once, and on a failure goes on without windows for the rest
        of the process: a test that shows a window would then drive a window that does not
        exist. On a loaded machine a freshly started virtual server sometimes refuses a
        connection for a moment, so this tries again for up to three seconds. */
    class XServerConnection final : public ::testing::Environment
    {
        /** Moves the server's own pointer to the screen's last pixel, away from where the tests
            open their windows (the top left corner). Tests drive their windows with events of
            their own, but the server also tells a window when its pointer crosses into or out of
            it, with no button held; the suites share one server, and a window of another suite
            opening or closing under a pointer left in the middle of the screen would otherwise
            tell a window in the middle of a drag that the button was let go. */
        static void parkThePointer()
        {
            auto* own = XOpenDisplay (nullptr);
            if (own == nullptr)
                return;

            auto* screen = DefaultScreenOfDisplay (own);
            XWarpPointer (own, None, RootWindowOfScreen (screen), 0, 0, 0, 0, WidthOfScreen (screen) - 1,
                          HeightOfScreen (screen) - 1);
            XSync (own, False);
            XCloseDisplay (own);
        }

    public:
        void SetUp() override
        {
            const char* display = std::getenv ("DISPLAY");
            if (display == nullptr || *display == 0)
                return;   // nothing to wait for; tests that need windows say so themselves

            for (int attempt = 0; attempt < 30; ++attempt)
            {
                if (juce::XWindowSystem::getInstance()->isX11Available())
                {
                    parkThePointer();
                    return;
                }

                juce::XWindowSystem::deleteInstance();
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
            }
            ADD_FAILURE() << "the X server at DISPLAY=" << display << " could not be reached";
        }
    };

    [[maybe_unused]] auto* const xServerConnection = ::testing::AddGlobalTestEnvironment (new XServerConnection);
} // namespace

void ignoreXErrorsLikeTheApplication()
{
    // Inside a standalone application the framework installs such a handler itself.
    static const bool installed = [] { XSetErrorHandler (ignoreError); return true; }();
    (void) installed;
}

} // namespace halvo::test
