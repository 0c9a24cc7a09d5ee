// halvo-render: plays a MIDI file through the synthesizer offline and writes a WAV or FLAC file.
// Everything but the process set-up lives in RenderCommand.cpp, where the tests drive it; the
// exit statuses are listed there (renderexit) and in --help.

#include "RenderCommand.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <exception>
#include <iostream>

#include <unistd.h>

namespace
{
    // Set from the signal handler: a lock-free atomic store is all a handler may safely do.
    std::atomic<bool> stopRequested { false };
    static_assert (std::atomic<bool>::is_always_lock_free);

    void requestStop (int)
    {
        stopRequested.store (true);
    }
} // namespace

int main (int argc, char* argv[])
{
    // An interrupted render removes its temporary file on the way out instead of dying with it.
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        const juce::ScopedJuceInitialiser_GUI juceInitialiser;

        halvo::RenderEnvironment environment;
        environment.progressBar = isatty (STDERR_FILENO) != 0;
        environment.stopRequested = &stopRequested;
        return halvo::runHalvoRender (args, std::cout, std::cerr, environment);
    }
    catch (const std::exception& e)
    {
        std::cerr << "halvo-render: unexpected failure: " << e.what() << "\n";
        return halvo::renderexit::failed;
    }
}
