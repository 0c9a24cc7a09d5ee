#include "capture/AudioFileHeader.h"

#include <cstring>

namespace halvo
{

namespace
{
    constexpr juce::int64 maxBytesSearched = 1 << 20;

    bool readTag (juce::InputStream& in, char (&tag)[4])
    {
        return in.read (tag, 4) == 4;
    }

    bool tagIs (const char (&tag)[4], const char* expected)
    {
        return std::memcmp (tag, expected, 4) == 0;
    }

    /** Walks the chunks after a RIFF or FORM header to the one named, leaving the stream at its
        contents; chunk sizes are little-endian for RIFF, big-endian for FORM. */
    bool findChunk (juce::InputStream& in, const char* name, bool bigEndian, juce::int64 start)
    {
        char tag[4];
        while (in.getPosition() - start < maxBytesSearched && readTag (in, tag))
        {
            const auto size = (juce::int64) (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt());
            if (in.isExhausted())
                return false;
            if (tagIs (tag, name))
                return true;
            if (! in.setPosition (in.getPosition() + size + (size & 1)))
                return false;
        }
        return false;
    }
} // namespace

std::optional<PcmHeader> PcmHeader::read (juce::InputStream& in)
{
    const auto start = in.getPosition();
    char outer[4], kind[4];
    if (! readTag (in, outer))
        return std::nullopt;
    in.readInt();   // the whole file's size, not trusted
    if (! readTag (in, kind))
        return std::nullopt;

    PcmHeader header;

    if ((tagIs (outer, "RIFF") || tagIs (outer, "RF64")) && tagIs (kind, "WAVE"))
    {
        if (! findChunk (in, "fmt ", false, start))
            return header;   // a WAVE file without its format: damaged
        in.readShort();   // format tag
        header.numChannels = (juce::uint16) in.readShort();
        in.readInt();     // sample rate
        in.readInt();     // bytes per second
        in.readShort();   // block align
        header.bitsPerSample = (juce::uint16) in.readShort();
    }
    else if (tagIs (outer, "FORM") && tagIs (kind, "AIFF"))
    {
        if (! findChunk (in, "COMM", true, start))
            return header;
        header.numChannels = (juce::uint16) in.readShortBigEndian();
        in.readIntBigEndian();   // frames
        header.bitsPerSample = (juce::uint16) in.readShortBigEndian();
    }
    else
    {
        return std::nullopt;
    }

    // A header cut short is as damaged as a missing one.
    if (in.getPosition() > in.getTotalLength())
        return PcmHeader();

    return header;
}

} // namespace halvo
