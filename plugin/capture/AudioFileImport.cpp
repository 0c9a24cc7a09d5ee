#include "capture/AudioFileImport.h"

#include "capture/FfmpegAudioFormat.h"
#include "capture/UncompressedAudioFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace halvo::AudioFileImport
{

namespace
{
    constexpr const char* supportedExtensions[] = { ".wav", ".aif", ".aiff", ".flac", ".mp3", ".ogg", ".m4a" };

    /** Channels are read this many samples at a time (split across the channels), so a header
        claiming thousands of channels costs no more memory than a stereo file. */
    constexpr int floatsPerBlock = 65536;

    bool isRegularFile (const juce::File& file)
    {
        // A pipe or device named like a sound file would block or never end when read.
        const auto utf8 = file.getFullPathName().toStdString();
        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::path (std::u8string (utf8.begin(), utf8.end())), error);
    }

    juce::File fileForPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path)
                                                 : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    Result failure (Status status, const juce::File& file = {})
    {
        Result result;
        result.status = status;
        result.file = file;
        return result;
    }
} // namespace

juce::String Result::errorMessage() const
{
    switch (status)
    {
        case Status::notAudioFile: return notAudioFileMessage;
        case Status::unreadable:   return unreadableMessage;
        case Status::empty:        return emptyMessage;
        case Status::loaded:       break;
    }

    return {};
}

bool isSupportedAudioFile (const juce::String& path)
{
    // Only the name matters here, so the path is not required to be absolute.
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();

    return std::any_of (std::begin (supportedExtensions), std::end (supportedExtensions),
                        [&] (const char* supported) { return extension == supported; });
}

bool isSupportedAudioFile (const juce::File& file)
{
    return isSupportedAudioFile (file.getFullPathName());
}

void registerFormats (juce::AudioFormatManager& manager)
{
    // The framework's readers for the uncompressed formats, FLAC and Ogg Vorbis; FFmpeg for
    // M4A and MP3 (the framework's MP3 decoder reads out of bounds on damaged frames). Only
    // the start of a file is used, so the FFmpeg readers decode no further than that.
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
    manager.registerFormat (new juce::OggVorbisAudioFormat(), false);

    constexpr double secondsScanned = maxSecondsRead + 1.0;
    manager.registerFormat (new FfmpegAudioFormat (FfmpegAudioFormat::defaultMaxCachedSamples,
                                                   FfmpegAudioFormat::Container::m4a, secondsScanned), false);
    manager.registerFormat (new FfmpegAudioFormat (FfmpegAudioFormat::defaultMaxCachedSamples,
                                                   FfmpegAudioFormat::Container::mp3, secondsScanned), false);
}

std::unique_ptr<juce::AudioFormatManager> createFormatManager()
{
    auto manager = std::make_unique<juce::AudioFormatManager>();
    registerFormats (*manager);
    return manager;
}

Result readMono (juce::AudioFormatReader& reader, juce::int64 maxFrames)
{
    const auto sampleRate = reader.sampleRate;
    const auto numChannels = (int) reader.numChannels;

    // A frame no recording has is refused before anything else is believed of the header.
    if (numChannels > maxChannels || reader.bitsPerSample == 0 || reader.bitsPerSample > (unsigned int) maxBitsPerSample)
        return failure (Status::unreadable);

    // "not above 0" also catches a NaN rate.
    if (reader.lengthInSamples <= 0 || numChannels <= 0 || ! (sampleRate > 0.0))
        return failure (Status::empty);

    if (sampleRate > maxSampleRate)
        return failure (Status::unreadable);

    const auto limit = std::min ((juce::int64) (sampleRate * maxSecondsRead), maxFrames);
    const auto numSamples = (int) std::min (reader.lengthInSamples, limit);

    if (numSamples <= 0)
        return failure (Status::empty);

    Result result;
    result.status = Status::loaded;
    result.sampleRate = sampleRate;
    result.mono.setSize (1, numSamples);
    result.mono.clear();

    const int blockSize = std::max (1, floatsPerBlock / numChannels);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    auto* mono = result.mono.getWritePointer (0);
    const auto scale = 1.0f / (float) numChannels;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int count = std::min (blockSize, numSamples - start);

        // A reader that fails part-way has zeroed what it could not read; the rest is kept.
        block.clear();
        reader.read (block.getArrayOfWritePointers(), numChannels, start, count);

        for (int channel = 0; channel < numChannels; ++channel)
            juce::FloatVectorOperations::add (mono + start, block.getReadPointer (channel), count);
    }

    juce::FloatVectorOperations::multiply (mono, scale, numSamples);
    return result;
}

namespace
{
    Result readUncompressed (const UncompressedAudioFile& uncompressed, std::unique_ptr<juce::InputStream> stream,
                             const juce::File& file)
    {
        // As with every format, the name says what the file must be.
        const auto extension = file.getFileExtension().toLowerCase();
        const bool named = uncompressed.getKind() == UncompressedAudioFile::Kind::wave ? extension == ".wav"
                                                                                      : (extension == ".aif" || extension == ".aiff");

        const auto& frame = uncompressed.getFrame();
        if (! named || ! uncompressed.isUsable() || frame.numChannels > maxChannels || frame.bitsPerSample > maxBitsPerSample)
            return failure (Status::unreadable, file);

        std::unique_ptr<juce::AudioFormat> format;
        if (uncompressed.getKind() == UncompressedAudioFile::Kind::wave)
            format = std::make_unique<juce::WavAudioFormat>();
        else
            format = std::make_unique<juce::AiffAudioFormat>();

        std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (uncompressed.cleanStream (std::move (stream)).release(), true));
        if (reader == nullptr)
            return failure (Status::unreadable, file);

        auto result = readMono (*reader, uncompressed.maxFrames());
        result.file = file;
        return result;
    }
} // namespace

Result readDroppedAudio (const juce::StringArray& paths, juce::AudioFormatManager& formats)
{
    const auto chosen = std::find_if (paths.begin(), paths.end(),
                                      [] (const juce::String& path) { return isSupportedAudioFile (path); });

    if (chosen == paths.end())
        return failure (Status::notAudioFile);

    const auto file = fileForPath (*chosen);

    if (! isRegularFile (file))
        return failure (Status::unreadable, file);

    // An uncompressed WAV or AIFF file is judged by its own chunks first, and its decoder sees
    // nothing but its format and its samples.
    if (auto stream = file.createInputStream())
        if (const auto uncompressed = UncompressedAudioFile::scan (*stream))
            return readUncompressed (*uncompressed, std::move (stream), file);

    // Formats are tried in their registration order. Each one that claims the extension gets a
    // fresh stream; one that cannot open it or that refuses its contents passes to the next.
    std::unique_ptr<juce::AudioFormatReader> reader;

    for (int i = 0; i < formats.getNumKnownFormats() && reader == nullptr; ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (! format->canHandleFile (file))
            continue;

        auto stream = file.createInputStream();

        if (stream == nullptr)
            continue;

        reader.reset (format->createReaderFor (stream.release(), true));
    }

    if (reader == nullptr)
        return failure (Status::unreadable, file);

    auto result = readMono (*reader);
    result.file = file;
    return result;
}

Result readDroppedAudio (const juce::StringArray& paths)
{
    const auto formats = createFormatManager();
    return readDroppedAudio (paths, *formats);
}

} // namespace halvo::AudioFileImport
