#pragma once

#include <functional>

#include <signal.h>

namespace halvo
{

/** Turns the signals that end a session from outside (SIGTERM, as the desktop sends at logout
    and a service manager at stop; SIGHUP, when the terminal it runs in closes) into a call on
    the message thread, where the standalone can save and quit as if asked to.

    A signal handler may only do what is safe at any instant, so it writes one byte into a pipe
    and nothing more; the message loop watches the pipe's other end and makes the call there.
    One instance at a time; while it lives the signals no longer end the process on their own,
    and the handlers it replaced come back when it goes. */
class TerminationSignals
{
public:
    explicit TerminationSignals (std::function<void()> onTermination);
    ~TerminationSignals();

    /** False when the pipe or the handlers could not be set up (or another instance holds
        them): the signals then end the process as before. */
    bool isInstalled() const noexcept { return installed; }

    TerminationSignals (const TerminationSignals&) = delete;
    TerminationSignals& operator= (const TerminationSignals&) = delete;

private:
    static void handleSignal (int);
    void drainPipe();

    std::function<void()> onTermination;
    int readEnd = -1, writeEnd = -1;
    struct sigaction previousTerm {}, previousHangUp {};
    bool installed = false;
};

} // namespace halvo
