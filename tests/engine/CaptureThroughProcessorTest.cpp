#include "capture/AudioFileImport.h"
#include "capture/CaptureAnalysis.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    constexpr double processorRate = 48000.0;
    constexpr int blockSize = 512;

    /** A two-second 220 Hz tone written as a WAV file at a rate other than the processor's. */
    juce::File writeToneFile (const juce::File& folder)
    {
        constexpr double fileRate = 44100.0;
        juce::AudioBuffer<float> tone (2, (int) (2 * fileRate));
        for (int i = 0; i < tone.getNumSamples(); ++i)
        {
            const auto phase = 2.0 * juce::MathConstants<double>::pi * 220.0 * i / fileRate;
            const auto sample = (float) (0.5 * std::sin (phase) + 0.15 * std::sin (2.0 * phase));
            tone.setSample (0, i, sample);
            tone.setSample (1, i, sample);
        }

        const auto file = folder.getChildFile ("tone.wav");
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(),
                                                                              fileRate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
        return file;
    }

    /** Plays one held note with only the captured source sounding and returns one second of it
        after the attack. */
    std::vector<float> playNote (HalvoSynthAudioProcessor& processor, int note)
    {
        processor.prepareToPlay (processorRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        std::vector<float> out;

        for (int block = 0; block < (int) (1.5 * processorRate / blockSize); ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
            buffer.clear();
            processor.processBlock (buffer, midi);
            if (block * blockSize >= (int) (0.3 * processorRate))
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        juce::MidiBuffer allOff;
        allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        for (int block = 0; block < 200; ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, allOff);
            allOff.clear();
        }
        return out;
    }
} // namespace

TEST (CaptureThroughProcessor, ADroppedFilePlaysAtThePlayedKeyInBothModes)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = writeToneFile (folder);

    const auto dropped = AudioFileImport::readDroppedAudio (juce::StringArray (file.getFullPathName()));
    ASSERT_TRUE (dropped.loaded()) << dropped.errorMessage();

    HalvoSynthAudioProcessor processor;
    test::setParameter (processor, "oscALevel", 0.0f);
    test::setParameter (processor, "oscBLevel", 0.0f);
    processor.loadCapturedSound (dropped.mono, dropped.sampleRate);

    ASSERT_TRUE (processor.getCaptureEngine().hasData());
    EXPECT_NEAR (processor.getCaptureEngine().getRootFrequency(), 220.0f, 0.5f);
    EXPECT_GE (processor.getParameters().getRawParameterValue ("captureEnabled")->load(), 0.5f)
        << "a successful capture switches the source on";

    for (const auto mode : { 0.0f, 1.0f })
    {
        test::setParameter (processor, "captureMode", mode);
        for (const auto& [note, expected] : { std::pair { 69, 440.0 }, { 57, 220.0 }, { 64, 329.63 } })
        {
            SCOPED_TRACE ((mode == 0.0f ? "Cycle, note " : "Granular, note ") + std::to_string (note));
            const auto out = playNote (processor, note);
            const int n = (int) out.size();
            ASSERT_GT (test::rms (out.data(), n), 0.01);

            if (mode == 0.0f)
            {
                // The cycle is a clean periodic wave at the key's frequency.
                EXPECT_NEAR (test::frequencyFromZeroCrossings (out.data(), n, processorRate), expected, 0.5);
            }
            else
            {
                // Overlapping grains slip in phase against each other, so the spectrum is a comb
                // around the key rather than one line, and the heard pitch can sit tens of cents
                // off; what must hold is that the nearest key to it is the one played.
                juce::AudioBuffer<float> rendered (1, n);
                rendered.copyFrom (0, 0, out.data(), n);
                const auto heard = CaptureAnalysis::analyse (rendered, processorRate);
                EXPECT_EQ (heard.method, "yin_multiwindow");
                EXPECT_LT (std::abs (test::centsBetween (heard.frequency, expected)), 50.0) << heard.frequency;
            }
        }
    }

    folder.deleteRecursively();
}

} // namespace halvo
