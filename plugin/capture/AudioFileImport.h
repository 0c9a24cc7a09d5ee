#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <limits>
#include <memory>

namespace halvo
{

/** Turns files dropped on the editor into a mono sound for the capture engine.

    A call blocks while the file is decoded, so the capture session makes it on a worker
    thread; a format manager is used by one thread at a time. A damaged or hostile file ends
    in one of the error outcomes, never in a crash or a hang. */
namespace AudioFileImport
{
    /** Only the start of a dropped file is used. */
    inline constexpr double maxSecondsRead = 10.0;

    /** No audio runs faster than this; a header that claims more is damaged, and reading ten
        seconds at its word could ask for gigabytes. */
    inline constexpr double maxSampleRate = 768000.0;

    /** The largest channel count and sample size a real recording has (64 channels is
        seventh-order ambisonics; 64 bits a double-precision sample). A header that declares
        more is damaged or hostile, and the framework's readers can loop forever over frames
        larger than their read buffer, so such a file is refused before anything is read. */
    inline constexpr int maxChannels = 64;
    inline constexpr int maxBitsPerSample = 64;

    inline constexpr const char* notAudioFileMessage = "That file is not an audio file.";
    inline constexpr const char* unreadableMessage   = "Could not read that audio file.";
    inline constexpr const char* emptyMessage        = "That audio file is empty.";

    enum class Status
    {
        loaded,
        notAudioFile,   // no dropped path has a supported extension
        unreadable,     // no registered format gave a reader for the chosen file
        empty           // the reader has no samples or no usable sample rate
    };

    struct Result
    {
        Status status = Status::notAudioFile;

        /** One channel: the mean of all of the file's channels, at most maxSecondsRead long.
            Empty unless the status is `loaded`. */
        juce::AudioBuffer<float> mono;
        double sampleRate = 0.0;

        /** The path that was chosen; the default File when none was supported. */
        juce::File file;

        bool loaded() const noexcept { return status == Status::loaded; }

        /** The text the editor shows for a failed drop; empty after a successful one. */
        juce::String errorMessage() const;
    };

    /** True when the path's extension, lower-cased, is one of .wav .aif .aiff .flac .mp3 .ogg
        .m4a. Only the name is looked at; the file need not exist. */
    bool isSupportedAudioFile (const juce::String& path);
    bool isSupportedAudioFile (const juce::File& file);

    /** Registers every format a dropped file may be in, in the order they are tried: the
        framework's WAV (the default), AIFF, FLAC and Ogg Vorbis readers, then M4A and MP3
        through FFmpeg, which decode only the start of a file. */
    void registerFormats (juce::AudioFormatManager& manager);
    std::unique_ptr<juce::AudioFormatManager> createFormatManager();

    /** Loads the first supported path of a drop. An uncompressed WAV or AIFF file (whatever
        its extension) is judged by its own chunks: one whose format chunks declare a frame no
        recording has, or that lacks its format or samples, is refused before any decoder reads
        it, and its decoder sees only its format and its samples (UncompressedAudioFile).
        Otherwise the formats of `formats` are tried in order; each that claims the file's
        extension opens its own stream and may refuse it. */
    Result readDroppedAudio (const juce::StringArray& paths, juce::AudioFormatManager& formats);

    /** The same with a manager made by createFormatManager() for this one call. */
    Result readDroppedAudio (const juce::StringArray& paths);

    /** Reads at most maxSecondsRead (and at most maxFrames frames: what an uncompressed file's
        bytes can hold, whatever its header claims) of an open reader and averages its
        channels. Returns
        `empty` for a reader without samples, channels or a sample rate above 0, `unreadable`
        for a sample rate above maxSampleRate or a frame no recording has (more than
        maxChannels channels, or a sample size of 0 or above maxBitsPerSample bits). */
    Result readMono (juce::AudioFormatReader& reader,
                     juce::int64 maxFrames = std::numeric_limits<juce::int64>::max());
} // namespace AudioFileImport

} // namespace halvo
