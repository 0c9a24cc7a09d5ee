#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <iosfwd>

namespace halvo
{

/** The exit statuses of halvo-render, one for each way it can fail, so a script can tell a bad
    input from a full disk. The --help text lists them too; keep both in step.

      0    the output was written (or the capture analysis printed)
      1    an unexpected failure inside the renderer
      2    usage error: unknown option, missing or malformed value, missing MIDI file or -o
      3    the MIDI file is missing, unreadable, damaged or has nothing to play
      4    unknown program name or program index
      5    the preset or state file is unreadable or not a valid HALVO preset or state
      6    the capture file is missing or not a readable audio file
      7    the output cannot be written (no such folder, a folder of that name, write error)
      130  interrupted (SIGINT or SIGTERM); nothing was written */
namespace renderexit
{
    inline constexpr int ok = 0;
    inline constexpr int failed = 1;
    inline constexpr int usage = 2;
    inline constexpr int midiFile = 3;
    inline constexpr int program = 4;
    inline constexpr int soundFile = 5;
    inline constexpr int captureFile = 6;
    inline constexpr int output = 7;
    inline constexpr int interrupted = 130;
} // namespace renderexit

/** What the command sees of the process it runs in. */
struct RenderEnvironment
{
    /** Relative paths on the command line are taken from here. */
    juce::File workingDirectory = juce::File::getCurrentWorkingDirectory();

    /** Draw a progress bar (the error stream is a terminal) rather than plain progress lines. */
    bool progressBar = false;

    /** Checked after every block; when it turns true the render stops and writes nothing. */
    const std::atomic<bool>* stopRequested = nullptr;
};

/** The --help text, exit statuses included. */
juce::String renderUsageText();

/** Everything halvo-render does, for the arguments after the program's name. The summary and
    the capture analysis go to `out`; progress, warnings and errors go to `err`. Returns one of
    the renderexit statuses. Needs JUCE's message manager, as the processor does. */
int runHalvoRender (const juce::StringArray& args, std::ostream& out, std::ostream& err,
                    const RenderEnvironment& environment);

/** The same in the current working directory, with plain progress lines and no stop request. */
int runHalvoRender (const juce::StringArray& args, std::ostream& out, std::ostream& err);

} // namespace halvo
