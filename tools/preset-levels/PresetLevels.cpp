/*
 * Measures how loud each preset file plays by rendering a fixed chord sequence offline through a
 * fresh processor. Each chord is held for two seconds and then released for one second, at 48 kHz
 * in blocks of 512. While a chord is held, its squared samples go into per-chord 100 ms hops. The
 * loudest 400 ms window of each chord is averaged in dB to give the loudness. The same pass also
 * yields RMS, DC offset and the share of samples at or above the soft-clip threshold. A second
 * processor, with master gain lowered by 24 dB, estimates the peak the soft clip would have bent.
 */
#include "PresetLevels.h"

#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/OutputStage.h"
#include "parameters/ParameterIds.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <utility>

namespace halvo
{
namespace
{
    // A held chord lasts ceil(2 × 48000 / 512) = 188 blocks, which is 96256 samples. Its release
    // lasts ceil(1 × 48000 / 512) = 94 blocks.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double heldSeconds = 2.0, releaseSeconds = 1.0;
    // This is MIDI velocity 100 expressed on JUCE's 0..1 float scale, about 0.787.
    constexpr float velocity = 100.0f / 127.0f;

    constexpr int hopSamples = 4800;          // 100 ms
    constexpr int windowHops = 4;             // 400 ms

    // Sets a floor of -200 dB, which equals 20·log10(1e-10), so silence does not produce log10(0).
    double toDb (double level) { return level > 1.0e-10 ? 20.0 * std::log10 (level) : -200.0; }

    /** The RMS of the loudest run of windowHops hops, from the hops' sums of squares (both
        channels). */
    double loudestWindowRms (const std::vector<double>& hopEnergy)
    {
        // If there are fewer than four hops, the loop never runs and the result is 0, which toDb
        // turns into -200 dB.
        double loudest = 0.0;
        for (size_t start = 0; start + windowHops <= hopEnergy.size(); ++start)
        {
            double energy = 0.0;
            for (size_t k = start; k < start + windowHops; ++k)
                energy += hopEnergy[k];
            loudest = std::max (loudest, energy);
        }
        // The hop energies cover both channels, so the divisor is 2 × 4800 × 4 = 38400 sample
        // values. With 20 hops there are 17 windows to compare.
        return std::sqrt (loudest / (2.0 * hopSamples * windowHops));
    }

    /** How far the master gain is lowered for the pass that finds the peak the soft clip
        would have bent. */
    constexpr float unclippedPassDb = 24.0f;

    /** Plays the chord sequence through the processor, handing each block to the callback
        with its chord's number and whether that chord is still held. */
    template <typename BlockCallback>
    void playChords (HalvoSynthAudioProcessor& processor, BlockCallback&& onBlock)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const int heldBlocks = (int) std::ceil (heldSeconds * sampleRate / blockSize);
        const int releaseBlocks = (int) std::ceil (releaseSeconds * sampleRate / blockSize);
        const auto& chords = PresetLevels::chordSequence();
        for (size_t chordIndex = 0; chordIndex < chords.size(); ++chordIndex)
            for (int b = 0; b < heldBlocks + releaseBlocks; ++b)
            {
                midi.clear();
                const auto& chord = chords[chordIndex];
                // Every note of the chord starts at sample 0 of the chord's first block. The notes
                // stop at the first release block, which is block 188.
                if (b == 0)
                    for (const int note : chord)
                        midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
                if (b == heldBlocks)
                    for (const int note : chord)
                        midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

                processor.processBlock (buffer, midi);
                // The third argument is true for blocks 0..187 of each chord and false during the
                // release blocks.
                onBlock (std::as_const (buffer), chordIndex, b < heldBlocks);
            }
    }
} // namespace

const std::vector<std::vector<int>>& PresetLevels::chordSequence()
{
    // These are MIDI note numbers, where 60 is middle C. The sequence is a low bass note, a triad,
    // a four-note chord and a wide eight-note voicing.
    static const std::vector<std::vector<int>> chords {
        { 36 },
        { 60, 64, 67 },
        { 57, 60, 64, 67 },
        { 36, 43, 48, 55, 60, 64, 67, 72 },
    };
    return chords;
}

