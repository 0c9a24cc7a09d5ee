#pragma once

#include "MidiFileSong.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace halvo
{

enum class AudioFileFormat
{
    wav,
    flac
};

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tailSeconds = 2.0;
    int numChannels = 2;
    AudioFileFormat format = AudioFileFormat::wav;
};

struct RenderResult
{
    enum class Status
    {
        done,
        unwritable,   // the output (or its temporary file) could not be created, written or renamed
        refused,      // the processor does not take the channel layout
        cancelled     // the block callback asked to stop
    };

    Status status = Status::done;
    juce::String error;            // what went wrong, for everything but `done`

    juce::int64 numSamples = 0;    // per channel, all of them written when done
    double sampleRate = 0.0;
    float peak = 0.0f;             // largest absolute sample, before the 24-bit conversion
    double wallSeconds = 0.0;

    bool ok() const noexcept { return status == Status::done; }
    double audioSeconds() const noexcept { return sampleRate > 0.0 ? (double) numSamples / sampleRate : 0.0; }
};

/** Plays a song through a processor as fast as it renders and writes the result as a 24-bit
    WAV or FLAC file.

    The processor is driven as a host drives it: the channel layout, non-real-time mode,
    prepareToPlay with the rate and block size, a play-head that follows the song's tempo map,
    then block after block with every event at its own sample inside the block. The render
    lasts until the last event plus the tail.

    The audio goes to a hidden temporary file beside the output, which takes the output's name
    only once everything is written, so an interrupted or failed render never leaves a partial
    file and never touches an existing output. */
class OfflineRenderer
{
public:
    /** Called after each block with the samples rendered so far and the total. Returning false
        stops the render: nothing is written and the result is `cancelled`. */
    using BlockCallback = std::function<bool (juce::int64 samplesDone, juce::int64 totalSamples)>;

    OfflineRenderer (juce::AudioProcessor& processor, const RenderSettings& settings);

    /** Samples per channel the song renders to: up to its last event, then the tail. */
    static juce::int64 lengthInSamples (const MidiFileSong& song, const RenderSettings& settings);

    RenderResult renderToFile (const MidiFileSong& song, const juce::File& output, const BlockCallback& afterEachBlock = {});

private:
    juce::AudioProcessor& processor;
    RenderSettings settings;
};

} // namespace halvo
