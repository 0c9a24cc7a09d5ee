#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

namespace halvo
{

/** An uncompressed WAV or AIFF file as the synthesizer hands it to a decoder.

    Such files are chunks, and the framework's decoders act on every chunk they meet: metadata
    that a hostile file can make them loop over for a minute (a cue list claiming millions of
    points in a 160-byte file, thousands of comments), format chunks declaring frames no
    recording has, data lengths far beyond the file's end. So the synthesizer walks the chunks
    itself, judges every format chunk, and gives the decoder a stream of just the file's
    header, its (last) format chunk and its samples, cut to what the file holds. Nothing else
    of the file reaches the decoder; a drop needs nothing else. */
class UncompressedAudioFile
{
public:
    enum class Kind
    {
        wave,
        aiff
    };

    /** The largest channel count and sample size any of the file's format chunks declares. */
    struct Frame
    {
        int numChannels = 0;
        int bitsPerSample = 0;

        int bytes() const noexcept { return numChannels * ((bitsPerSample + 7) / 8); }
    };

    /** Walks the chunks of a RIFF or RF64 WAVE file or of an AIFF or AIFF-C file from the
        stream's current position, within its first megabyte. Nothing when the stream holds
        neither kind of file. (The decoder reads AIFF-C only with uncompressed samples, so the
        frame is the same measure for it.) */
    static std::optional<UncompressedAudioFile> scan (juce::InputStream&);

    Kind getKind() const noexcept { return kind; }
    const Frame& getFrame() const noexcept { return frame; }

    /** False when a format chunk is missing, cut short or declares no frame, or the file has no
        samples chunk: the file is damaged. */
    bool isUsable() const noexcept { return usable; }

    /** How many frames of the widest declared frame the samples chunk's bytes can hold. */
    juce::int64 maxFrames() const noexcept;

    /** The header, the last format chunk and the samples of the file whose stream is given
        (the one scanned, or another of the same file), as one stream for a decoder. */
    std::unique_ptr<juce::InputStream> cleanStream (std::unique_ptr<juce::InputStream> file) const;

private:
    Kind kind = Kind::wave;
    bool aifc = false;
    Frame frame;
    bool usable = false;
    juce::MemoryBlock formatChunk;      // the last format chunk's contents
    juce::int64 samplesStart = 0;       // the samples chunk's contents in the file
    juce::int64 samplesLength = 0;      // as far as the file holds them
};

} // namespace halvo