PresetLevel PresetLevels::measure (const juce::File& presetFile)
{
    PresetLevel level;
    const auto contents = PresetManager::readFile (presetFile);
    // An unreadable file keeps its file name and loaded stays false, which formatTable prints as
    // "(not a preset)".
    level.name = contents.ok ? contents.name : presetFile.getFileNameWithoutExtension();

    juce::MemoryBlock state;
    if (! contents.ok || ! decodePresetState (contents.state, state))
        return level;

    HalvoSynthAudioProcessor processor;
    processor.setStateInformation (state.getData(), (int) state.getSize());
    processor.prepareToPlay (sampleRate, blockSize);
    level.loaded = true;

    // The same sound far below the soft clip, for the peak it would have reached unbent.
    {
        // A separate processor is used, so lowering its gain leaves the main measurement
        // untouched.
        HalvoSynthAudioProcessor quiet;
        quiet.setStateInformation (state.getData(), (int) state.getSize());
        quiet.prepareToPlay (sampleRate, blockSize);
        if (auto* gain = quiet.getParameters().getParameter (ids::masterGain))
            gain->setValueNotifyingHost (gain->convertTo0to1 (gain->convertFrom0to1 (gain->getValue()) - unclippedPassDb));
        float quietPeak = 0.0f;
        playChords (quiet, [&quietPeak] (const juce::AudioBuffer<float>& buffer, size_t, bool)
        {
            quietPeak = std::max (quietPeak, output::peakOf (buffer, buffer.getNumSamples()));
        });
        // Adds the 24 dB back. For example, a quiet peak of 0.5 is -6.02 dB, which gives 17.98 dB.
        level.unclippedPeakDb = toDb (quietPeak) + unclippedPassDb;
    }

    double sumSquares = 0.0, sum[2] = { 0.0, 0.0 };
    juce::int64 heldSamples = 0, clipped = 0;
    float peak = 0.0f;
    std::vector<std::vector<double>> hopEnergy (chordSequence().size());
    // Each chord keeps its own sample count, so its hop numbering restarts at 0.
    std::vector<juce::int64> heldSoFar (chordSequence().size(), 0);   // per chord

    playChords (processor, [&] (const juce::AudioBuffer<float>& buffer, size_t chord, bool held)
    {
        const int n = buffer.getNumSamples();
        peak = std::max (peak, output::peakOf (buffer, n));
        if (! held)
            return;

        auto& hops = hopEnergy[chord];
        const auto chordSample = heldSoFar[chord];
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            for (int i = 0; i < n; ++i)
            {
                const double square = (double) samples[i] * samples[i];
                sumSquares += square;
                // For example, block 10 of a chord starts at chord sample 5120, so its first
                // sample falls in hop 1.
                const auto hop = (size_t) ((chordSample + i) / hopSamples);
                if (hop >= hops.size())
                    hops.resize (hop + 1, 0.0);
                hops[hop] += square;
                sum[channel] += samples[i];
                // Samples are counted per channel, so the share is later divided by 2 ×
                // heldSamples.
                clipped += std::abs (samples[i]) >= output::softClipThreshold ? 1 : 0;
            }
        }
        // This counts frames, not channel samples.
        heldSamples += n;
        heldSoFar[chord] += n;
    });

    double loudnessSum = 0.0;
    for (auto& hops : hopEnergy)
    {
        // Keeps 96000 / 4800 = 20 hops. This drops hop 20, which holds only the last 256 held
        // samples.
        hops.resize ((size_t) (heldSeconds * sampleRate) / hopSamples);   // whole hops only
        loudnessSum += toDb (loudestWindowRms (hops));
    }

    // This is a mean of per-chord dB values, not of energies.
    level.loudnessDb = loudnessSum / (double) chordSequence().size();
    level.rmsDb = toDb (std::sqrt (sumSquares / (2.0 * (double) heldSamples)));
    level.peakDb = toDb (peak);
    const double meanLeft = sum[0] / (double) heldSamples, meanRight = sum[1] / (double) heldSamples;
    // Keeps the signed mean of whichever channel is further from zero.
    level.dcOffset = std::abs (meanLeft) >= std::abs (meanRight) ? meanLeft : meanRight;
    level.clippedShare = (double) clipped / (2.0 * (double) heldSamples);
    return level;
}

std::vector<PresetLevel> PresetLevels::measureFolder (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*" + juce::String (presetfile::extension));
    // Sorting by path gives the table a stable order.
    files.sort();
    std::vector<PresetLevel> levels;
    for (const auto& file : files)
        levels.push_back (measure (file));
    return levels;
}

juce::String PresetLevels::formatTable (const std::vector<PresetLevel>& levels)
{
    juce::String table;
    table << juce::String ("preset").paddedRight (' ', 24) << "  loud dB   RMS dB   peak dB  unbent dB       DC   clipped\n";
    for (const auto& level : levels)
    {
        table << level.name.paddedRight (' ', 24);
        if (! level.loaded)
        {
            table << "   (not a preset)\n";
            continue;
        }
        // Columns are padded to fixed widths so they line up under the header. Loudness and RMS
        // use one decimal, peaks use two, DC uses four, and the clipped share is given as a
        // percentage.
        table << juce::String (level.loudnessDb, 1).paddedLeft (' ', 9) << juce::String (level.rmsDb, 1).paddedLeft (' ', 9) << juce::String (level.peakDb, 2).paddedLeft (' ', 10)
              << juce::String (level.unclippedPeakDb, 2).paddedLeft (' ', 11)
              << juce::String (level.dcOffset, 4).paddedLeft (' ', 9)
              << (juce::String (level.clippedShare * 100.0, 2) + " %").paddedLeft (' ', 10) << "\n";
    }
    return table;
}

} // namespace halvo
