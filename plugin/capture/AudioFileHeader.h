#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace halvo
{

/** What the header of an uncompressed WAV or AIFF file says of its frames, read by the
    synthesizer itself before any decoder sees the file: a hostile header (thousands of
    channels, a sample size no recording has) is refused before a decoder can loop on it or
    take it at its word. */
struct PcmHeader
{
    int numChannels = 0;
    int bitsPerSample = 0;

    /** Bytes one frame takes in the file. */
    int bytesPerFrame() const noexcept { return numChannels * ((bitsPerSample + 7) / 8); }

    /** Reads the header of a RIFF or RF64 WAVE file or of an AIFF file (not AIFF-C, whose
        samples may be compressed) from the stream's current position, looking through the
        chunks of its first megabyte. A file may hold several format chunks (decoders act on
        each): the largest channel count and sample size among them are given. Nothing when the
        stream holds neither kind of file; a header of no channels when it does but a format
        chunk is missing, cut short or declares no frame. */
    static std::optional<PcmHeader> read (juce::InputStream&);
};

} // namespace halvo
