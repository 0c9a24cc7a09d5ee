#pragma once

namespace halvo::test
{

/** Lets a test show windows on a bare X server. With no window manager running, the framework
    asks for a few window properties the server does not know; a standalone application ignores
    the errors that come back (the framework installs a handler for it), while a test process
    would be stopped by Xlib's default handler. This installs the same tolerant handler. */
void ignoreXErrorsLikeTheApplication();

} // namespace halvo::test
