/*
 * Drives an AudioProcessor block by block through a song and writes what it plays to a 24-bit WAV
 * or FLAC file. renderToFile checks the output folder and opens a writer on a hidden temporary
 * file. It then sets the processor's layout, non-real-time mode, rate and play-head. For each
 * block it gathers the events inside it, processes, measures the peak, writes, and asks the
 * callback whether to go on. ProcessorSession restores the processor on every return, and the
 * locals are declared so that their destructors run in the order the comments below rely on.
 */
#include "OfflineRenderer.h"

#include "TempoMapPlayHead.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace halvo
{

namespace
{
    constexpr int bitsPerSample = 24;
    constexpr int flacCompressionLevel = 5;   // FLAC's own default

    juce::int64 sampleOf (double seconds, double sampleRate)
    {
        // Rounds to the nearest sample and clamps negative times to sample 0: 1.5 s at 48000 Hz is
        // sample 72000.
        return (juce::int64) std::llround (std::max (0.0, seconds) * sampleRate);
    }

    std::unique_ptr<juce::AudioFormat> createFormat (AudioFileFormat format)
    {
        if (format == AudioFileFormat::flac)
            return std::make_unique<juce::FlacAudioFormat>();
        return std::make_unique<juce::WavAudioFormat>();
    }

    /** Undoes what the render set on the processor, however the render ends: the play-head
        points into the render's own stack frame. */
    struct ProcessorSession
    {
        explicit ProcessorSession (juce::AudioProcessor& p) : processor (p) {}

        ~ProcessorSession()
        {
            processor.setPlayHead (nullptr);
            if (prepared)
                processor.releaseResources();
            processor.setNonRealtime (false);
        }

        juce::AudioProcessor& processor;
        // Set only once prepareToPlay has run, so releaseResources is called only for a processor
        // this render prepared.
        bool prepared = false;
    };
} // namespace

OfflineRenderer::OfflineRenderer (juce::AudioProcessor& p, const RenderSettings& s)
    : processor (p), settings (s)
{
}

juce::int64 OfflineRenderer::lengthInSamples (const MidiFileSong& song, const RenderSettings& s)
{
    // Both parts are rounded separately: a 10 s song with a 2 s tail at 48000 Hz gives 480000 +
    // 96000 = 576000 samples.
    return sampleOf (song.getLengthSeconds(), s.sampleRate) + sampleOf (s.tailSeconds, s.sampleRate);
}

RenderResult OfflineRenderer::renderToFile (const MidiFileSong& song, const juce::File& output, const BlockCallback& afterEachBlock)
{
    const auto startedMs = juce::Time::getMillisecondCounterHiRes();

    RenderResult result;
    result.sampleRate = settings.sampleRate;

    // Returns a copy of the result with its sample count zeroed, so a failed render never reports
    // audio.
    const auto fail = [&result] (RenderResult::Status status, const juce::String& why)
    {
        result.status = status;
        result.error = why;
        result.numSamples = 0;
        return result;
    };

    if (output.isDirectory())
        return fail (RenderResult::Status::unwritable, "it is a folder");
    if (! output.getParentDirectory().isDirectory())
        return fail (RenderResult::Status::unwritable, "the folder " + output.getParentDirectory().getFullPathName() + " does not exist");

    // Declared before the writer, so the writer closes the file before the temporary file's
    // destructor deletes whatever was not renamed.
    const juce::TemporaryFile temporary (output, juce::TemporaryFile::useHiddenFile);

    auto stream = temporary.getFile().createOutputStream();
    if (stream == nullptr || ! stream->openedOk())
        return fail (RenderResult::Status::unwritable,
                     "cannot create a file in " + output.getParentDirectory().getFullPathName()
                         + (stream != nullptr ? " (" + stream->getStatus().getErrorMessage() + ")" : juce::String()));

    // A plain pointer outlives the ownership handover below, so the stream status can still be
    // checked after each write and after the flush.
    auto* fileStream = stream.get();
    const auto format = createFormat (settings.format);
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (fileStream, settings.sampleRate, (unsigned int) settings.numChannels, bitsPerSample, {},
                                 settings.format == AudioFileFormat::flac ? flacCompressionLevel : 0));
    if (writer == nullptr)
    {
        // The unique_ptr still holds the stream here, so this closes it before the temporary file
        // is removed on return.
        stream.reset();
        return fail (RenderResult::Status::unwritable,
                     format->getFormatName() + " cannot hold " + juce::String (settings.numChannels) + " channels at "
                         + juce::String (settings.sampleRate) + " Hz");
    }
    stream.release();   // the writer owns it now

    // Before the session, which detaches it from the processor on the way out.
    TempoMapPlayHead playHead (song.getTempoMap(), settings.sampleRate);
    ProcessorSession session (processor);

    // Output bus 0 gets the requested channel set and every input bus is disabled; a processor
    // with no output bus, or one that turns the layout down, ends the render as refused.
    auto layout = processor.getBusesLayout();
    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = settings.numChannels == 1 ? juce::AudioChannelSet::mono()
                                                                       : juce::AudioChannelSet::stereo();
    for (auto& input : layout.inputBuses)
        input = juce::AudioChannelSet::disabled();
    if (layout.outputBuses.isEmpty() || ! processor.setBusesLayout (layout))
        return fail (RenderResult::Status::refused,
                     "the synthesizer does not play " + juce::String (settings.numChannels) + " channel(s)");

    // The order a host follows: non-real-time first, then rate and block size, then prepare; the
    // play-head is attached last, once the processor is ready.
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (settings.sampleRate, settings.blockSize);
    processor.prepareToPlay (settings.sampleRate, settings.blockSize);
    session.prepared = true;
    processor.setPlayHead (&playHead);

    const auto totalSamples = lengthInSamples (song, settings);
    const auto& events = song.getEvents();
    // Kept across blocks: the events are sorted by time, so one forward pass hands each event to
    // at most one block.
    size_t nextEvent = 0;

    // processBlock expects a buffer as wide as the larger of the input and output channel counts,
    // even with the inputs disabled.
    juce::AudioBuffer<float> buffer (std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                                     settings.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (juce::int64 blockStart = 0; blockStart < totalSamples; blockStart += settings.blockSize)
    {
        // Every block is full except possibly the last: 1000 samples at 512 per block give blocks
        // of 512 and 488.
        const int numSamples = (int) std::min<juce::int64> (settings.blockSize, totalSamples - blockStart);
        const auto blockEnd = blockStart + numSamples;

        midi.clear();
        // Adds every pending event before blockEnd at its offset in the block: an event at 0.5 s
        // at 48000 Hz is sample 24000, which falls in the block starting at 23552, at offset 448.
        for (; nextEvent < events.size(); ++nextEvent)
        {
            const auto eventSample = sampleOf (events[nextEvent].seconds, settings.sampleRate);
            if (eventSample >= blockEnd)
                break;
            midi.addEvent (events[nextEvent].message, (int) (eventSample - blockStart));
        }

        playHead.setPosition (blockStart);
        // Shrinks the last block without reallocating; clearing gives each block silence to start
        // from rather than the previous block's audio.
        buffer.setSize (buffer.getNumChannels(), numSamples, false, false, true);
        buffer.clear();
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < settings.numChannels; ++channel)
            result.peak = std::max (result.peak, buffer.getMagnitude (channel, 0, numSamples));

        // A write error can be recorded on the stream, so the stream's status is checked as well
        // as the writer's result.
        if (! writer->writeFromAudioSampleBuffer (buffer, 0, numSamples) || ! fileStream->getStatus().wasOk())
            return fail (RenderResult::Status::unwritable, "writing failed (" + fileStream->getStatus().getErrorMessage() + ")");

        result.numSamples = blockEnd;
        if (afterEachBlock && ! afterEachBlock (blockEnd, totalSamples))
            return fail (RenderResult::Status::cancelled, "stopped before the end");
    }

    // The WAV writer completes its header on flush; the FLAC writer finishes in its destructor.
    writer->flush();
    if (! fileStream->getStatus().wasOk())
        return fail (RenderResult::Status::unwritable, "writing failed (" + fileStream->getStatus().getErrorMessage() + ")");
    // Destroying the writer closes the stream, so the file is complete before it takes the
    // output's name.
    writer.reset();

    if (! temporary.getFile().existsAsFile() || ! temporary.overwriteTargetFileWithTemporary())
        return fail (RenderResult::Status::unwritable, "the finished file could not take the name " + output.getFileName());

    result.wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startedMs) / 1000.0;
    return result;
}

} // namespace halvo
