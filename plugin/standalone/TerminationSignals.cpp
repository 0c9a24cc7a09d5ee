#include "standalone/TerminationSignals.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace halvo
{

namespace
{
    // The pipe the handler writes to; an always lock-free atomic, so reading it in a handler is safe.
    std::atomic<int> signalPipe { -1 };
    static_assert (std::atomic<int>::is_always_lock_free);
} // namespace

void TerminationSignals::handleSignal (int)
{
    // Only what is safe at any instant: one byte into the pipe, errno left as it was.
    const int savedErrno = errno;
    const char byte = 1;
    if (const int fd = signalPipe.load(); fd >= 0)
    {
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }
    errno = savedErrno;
}

TerminationSignals::TerminationSignals (std::function<void()> callback)
    : onTermination (std::move (callback))
{
    int fds[2] = { -1, -1 };
    if (signalPipe.load() >= 0 || ::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    readEnd = fds[0];
    writeEnd = fds[1];
    signalPipe.store (writeEnd);

    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int) { drainPipe(); });

    struct sigaction action {};
    action.sa_handler = &TerminationSignals::handleSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed = ::sigaction (SIGTERM, &action, &previousTerm) == 0
             && ::sigaction (SIGHUP, &action, &previousHangUp) == 0;
}

TerminationSignals::~TerminationSignals()
{
    if (readEnd < 0)
        return;

    ::sigaction (SIGTERM, &previousTerm, nullptr);
    ::sigaction (SIGHUP, &previousHangUp, nullptr);
    signalPipe.store (-1);

    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void TerminationSignals::drainPipe()
{
    // However many signals came, one call answers them all.
    char bytes[64];
    bool signalled = false;
    while (::read (readEnd, bytes, sizeof (bytes)) > 0)
        signalled = true;

    if (signalled && onTermination != nullptr)
        onTermination();
}

} // namespace halvo
