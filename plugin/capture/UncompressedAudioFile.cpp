/*
 * Reads the chunk layout of a WAV (RIFF or RF64) or AIFF/AIFF-C file and rebuilds a minimal stream
 * for a decoder. scan walks the chunks once and records the kind, the widest frame any format
 * chunk declares, the last whole format chunk and where the samples chunk's contents lie, clipped
 * to the stream's length. cleanStream then writes a fresh header, that format chunk and a samples
 * header into memory. SplicedInputStream serves those bytes followed by the samples stretch of a
 * second stream of the same file, so the decoder sees only these three parts.
 */
#include "capture/UncompressedAudioFile.h"

#include <algorithm>
#include <cstring>

namespace halvo
{

namespace
{
    // The chunk walk stops once it has gone this many bytes (1 MiB) past the stream position scan
    // started from.
    constexpr juce::int64 maxBytesSearched = 1 << 20;

    // A format chunk is a few dozen bytes; a larger one is not read.
    constexpr juce::int64 maxFormatChunkBytes = 4096;

    bool readTag (juce::InputStream& in, char (&tag)[4])
    {
        return in.read (tag, 4) == 4;
    }

    bool tagIs (const char (&tag)[4], const char* expected)
    {
        return std::memcmp (tag, expected, 4) == 0;
    }

    /** The frame a format chunk's contents declare. */
    UncompressedAudioFile::Frame frameOf (const juce::MemoryBlock& contents, UncompressedAudioFile::Kind kind)
    {
        // The block is not copied. Past its end JUCE's reads return zero, and the size checks
        // below then discard the frame.
        juce::MemoryInputStream in (contents, false);
        UncompressedAudioFile::Frame frame;

        if (kind == UncompressedAudioFile::Kind::aiff)
        {
            frame.numChannels = (juce::uint16) in.readShortBigEndian();
            in.readIntBigEndian();   // frames
            frame.bitsPerSample = (juce::uint16) in.readShortBigEndian();
            // COMM holds 2 bytes of channels, 4 of frames, 2 of sample size and a 10-byte sample
            // rate, 18 in all; anything shorter yields an empty frame, which scan counts as
            // damage.
            return contents.getSize() >= 18 ? frame : UncompressedAudioFile::Frame();   // AIFF-C adds its compression
        }

        in.readShort();   // format tag
        frame.numChannels = (juce::uint16) in.readShort();
        in.readInt();     // sample rate
        in.readInt();     // bytes per second
        in.readShort();   // block align
        frame.bitsPerSample = (juce::uint16) in.readShort();
        // The WAVE fmt fields up to the sample size take 16 bytes.
        return contents.getSize() >= 16 ? frame : UncompressedAudioFile::Frame();
    }

    /** A stream of some bytes held in memory followed by a stretch of another stream. */
    class SplicedInputStream final : public juce::InputStream
    {
    public:
        SplicedInputStream (juce::MemoryBlock headBytes, std::unique_ptr<juce::InputStream> source,
                            juce::int64 tailStart, juce::int64 tailLength)
            : head (std::move (headBytes)), tail (std::move (source)), start (tailStart), length (tailLength)
        {
        }

        juce::int64 getTotalLength() override { return (juce::int64) head.getSize() + length; }
        bool isExhausted() override { return position >= getTotalLength(); }
        juce::int64 getPosition() override { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            // Every position is accepted and clamped into [0, total length], so this never fails.
            position = std::clamp (newPosition, juce::int64 (0), getTotalLength());
            return true;
        }

        // Serves the head bytes first, then continues in the tail. With a 44-byte head, position
        // 40 and maxBytes 10, it copies 4 head bytes and then reads 6 from the source at start +
        // 0.
        int read (void* destination, int maxBytes) override
        {
            auto* out = static_cast<char*> (destination);
            int done = 0;
            const auto headSize = (juce::int64) head.getSize();

            if (position < headSize && maxBytes > 0)
            {
                const auto count = (int) std::min ((juce::int64) maxBytes, headSize - position);
                std::memcpy (out, static_cast<const char*> (head.getData()) + position, (size_t) count);
                position += count;
                done += count;
            }

            const auto wanted = std::min ((juce::int64) (maxBytes - done), getTotalLength() - position);
            // The tail is repositioned on each read, so a seek on this stream needs no seek on the
            // source until bytes are read.
            if (wanted > 0 && tail->setPosition (start + position - headSize))
            {
                const auto count = tail->read (out + done, (int) wanted);
                if (count > 0)
                {
                    position += count;
                    done += count;
                }
            }

            return done;
        }

