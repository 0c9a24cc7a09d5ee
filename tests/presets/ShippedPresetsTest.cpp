/*
 * Checks the preset files shipped with the synth against the built-in factory programs and against
 * a short rendering. HALVO_TEST_PRESETS_DIR names the shipped folder. The first test loads each
 * program's file through PresetManager and compares every normalised parameter with what
 * setCurrentProgram gives. The second loads every shipped file into a fresh processor and plays
 * one note through playMiddleC, which collects finiteness, peak level and held loudness in a
 * Rendering.
 */
#include "engine/FactoryPresets.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "presets/PresetManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    const juce::File shippedFolder { HALVO_TEST_PRESETS_DIR };

    juce::Array<juce::File> shippedFiles()
    {
        // Only files directly in the folder with the .halvo extension; sorting gives a fixed test
        // order across platforms.
        auto files = shippedFolder.findChildFiles (juce::File::findFiles, false, "*.halvo");
        files.sort();
        return files;
    }

    std::vector<float> normalisedValues (HalvoSynthAudioProcessor& processor)
    {
        std::vector<float> values;
        // The base-class list is named explicitly because the derived processor's getParameters()
        // returns the object the other tests read raw values from, not the list of parameters.
        for (auto* parameter : processor.juce::AudioProcessor::getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    struct Rendering
    {
        double heldRms = 0.0;
        float peak = 0.0f;
        bool finite = true;
    };

    /** Holds middle C for 2.5 seconds and releases it for half a second. */
    Rendering playMiddleC (HalvoSynthAudioProcessor& processor)
    {
        // With these numbers heldBlocks is (int) (120000 / 512) = 234 and releaseBlocks is (int)
        // (24000 / 512) = 46, so the note is held for 119808 samples, just under 2.5 s.
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 512;
        constexpr int heldBlocks = (int) (2.5 * sampleRate / blockSize);
        constexpr int releaseBlocks = (int) (0.5 * sampleRate / blockSize);

        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        Rendering result;
        double sumOfSquares = 0.0;

        for (int block = 0; block < heldBlocks + releaseBlocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
            if (block == heldBlocks)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), 0);

            // Each block starts from silence rather than from the previous block's output.
            buffer.clear();
            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);
                    result.finite = result.finite && std::isfinite (sample);
                    // The peak covers the release as well, while the RMS below covers only the
                    // held part.
                    result.peak = std::max (result.peak, std::abs (sample));
                    if (block < heldBlocks)
                        sumOfSquares += (double) sample * sample;
                }
        }

        // Divided by both channels of every held sample: 2 * 234 * 512 = 239616 values.
        result.heldRms = std::sqrt (sumOfSquares / (2.0 * heldBlocks * blockSize));
        return result;
    }
} // namespace

TEST (ShippedPresets, EveryFactoryProgramShipsAsAFileWithTheSameSound)
{
    for (int program = 0; program < numFactoryPresets; ++program)
    {
        // Each program's file is looked up by the program's own name plus ".halvo".
        const juce::String name = kFactoryPresets[(size_t) program].name;
        const auto file = shippedFolder.getChildFile (name + ".halvo");
        const auto contents = PresetManager::readFile (file);
        ASSERT_TRUE (contents.ok) << file.getFullPathName();
        EXPECT_EQ (contents.name, name);
        EXPECT_EQ (contents.author, "HALVO Audio");
        EXPECT_FALSE (contents.tags.isEmpty()) << name;

        HalvoSynthAudioProcessor fromProgram;
        fromProgram.setCurrentProgram (program);

        HalvoSynthAudioProcessor fromFile;
        // The shipped folder serves as the factory folder and there is no user folder, so the load
        // touches nothing outside the shipped files.
        PresetManager manager (fromFile, shippedFolder, {});
        ASSERT_TRUE (manager.load (file));

        // Comparing normalised values covers every parameter the processor exposes, in one check.
        EXPECT_EQ (normalisedValues (fromFile), normalisedValues (fromProgram)) << name;
        EXPECT_EQ (fromFile.getCurrentProgram(), program);
        EXPECT_TRUE (fromFile.getModRoutes().empty()) << name;
    }
}

TEST (ShippedPresets, EveryShippedPresetIsNamedTaggedAndPlaysANoteCleanly)
{
    const auto files = shippedFiles();
    // At least two files per program: the program files plus the further designed sounds.
    EXPECT_GE (files.size(), 2 * numFactoryPresets) << "the designed sounds ship beside the programs";

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        const auto contents = PresetManager::readFile (file);
        ASSERT_TRUE (contents.ok);
        EXPECT_EQ (contents.author, "HALVO Audio");
        EXPECT_FALSE (contents.tags.isEmpty());

        // A new processor for each file, so no state carries over from the previous rendering.
        HalvoSynthAudioProcessor processor;
        PresetManager manager (processor, shippedFolder, {});
        ASSERT_TRUE (manager.load (file));

        const auto rendering = playMiddleC (processor);
        EXPECT_TRUE (rendering.finite);
        // Peak at most 1.0 and every sample finite; the held note's RMS must exceed 0.01 to count
        // as audible.
        EXPECT_LE (rendering.peak, 1.0f);
        EXPECT_GT (rendering.heldRms, 0.01) << "a held note must be heard";
    }
}

} // namespace halvo
