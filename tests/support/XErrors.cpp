#include "support/XErrors.h"

#include <X11/Xlib.h>

namespace halvo::test
{

namespace
{
    int ignoreError (Display*, XErrorEvent*) { return 0; }
} // namespace

void ignoreXErrorsLikeTheApplication()
{
    // Inside a standalone application the framework installs such a handler itself.
    static const bool installed = [] { XSetErrorHandler (ignoreError); return true; }();
    (void) installed;
}

} // namespace halvo::test
