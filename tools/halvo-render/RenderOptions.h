#pragma once

#include "OfflineRenderer.h"

#include <juce_core/juce_core.h>

namespace halvo
{

/** What the command line of halvo-render asks for. Files are resolved against the working
    directory but not checked here: whether they exist and hold what they should is for the
    steps that read them, each with its own exit status. */
struct RenderOptions
{
    bool showHelp = false;

    juce::File midiFile;
    juce::File outputFile;

    // At most one of these three chooses the sound; with none the synthesizer keeps the sound
    // it starts with.
    juce::String program;          // an index 0..11 or a program name, as typed
    juce::File presetFile;
    juce::File stateFile;

    juce::File captureFile;
    bool captureInfo = false;      // print the capture analysis and render nothing

    RenderSettings settings;

    bool hasCapture() const { return captureFile != juce::File(); }
};

struct ParsedRenderOptions
{
    RenderOptions options;
    juce::String error;            // empty when the command line is usable

    bool ok() const noexcept { return error.isEmpty(); }
};

/** Limits the command line accepts; outside them nothing useful or nothing writable comes out. */
namespace renderlimits
{
    inline constexpr int minSampleRate = 8000;
    inline constexpr int maxSampleRate = 384000;
    inline constexpr int minBlockSize = 1;
    inline constexpr int maxBlockSize = 65536;
    inline constexpr double maxTailSeconds = 600.0;
} // namespace renderlimits

/** Reads the arguments (without the program's own name). Options take their value either as
    the next argument or after '=' ("--rate=44100"); "--" ends the options. The format, when
    not given, follows the output's extension: ".flac" gives FLAC, anything else WAV. */
ParsedRenderOptions parseRenderOptions (const juce::StringArray& args, const juce::File& workingDirectory);

} // namespace halvo
