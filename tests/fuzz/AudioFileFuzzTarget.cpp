// Feeds arbitrary bytes to the reader of dropped audio files, through the same call a drop on
// the editor makes, as a file of one format: HALVO_FUZZ_AUDIO_EXTENSION names it (".wav",
// ".aif", ".flac", ".ogg", ".mp3", ".m4a"; ".wav" when unset), and make fuzz runs the target
// once per format. A file must be read or refused: never a crash, a hang or a memory blow-up
// (the run's -timeout and -rss_limit_mb say how much), and what is read keeps its limits.

#include "FuzzSupport.h"

#include "capture/AudioFileImport.h"

#include <memory>

namespace
{
    namespace audioimport = halvo::AudioFileImport;

    juce::String extension()
    {
        const auto* chosen = std::getenv ("HALVO_FUZZ_AUDIO_EXTENSION");
        return chosen != nullptr && *chosen != 0 ? juce::String (chosen) : juce::String (".wav");
    }

    struct AudioFileFuzzHost
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        std::unique_ptr<juce::AudioFormatManager> formats = audioimport::createFormatManager();
        juce::File folder;
        juce::File input;

        AudioFileFuzzHost()
        {
            // Memory-backed when the system has it: every input is written as a file.
            const juce::File shm ("/dev/shm");
            const auto parent = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
            folder = parent.getNonexistentChildFile ("halvo-audio-fuzz", "", false);
            folder.createDirectory();
            input = folder.getChildFile ("dropped" + extension());
        }

        ~AudioFileFuzzHost() { folder.deleteRecursively(); }
    };

    AudioFileFuzzHost& fuzzHost()
    {
        static AudioFileFuzzHost instance;
        return instance;
    }

    /** A short chord in the format the run fuzzes, written by the framework's own writers. */
    bool writeSeed (juce::AudioFormat& format, const juce::File& file, int channels, double rate, int bits)
    {
        juce::AudioBuffer<float> sound (channels, (int) (rate * 0.05));
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < sound.getNumSamples(); ++i)
                sound.setSample (channel, i, 0.3f * (float) std::sin (0.05 * (channel + 2) * i));

        auto stream = std::make_unique<juce::FileOutputStream> (file);
        if (! stream->openedOk())
            return false;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, (unsigned int) channels, bits, {}, 5));
        if (writer == nullptr)
            return false;
        stream.release();
        return writer->writeFromAudioSampleBuffer (sound, 0, sound.getNumSamples());
    }

    void writeSeeds (const juce::File& seeds)
    {
        const auto ext = extension();
        int written = 0;
        const auto seed = [&] (juce::AudioFormat& format, int channels, double rate, int bits)
        {
            const auto file = seeds.getChildFile ("seed-" + juce::String (channels) + "ch-" + juce::String ((int) rate)
                                                  + "-" + juce::String (bits) + ext);
            if (writeSeed (format, file, channels, rate, bits))
                ++written;
            else
                file.deleteFile();
        };

        if (ext == ".wav")
        {
            juce::WavAudioFormat wav;
            seed (wav, 1, 8000.0, 8);
            seed (wav, 2, 44100.0, 16);
            seed (wav, 1, 48000.0, 24);
            seed (wav, 3, 22050.0, 32);
        }
        else if (ext == ".aif" || ext == ".aiff")
        {
            juce::AiffAudioFormat aiff;
            seed (aiff, 1, 8000.0, 8);
            seed (aiff, 2, 44100.0, 16);
            seed (aiff, 1, 48000.0, 24);
        }
        else if (ext == ".flac")
        {
            juce::FlacAudioFormat flac;
            seed (flac, 1, 44100.0, 16);
            seed (flac, 2, 48000.0, 24);
        }
        else if (ext == ".ogg")
        {
            juce::OggVorbisAudioFormat ogg;
            seed (ogg, 1, 44100.0, 16);
            seed (ogg, 2, 48000.0, 16);
        }

        // Formats the framework cannot write: the small encoded files the tests read.
        const juce::File data (HALVO_FUZZ_AUDIO_DATA_DIR);
        for (const auto& file : data.findChildFiles (juce::File::findFiles, false, "*" + ext))
            if (file.getSize() < 64 * 1024 && file.copyFileTo (seeds.getChildFile (file.getFileName())))
                ++written;

        if (written == 0)
            halvo::fuzz::fail ("no seed could be written for this format");
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const auto seeds = halvo::fuzz::seedFolder(); seeds != juce::File())
        writeSeeds (seeds);
    fuzzHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzHost();
    if (! h.input.replaceWithData (data, size))
        halvo::fuzz::fail ("could not write the input file");

    const auto result = audioimport::readDroppedAudio ({ h.input.getFullPathName() }, *h.formats);
    if (result.loaded())
    {
        if (result.mono.getNumChannels() != 1 || result.mono.getNumSamples() <= 0)
            halvo::fuzz::fail ("a loaded sound without exactly one channel of samples");
        if (! (result.sampleRate > 0.0 && result.sampleRate <= audioimport::maxSampleRate))
            halvo::fuzz::fail ("a loaded sound at an impossible rate");
        if (result.mono.getNumSamples() > (int) std::ceil (result.sampleRate * audioimport::maxSecondsRead))
            halvo::fuzz::fail ("more than the first ten seconds were read");
    }
    else if (result.errorMessage().isEmpty())
    {
        halvo::fuzz::fail ("a refused file without a message");
    }

    return 0;
}
