#include "capture/FfmpegAudioFormat.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace halvo
{

namespace
{
    /** Each container with its name, its file extension and its FFmpeg demuxer (acceptsCodec
        says which codecs it is read for). */
    struct ContainerInfo
    {
        const char* formatName;
        const char* extensions;
        const char* demuxer;
    };

    ContainerInfo infoFor (FfmpegAudioFormat::Container container)
    {
        if (container == FfmpegAudioFormat::Container::mp3)
            return { "MP3 file", ".mp3", "mp3" };
        return { "M4A file", ".m4a", "mp4" };
    }

    bool acceptsCodec (FfmpegAudioFormat::Container container, AVCodecID codecId)
    {
        if (container == FfmpegAudioFormat::Container::mp3)
            return codecId == AV_CODEC_ID_MP3;
        return codecId == AV_CODEC_ID_AAC || codecId == AV_CODEC_ID_ALAC;
    }
    constexpr int ioBufferBytes = 32768;

    // Limits on what the first decoded frame may claim. Higher values come only from damaged
    // or hostile files, and would make the memory a reader needs unbounded.
    constexpr int maxChannels = 64;
    constexpr int maxSampleRate = 768000;

    /** AAC encoders pad the last frame; the container's duration says where the music ends.
        The duration is trusted only to cut this much, so a wrong header cannot hide audio. */
    constexpr juce::int64 maxTrailingPadding = 8192;

    //==============================================================================
    /** FFmpeg's view of a juce::InputStream. Positions count from where the stream stood when
        the reader was made, so a container embedded part-way into a stream reads from its own
        start. */
    struct StreamSource
    {
        juce::InputStream& stream;
        juce::int64 origin;

        static int read (void* opaque, uint8_t* buffer, int size)
        {
            auto& source = *static_cast<StreamSource*> (opaque);
            const auto bytesRead = source.stream.read (buffer, size);
            return bytesRead > 0 ? bytesRead : AVERROR_EOF;
        }

        static int64_t seek (void* opaque, int64_t offset, int whence)
        {
            auto& source = *static_cast<StreamSource*> (opaque);
            const auto total = source.stream.getTotalLength();
            const int64_t size = total >= source.origin ? total - source.origin : -1;

            whence &= ~AVSEEK_FORCE;

            if (whence == AVSEEK_SIZE)
                return size >= 0 ? size : AVERROR (ENOSYS);

            int64_t base = 0;

            switch (whence)
            {
                case SEEK_SET: base = 0; break;
                case SEEK_CUR: base = source.stream.getPosition() - source.origin; break;
                case SEEK_END:
                    if (size < 0)
                        return AVERROR (ENOSYS);
                    base = size;
                    break;
                default:
                    return AVERROR (EINVAL);
            }

            // Offsets come from the file's own atom sizes, so they can be anything.
            int64_t target = 0, absolute = 0;

            if (__builtin_add_overflow (base, offset, &target) || target < 0
                || __builtin_add_overflow (source.origin, target, &absolute))
                return AVERROR (EINVAL);

            if (! source.stream.setPosition (absolute))
                return AVERROR (EIO);

            return target;
        }
    };

    //==============================================================================
    /** One pass through the audio stream of an MP4 container: demuxing, decoding and the
        conversion to planar float. The first decoded frame fixes the channel count and rate of
        the output; later frames that differ are converted to it. */
    class Decoder
    {
    public:
        Decoder (juce::InputStream& stream, juce::int64 origin, FfmpegAudioFormat::Container containerToRead)
            : source { stream, origin },
              container (containerToRead)
        {
            opened = stream.setPosition (origin) && open();
        }

        ~Decoder()
        {
            swr_free (&resampler);
            av_frame_free (&frame);
            av_packet_free (&packet);
            avcodec_free_context (&codec);
            avformat_close_input (&format);

            if (io != nullptr)
            {
                av_freep (&io->buffer);
                avio_context_free (&io);
            }
        }

        bool isOpen() const noexcept            { return opened; }

        /** The first frame claimed a format no reader should accept. */
        bool hasFailed() const noexcept         { return failed; }

        /** Both 0 until decodeNext() has given audio. */
        int getNumChannels() const noexcept     { return outChannels; }
        int getSampleRate() const noexcept      { return outRate; }

        int getDeclaredSampleRate() const noexcept { return declaredRate; }

        /** The container's duration in frames at the given rate, or -1 when it has none. */
        juce::int64 getDeclaredLength (int rate) const noexcept
        {
            if (declaredDuration == AV_NOPTS_VALUE || declaredDuration <= 0
                || timeBase.num <= 0 || timeBase.den <= 0 || rate <= 0)
                return -1;

            return av_rescale_q (declaredDuration, timeBase, AVRational { 1, rate });
        }

        /** Decodes the next stretch of audio into the block and gives its length in frames;
            0 once the stream has ended (or cannot go on). */
        int decodeNext()
        {
            if (! opened || finished)
                return 0;

            for (;;)
            {
                const auto received = avcodec_receive_frame (codec, frame);

                if (received == 0)
                {
                    const auto frames = convert (*frame);
                    av_frame_unref (frame);

                    if (failed)
                    {
                        finished = true;
                        return 0;
                    }

                    if (frames > 0)
                        return frames;

                    continue;
                }

                // The decoder has ended, or has broken down; either way nothing more comes.
                if (received != AVERROR (EAGAIN) || inputEnded)
                {
                    finished = true;
                    return drainResampler();
                }

                // Any read error ends the input: a truncated or damaged file gives what it
                // had up to there.
                if (av_read_frame (format, packet) < 0)
                {
                    inputEnded = true;
                    avcodec_send_packet (codec, nullptr);
                    continue;
                }

                // A damaged packet is refused by the decoder and dropped; the next may be fine.
                if (packet->stream_index == streamIndex)
                    avcodec_send_packet (codec, packet);

                av_packet_unref (packet);
            }
        }

        const float* getBlockChannel (int channel) const { return block.getReadPointer (channel); }

    private:
        bool open()
        {
            auto* ioBuffer = static_cast<unsigned char*> (av_malloc (ioBufferBytes));

            if (ioBuffer == nullptr)
                return false;

            io = avio_alloc_context (ioBuffer, ioBufferBytes, 0, &source,
                                     &StreamSource::read, nullptr, &StreamSource::seek);

            if (io == nullptr)
            {
                av_free (ioBuffer);
                return false;
            }

            format = avformat_alloc_context();

            if (format == nullptr)
                return false;

            format->pb = io;
            format->flags |= AVFMT_FLAG_CUSTOM_IO;

            // Only the container's own demuxer: letting FFmpeg guess would have it read
            // whatever else a stream happens to hold.
            if (avformat_open_input (&format, "", av_find_input_format (infoFor (container).demuxer), nullptr) < 0)
                return false;  // the context has been freed and reset by FFmpeg

            // An MP3 stream says what it is only in its frames, which the demuxer reads here.
            if (container == FfmpegAudioFormat::Container::mp3 && avformat_find_stream_info (format, nullptr) < 0)
                return false;

            streamIndex = av_find_best_stream (format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);

            if (streamIndex < 0)
                return false;

            for (unsigned int i = 0; i < format->nb_streams; ++i)
                if ((int) i != streamIndex)
                    format->streams[i]->discard = AVDISCARD_ALL;

            const auto* stream = format->streams[streamIndex];
            const auto codecId = stream->codecpar->codec_id;

            if (! acceptsCodec (container, codecId))
                return false;

            const auto* decoderCodec = avcodec_find_decoder (codecId);

            if (decoderCodec == nullptr)
                return false;

            codec = avcodec_alloc_context3 (decoderCodec);

            if (codec == nullptr || avcodec_parameters_to_context (codec, stream->codecpar) < 0)
                return false;

            codec->pkt_timebase = stream->time_base;

            if (avcodec_open2 (codec, decoderCodec, nullptr) < 0)
                return false;

            packet = av_packet_alloc();
            frame = av_frame_alloc();

            declaredDuration = stream->duration;
            timeBase = stream->time_base;
            declaredRate = stream->codecpar->sample_rate;

            return packet != nullptr && frame != nullptr;
        }

        /** Converts one decoded frame into the block; gives the frames written. */
        int convert (const AVFrame& decoded)
        {
            const auto channels = decoded.ch_layout.nb_channels;

            // Frames beyond the limits are skipped; the first one decides the output, and one
            // beyond the limits there makes the whole file unusable.
            const auto usable = decoded.nb_samples > 0 && channels > 0 && channels <= maxChannels
                                  && decoded.sample_rate > 0 && decoded.sample_rate <= maxSampleRate;

            if (outChannels == 0)
            {
                if (! usable)
                {
                    failed = decoded.nb_samples > 0;
                    return 0;
                }

                outChannels = channels;
                outRate = decoded.sample_rate;
            }

            if (! usable)
                return 0;

            if ((resampler == nullptr || channels != inChannels || decoded.format != inFormat
                 || decoded.sample_rate != inRate)
                && ! makeResampler (channels, decoded.format, decoded.sample_rate))
                return 0;

            const auto capacity = swr_get_out_samples (resampler, decoded.nb_samples);

            if (capacity <= 0)
                return 0;

            ensureBlockCapacity (capacity);

            const auto written = swr_convert (resampler, blockPointers(), capacity,
                                              const_cast<const uint8_t**> (decoded.extended_data),
                                              decoded.nb_samples);
            return std::max (0, written);
        }

        /** Channel identities do not matter here, only their count, so both sides use FFmpeg's
            default layout for their count: equal counts convert the sample format alone, and a
            frame that changes its count mid-stream is remixed to the first one's. */
        bool makeResampler (int channels, int sampleFormat, int sampleRate)
        {
            swr_free (&resampler);

            AVChannelLayout inLayout {}, outLayout {};
            av_channel_layout_default (&inLayout, channels);
            av_channel_layout_default (&outLayout, outChannels);

            const auto made = swr_alloc_set_opts2 (&resampler, &outLayout, AV_SAMPLE_FMT_FLTP, outRate,
                                                   &inLayout, (AVSampleFormat) sampleFormat, sampleRate,
                                                   0, nullptr) >= 0
                              && swr_init (resampler) >= 0;

            av_channel_layout_uninit (&inLayout);
            av_channel_layout_uninit (&outLayout);

            if (! made)
            {
                swr_free (&resampler);
                return false;
            }

            inChannels = channels;
            inFormat = sampleFormat;
            inRate = sampleRate;
            return true;
        }

        /** What a resampler still holds when the input ends (only after a rate change). */
        int drainResampler()
        {
            if (resampler == nullptr)
                return 0;

            const auto capacity = swr_get_out_samples (resampler, 0);

            if (capacity <= 0)
                return 0;

            ensureBlockCapacity (capacity);
            return std::max (0, swr_convert (resampler, blockPointers(), capacity, nullptr, 0));
        }

        void ensureBlockCapacity (int frames)
        {
            if (block.getNumChannels() != outChannels || block.getNumSamples() < frames)
                block.setSize (outChannels, std::max (frames, block.getNumSamples()), false, false, true);
        }

        uint8_t** blockPointers()
        {
            return reinterpret_cast<uint8_t**> (const_cast<float**> (block.getArrayOfWritePointers()));
        }

        StreamSource source;
        AVIOContext* io = nullptr;
        AVFormatContext* format = nullptr;
        AVCodecContext* codec = nullptr;
        SwrContext* resampler = nullptr;
        AVPacket* packet = nullptr;
        AVFrame* frame = nullptr;
        int streamIndex = -1;

        int64_t declaredDuration = AV_NOPTS_VALUE;
        AVRational timeBase { 0, 1 };
        int declaredRate = 0;

        int outChannels = 0, outRate = 0;
        int inChannels = 0, inFormat = -1, inRate = 0;
        juce::AudioBuffer<float> block;

        bool opened = false, failed = false, inputEnded = false, finished = false;
        FfmpegAudioFormat::Container container;
    };

    //==============================================================================
    class FfmpegReader final : public juce::AudioFormatReader
    {
    public:
        FfmpegReader (juce::InputStream* stream, FfmpegAudioFormat::Container containerToRead,
                      juce::int64 maxCachedSamplesToUse, double maxSecondsScannedToUse)
            : juce::AudioFormatReader (stream, infoFor (containerToRead).formatName),
              origin (stream->getPosition()),
              container (containerToRead),
              maxSecondsScanned (maxSecondsScannedToUse),
              maxCachedSamples (std::max (juce::int64 (0), maxCachedSamplesToUse))
        {
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        /** Leaves the stream to the caller when the reader turns out to be unusable. */
        void releaseStream() noexcept { input = nullptr; }

        /** Decodes the whole stream once: counts its frames and keeps the first of them.
            False when the stream is not M4A audio this reader can decode. */
        bool scan()
        {
            Decoder pass (*input, origin, container);

            if (! pass.isOpen())
                return false;

            juce::int64 total = 0, maxFrames = 0, cacheFrames = 0, scanLimit = 0;

            while (const auto frames = pass.decodeNext())
            {
                if (total == 0)
                {
                    numChannels = (unsigned int) pass.getNumChannels();
                    sampleRate = pass.getSampleRate();
                    maxFrames = (juce::int64) (sampleRate * FfmpegAudioFormat::maxDurationSeconds);
                    scanLimit = (juce::int64) std::ceil (sampleRate * std::max (0.0, maxSecondsScanned));
                    cacheFrames = maxCachedSamples / (juce::int64) numChannels;
                    cache.resize (numChannels);
                }

                const auto keep = (int) std::clamp (cacheFrames - total, juce::int64 (0), (juce::int64) frames);

                for (unsigned int channel = 0; channel < numChannels; ++channel)
                {
                    const auto* samples = pass.getBlockChannel ((int) channel);
                    cache[channel].insert (cache[channel].end(), samples, samples + keep);
                }

                total += frames;

                // A reader for the start of a file goes no further than that start.
                if (total >= scanLimit)
                    break;

                if (total > maxFrames)
                    return false;
            }

            if (pass.hasFailed())
                return false;

            if (total == 0)
            {
                // A container without decodable audio: an empty reader, which callers report
                // as an empty file rather than an unreadable one.
                numChannels = 1;
                sampleRate = pass.getDeclaredSampleRate();
                lengthInSamples = 0;
                return true;
            }

            const auto declared = pass.getDeclaredLength ((int) sampleRate);

            if (declared > 0 && declared < total && total - declared <= maxTrailingPadding)
                total = declared;

            lengthInSamples = total;
            cachedFrames = std::min (total, cacheFrames);

            for (auto& channel : cache)
            {
                channel.resize ((size_t) cachedFrames);
                channel.shrink_to_fit();
            }

            return true;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64 startSampleInFile, int numSamples) override
        {
            clearSamplesBeyondAvailableLength (destChannels, numDestChannels, startOffsetInDestBuffer,
                                               startSampleInFile, numSamples, lengthInSamples);

            if (numSamples <= 0)
                return true;

            int done = 0;

            if (startSampleInFile < cachedFrames)
            {
                done = (int) std::min ((juce::int64) numSamples, cachedFrames - startSampleInFile);

                copyToDestination (destChannels, numDestChannels, startOffsetInDestBuffer, done,
                                   [&] (int channel) { return cache[(size_t) channel].data() + startSampleInFile; });
            }

            if (done == numSamples)
                return true;

            return readByDecoding (destChannels, numDestChannels, startOffsetInDestBuffer + done,
                                   startSampleInFile + done, numSamples - done);
        }

    private:
        template <typename SourceForChannel>
        void copyToDestination (int* const* destChannels, int numDestChannels, int destOffset,
                                int count, SourceForChannel&& sourceForChannel)
        {
            for (int channel = 0; channel < numDestChannels; ++channel)
            {
                auto* dest = reinterpret_cast<float*> (destChannels[channel]);

                if (dest == nullptr)
                    continue;

                if (channel < (int) numChannels)
                    std::memcpy (dest + destOffset, sourceForChannel (channel), (size_t) count * sizeof (float));
                else
                    std::fill_n (dest + destOffset, count, 0.0f);
            }
        }

        /** Audio past the cache comes from a second decoder, which moves forward block by
            block and starts again from the top for a read behind it. */
        bool readByDecoding (int* const* destChannels, int numDestChannels, int destOffset,
                             juce::int64 position, int numSamples)
        {
            if (decoder == nullptr || position < blockStart)
            {
                decoder.reset();
                decoder = std::make_unique<Decoder> (*input, origin, container);
                blockStart = 0;
                blockFrames = 0;
            }

            while (numSamples > 0)
            {
                if (position < blockStart + blockFrames)
                {
                    const auto offset = (int) (position - blockStart);
                    const auto count = std::min (numSamples, blockFrames - offset);

                    copyToDestination (destChannels, numDestChannels, destOffset, count,
                                       [&] (int channel) { return decoder->getBlockChannel (channel) + offset; });

                    position += count;
                    destOffset += count;
                    numSamples -= count;
                    continue;
                }

                blockStart += blockFrames;
                blockFrames = decoder->decodeNext();

                // The stream no longer decodes as it did when the reader was made (it was
                // changed, or cannot be repositioned): the rest of the read stays silent.
                if (blockFrames == 0 || decoder->getNumChannels() != (int) numChannels)
                {
                    for (int channel = 0; channel < numDestChannels; ++channel)
                        if (destChannels[channel] != nullptr)
                            std::fill_n (reinterpret_cast<float*> (destChannels[channel]) + destOffset, numSamples, 0.0f);

                    decoder.reset();
                    return false;
                }
            }

            return true;
        }

        const juce::int64 origin;
        const FfmpegAudioFormat::Container container;
        const double maxSecondsScanned;
        const juce::int64 maxCachedSamples;

        std::vector<std::vector<float>> cache;
        juce::int64 cachedFrames = 0;

        std::unique_ptr<Decoder> decoder;
        juce::int64 blockStart = 0;
        int blockFrames = 0;
    };
} // namespace

//==============================================================================
FfmpegAudioFormat::FfmpegAudioFormat (juce::int64 maxCachedSamplesToUse, Container containerToRead, double maxSecondsScannedToUse)
    : juce::AudioFormat (infoFor (containerToRead).formatName, infoFor (containerToRead).extensions),
      container (containerToRead),
      maxCachedSamples (maxCachedSamplesToUse),
      maxSecondsScanned (maxSecondsScannedToUse)
{
    // A damaged file is answered by a refusal, not by lines on the terminal: FFmpeg's own
    // messages about it go nowhere.
    static const bool quiet = [] { av_log_set_level (AV_LOG_QUIET); return true; }();
    (void) quiet;
}

FfmpegAudioFormat::~FfmpegAudioFormat() = default;

juce::Array<int> FfmpegAudioFormat::getPossibleSampleRates() { return {}; }
juce::Array<int> FfmpegAudioFormat::getPossibleBitDepths()   { return {}; }
bool FfmpegAudioFormat::canDoStereo()                          { return true; }
bool FfmpegAudioFormat::canDoMono()                            { return true; }
bool FfmpegAudioFormat::isCompressed()                         { return true; }

juce::AudioFormatReader* FfmpegAudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto reader = std::make_unique<FfmpegReader> (sourceStream, container, maxCachedSamples, maxSecondsScanned);

    if (reader->scan())
        return reader.release();

    if (! deleteStreamIfOpeningFails)
        reader->releaseStream();

    return nullptr;
}

juce::AudioFormatWriter* FfmpegAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                             const juce::StringPairArray&, int)
{
    return nullptr;
}

} // namespace halvo
