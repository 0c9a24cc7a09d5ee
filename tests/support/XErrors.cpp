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
    public:
        void SetUp() override
        {
            const char* display = std::getenv ("DISPLAY");
            if (display == nullptr || *display == 0)
                return;   // nothing to wait for; tests that need windows say so themselves

            for (int attempt = 0; attempt < 30; ++attempt)
            {
                if (juce::XWindowSystem::getInstance()->isX11Available())
                    return;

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
