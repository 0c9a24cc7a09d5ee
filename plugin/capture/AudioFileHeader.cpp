#include "capture/AudioFileHeader.h"

#include <algorithm>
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

    bool isPlausible (const PcmHeader& header)
    {
        return header.numChannels > 0 && header.bitsPerSample > 0;
    }

    /** Reads the frame layout from a format chunk's contents. */
    PcmHeader readFormat (juce::InputStream& in, bool aiff)
    {
        PcmHeader header;
        if (aiff)
        {
            header.numChannels = (juce::uint16) in.readShortBigEndian();
            in.readIntBigEndian();   // frames
            header.bitsPerSample = (juce::uint16) in.readShortBigEndian();
        }
        else
        {
            in.readShort();   // format tag
            header.numChannels = (juce::uint16) in.readShort();
            in.readInt();     // sample rate
            in.readInt();     // bytes per second
            in.readShort();   // block align
            header.bitsPerSample = (juce::uint16) in.readShort();
        }
        return header;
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

    const bool wave = (tagIs (outer, "RIFF") || tagIs (outer, "RF64")) && tagIs (kind, "WAVE");
    const bool aiff = tagIs (outer, "FORM") && tagIs (kind, "AIFF");
    if (! wave && ! aiff)
        return std::nullopt;

    // Decoders read every format chunk they meet (and act on each), so every one is looked at:
    // one that is cut short or declares no frame makes the whole file damaged, and the
    // largest channel count and sample size among them stand for the file.
    const auto* formatTag = wave ? "fmt " : "COMM";
    std::optional<PcmHeader> found;
    char tag[4];

    while (in.getPosition() - start < maxBytesSearched && readTag (in, tag))
    {
        const auto size = (juce::int64) (juce::uint32) (aiff ? in.readIntBigEndian() : in.readInt());
        const auto contents = in.getPosition();
        if (contents > in.getTotalLength())
            break;

        if (tagIs (tag, formatTag))
        {
            const auto header = readFormat (in, aiff);
            if (in.getPosition() > in.getTotalLength() || ! isPlausible (header))
                return PcmHeader();

            // The largest frame any of them declares is the one to judge the file by.
            if (! found.has_value())
                found = header;
            found->numChannels = std::max (found->numChannels, header.numChannels);
            found->bitsPerSample = std::max (found->bitsPerSample, header.bitsPerSample);
        }

        if (! in.setPosition (contents + size + (size & 1)) || in.getPosition() != contents + size + (size & 1))
            break;
    }

    // A WAVE or AIFF file without its format: damaged.
    return found.value_or (PcmHeader());
}

} // namespace halvo
