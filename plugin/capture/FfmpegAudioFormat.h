#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace halvo
{

/** Reads AAC and ALAC audio in MP4 containers (".m4a"), or MP3 audio (".mp3"), through the
    FFmpeg libraries: JUCE has no reader of its own for the first outside Apple's platforms,
    and its own MP3 decoder reads past its arrays on damaged frames (a fuzzer found it), where
    FFmpeg's decoders are fuzzed continuously upstream. Reading only: createWriterFor always
    gives nullptr.

    A reader decodes the whole file once when it is created. That pass counts the frames the
    decoder really gives, so lengthInSamples is right even where the container's header is not
    (it is only trusted to cut the encoder's padding of a few thousand samples off the end),
    and the first maxCachedSamples samples (all channels together) are kept in memory as 32-bit
    float. Reads beyond the kept part decode again from the start of the stream, so they cost
    time but never unbounded memory. A file that decodes to more than maxDurationSeconds, or
    whose stream is not of the container's codecs, is refused. A reader for the start of a file
    only (maxSecondsScanned) stops its pass there and takes that as the file's length.

    The reader needs a stream that can be repositioned (files and memory streams can). */
class FfmpegAudioFormat : public juce::AudioFormat
{
public:
    static constexpr juce::int64 defaultMaxCachedSamples = juce::int64 (1) << 24;  // 64 MB of floats
    static constexpr double maxDurationSeconds = 3600.0;

    enum class Container
    {
        m4a,   // MP4 with AAC or ALAC
        mp3
    };

    explicit FfmpegAudioFormat (juce::int64 maxCachedSamples = defaultMaxCachedSamples,
                                Container container = Container::m4a,
                                double maxSecondsScanned = maxDurationSeconds);
    ~FfmpegAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override;
    bool canDoMono() override;
    bool isCompressed() override;

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream* streamToWriteTo,
                                              double sampleRateToUse,
                                              unsigned int numberOfChannels,
                                              int bitsPerSample,
                                              const juce::StringPairArray& metadataValues,
                                              int qualityOptionIndex) override;

    using juce::AudioFormat::createWriterFor;

private:
    Container container;
    juce::int64 maxCachedSamples;
    double maxSecondsScanned;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FfmpegAudioFormat)
};

} // namespace halvo