    private:
        juce::MemoryBlock head;
        std::unique_ptr<juce::InputStream> tail;
        juce::int64 start, length;
        juce::int64 position = 0;
    };
} // namespace

std::optional<UncompressedAudioFile> UncompressedAudioFile::scan (juce::InputStream& in)
{
    const auto origin = in.getPosition();
    char outer[4], kindTag[4];
    if (! readTag (in, outer))
        return std::nullopt;
    // RIFF and RF64 store this size little-endian, FORM big-endian; either way it is skipped,
    // since only the stream's real length is used.
    in.readInt();   // the whole file's size, not trusted
    if (! readTag (in, kindTag))
        return std::nullopt;

    UncompressedAudioFile file;
    if ((tagIs (outer, "RIFF") || tagIs (outer, "RF64")) && tagIs (kindTag, "WAVE"))
        file.kind = Kind::wave;
    else if (tagIs (outer, "FORM") && (tagIs (kindTag, "AIFF") || tagIs (kindTag, "AIFC")))
    {
        // AIFF-C as the decoder reads it holds uncompressed samples too (or is refused by it).
        file.kind = Kind::aiff;
        file.aifc = tagIs (kindTag, "AIFC");
    }
    else
        return std::nullopt;

    const bool bigEndian = file.kind == Kind::aiff;
    const auto* formatTag = bigEndian ? "COMM" : "fmt ";
    const auto* samplesTag = bigEndian ? "SSND" : "data";
    const auto total = in.getTotalLength();
    bool formatFound = false, samplesFound = false, formatDamaged = false;
    char tag[4];

    while (in.getPosition() - origin < maxBytesSearched && readTag (in, tag))
    {
        // Read as unsigned 32 bits, so a size of all ones is 4294967295 rather than negative.
        const auto size = (juce::int64) (juce::uint32) (bigEndian ? in.readIntBigEndian() : in.readInt());
        const auto contents = in.getPosition();
        // The size read ran past the end of the stream.
        if (contents > total)
            break;

        if (tagIs (tag, formatTag))
        {
            // Every format chunk is judged: the decoder would act on each.
            juce::MemoryBlock chunk;
            // A chunk counts only if it is at most 4096 bytes, lies inside the stream and is read
            // completely; otherwise its frame stays empty and the file is marked damaged.
            const bool whole = size <= maxFormatChunkBytes && contents + size <= total
                                 && in.readIntoMemoryBlock (chunk, (ssize_t) size) == (size_t) size;
            const auto declared = whole ? frameOf (chunk, file.kind) : Frame();

            if (declared.numChannels <= 0 || declared.bitsPerSample <= 0)
                formatDamaged = true;

            // The widest frame across every format chunk is kept, so maxFrames never overstates
            // how many frames the samples hold.
            file.frame.numChannels = std::max (file.frame.numChannels, declared.numChannels);
            file.frame.bitsPerSample = std::max (file.frame.bitsPerSample, declared.bitsPerSample);
            if (whole)
                file.formatChunk.swapWith (chunk);
            formatFound = true;
        }
        else if (tagIs (tag, samplesTag) && ! samplesFound)
        {
            // RF64 keeps the true length elsewhere and writes all ones here; either way no more
            // than the file holds is used.
            file.samplesStart = contents;
            // Example: an RF64 data size of all ones with contents at 80 in a 1000-byte stream
            // gives a length of 920.
            file.samplesLength = std::min (size, total - contents);
            samplesFound = true;
        }

        // RIFF and IFF chunks are padded to an even length: a 7-byte chunk is followed by one pad
        // byte.
        const auto next = contents + size + (size & 1);
        if (next > total || ! in.setPosition (next))
            break;
    }

    file.usable = formatFound && samplesFound && ! formatDamaged;
    return file;
}

juce::int64 UncompressedAudioFile::maxFrames() const noexcept
{
    // With 2 channels of 24 bits a frame is 2 * 3 = 6 bytes, so 600 sample bytes hold 100 frames;
    // an empty frame gives 0 instead of a division by zero.
    return frame.bytes() > 0 ? samplesLength / frame.bytes() : 0;
}

// The given stream must hold the same file as the one scanned, since the samples are taken from
// the recorded offset within it.
std::unique_ptr<juce::InputStream> UncompressedAudioFile::cleanStream (std::unique_ptr<juce::InputStream> file) const
{
    const bool aiff = kind == Kind::aiff;
    const auto formatSize = (juce::int64) formatChunk.getSize();
    const auto formatPadding = formatSize & 1;
    // The size fields are written as 32-bit ints, so the samples are cut short enough that the
    // body size stays below the signed 32-bit limit.
    const auto samplesSize = std::min (samplesLength, juce::int64 (0x7ffffff0) - formatSize);
    // The outer size counts everything after the outer size field: the kind tag, the two chunk
    // headers of 8 bytes each and their contents. A 16-byte fmt chunk with 1000 sample bytes gives
    // 4 + 8 + 16 + 0 + 8 + 1000 = 1036.
    const auto bodySize = 4 + 8 + formatSize + formatPadding + 8 + samplesSize;

    juce::MemoryOutputStream head;
    const auto writeSize = [&head, aiff] (juce::int64 size)
    {
        if (aiff)
            head.writeIntBigEndian ((int) size);
        else
            head.writeInt ((int) size);
    };

    // An RF64 file is handed on with a plain RIFF header, which its clamped sizes fit.
    head.write (aiff ? "FORM" : "RIFF", 4);
    writeSize (bodySize);
    head.write (aiff ? (aifc ? "AIFC" : "AIFF") : "WAVE", 4);
    head.write (aiff ? "COMM" : "fmt ", 4);
    writeSize (formatSize);
    if (formatSize > 0)
        head.write (formatChunk.getData(), (size_t) formatSize);
    if (formatPadding != 0)
        head.writeByte (0);
    head.write (aiff ? "SSND" : "data", 4);
    writeSize (samplesSize);

    return std::make_unique<SplicedInputStream> (head.getMemoryBlock(), std::move (file), samplesStart, samplesSize);
}

} // namespace halvo
