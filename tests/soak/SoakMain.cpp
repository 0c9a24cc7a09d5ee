// A long run of the synthesizer under a host's worst habits, through the juce::AudioProcessor
// interface a host uses:
//
//   - random MIDI on every channel (notes, bends, controllers, sustain, all notes off),
//   - every parameter automated at random every block, now and then to the exact ends of its
//     range,
//   - blocks of 0 to twice the prepared size, the capture input fed with noise,
//   - 44.1, 48 and 96 kHz in turn on the same processor,
//   - now and then a program change from the audio thread,
//
// while a second thread does what an editor and a host's message thread do: saves and
// restores the state, changes programs, makes and removes routes, draws LFO shapes, moves rack
// slots and hands over captured sounds; and a third saves the state, and now and then restores
// one it saved, the way a host saves a project from a thread of its own while the user edits.
//
// After every block: each sample finite, not subnormal and within -1..1, and nothing allocated
// on the audio thread. It prints, per rate, the blocks processed and the slowest block as a
// fraction of its real-time budget. A failure prints the seed and the block that show it.
//
// Then a player's hands at random (tests/support/RandomPlaying.h): sequences of keys, the sustain
// pedal and the arpeggiator, hold, mono and legato switched between them, each ending with every
// key let go; after each, nothing may sound on.
//
//   HalvoSoak [--seconds N] [--seed S] [--key-sequences K] [--abort-on-allocation]
//   N is the whole run, shared by the three rates; K the played sequences (default 1000); the
//   last option stops the program at the first allocation on the audio thread, so that a
//   debugger shows where it comes from.

#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"
#include "modulation/ModulationNames.h"
#include "support/AllocationCounting.h"
#include "support/RandomPlaying.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Every allocation the audio thread makes while a block runs is counted (the replacement of the
// global operators is why the soak is a program of its own).
namespace allocations = halvo::test::allocations;

namespace
{

using namespace halvo;
using Clock = std::chrono::steady_clock;

constexpr int preparedBlockSize = 512;
constexpr double sampleRates[] = { 44100.0, 48000.0, 96000.0 };

struct Options
{
    double seconds = 600.0;
    uint32_t seed = 0;
    int keySequences = 1000;
};

Options parseOptions (int argc, char** argv)
{
    Options options;
    options.seed = (uint32_t) std::random_device{}();

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--seconds" && hasValue)
            options.seconds = std::atof (argv[++i]);
        else if (argument == "--seed" && hasValue)
            options.seed = (uint32_t) std::strtoul (argv[++i], nullptr, 10);
        else if (argument == "--key-sequences" && hasValue)
            options.keySequences = std::atoi (argv[++i]);
        else if (argument == "--abort-on-allocation")
            allocations::abortWhenCounted = true;
        else
        {
            std::fprintf (stderr, "usage: HalvoSoak [--seconds N] [--seed S] [--key-sequences K] [--abort-on-allocation]\n");
            std::exit (2);
        }
    }

    return options;
}

//==============================================================================
/** What the second thread does to the processor, as an editor and a host's message thread
    would, until it is told to stop. */
class MessageThreadActivity
{
public:
    MessageThreadActivity (HalvoSynthAudioProcessor& p, uint32_t seed)
        : processor (p), random (seed ^ 0x9e3779b9u)
    {
        juce::MemoryBlock initial;
        processor.getStateInformation (initial);
        savedStates.push_back (initial);
    }

    void start() { thread = std::thread ([this] { run(); }); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    long actions() const noexcept { return actionCount.load(); }

private:
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }

    void run()
    {
        while (running)
        {
            act();
            ++actionCount;
            std::this_thread::sleep_for (std::chrono::microseconds (500 + pick (8000)));
        }
    }

    void act()
    {
        switch (pick (9))
        {
            case 0:
            {
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                if (savedStates.size() < 8)
                    savedStates.push_back (state);
                else
                    savedStates[(size_t) pick (8)] = state;
                break;
            }
            case 1:
            {
                const auto& state = savedStates[(size_t) pick ((int) savedStates.size())];
                processor.setStateInformation (state.getData(), (int) state.getSize());
                break;
            }
            case 2:
                processor.setCurrentProgram (pick (processor.getNumPrograms()));
                break;
            case 3:
            {
                // A source onto any knob that takes one.
                const auto& sources = modSourceTable();
                const auto& destinations = modDestTable();
                const auto& destination = destinations[(size_t) pick ((int) destinations.size())];
                if (juce::String (destination.parameterId).isNotEmpty())
                    processor.createRouteFromDrop (sources[(size_t) pick ((int) sources.size())].key, destination.parameterId);
                break;
            }
            case 4:
            {
                const int count = (int) processor.getModRoutes().size();
                if (count > 0)
                {
                    if (unit() < 0.5f)
                        processor.removeRoute (pick (count));
                    else
                        processor.setRouteDepth (pick (count), unit() * 2.0f - 1.0f);
                }
                break;
            }
            case 5:
            {
                std::vector<LfoPoint> points;
                // Now and then more than a drawing keeps, which is thinned to its table.
                const int numPoints = pick (10) == 0 ? maxLfoPoints + 1 + pick (200) : 2 + pick (14);
                for (int i = 0; i < numPoints; ++i)
                    points.push_back ({ (float) i / (float) (numPoints - 1), unit() * 2.0f - 1.0f });
                const int lfo = 1 + pick (numLfos);
                processor.setLfoPoints (lfo, points);
                processor.setLfoCustomActive (lfo, unit() < 0.7f);
                break;
            }
            case 6:
                processor.moveRackSlot (pick (7), pick (7));
                break;
            case 7:
            {
                // A captured sound arrives: a cycle and a grain source for the voices, and the
                // recording for the preview, which sometimes plays.
                std::vector<float> cycle (2048);
                const float harmonics = 1.0f + (float) pick (12);
                for (size_t i = 0; i < cycle.size(); ++i)
                    cycle[i] = std::sin (harmonics * 6.2831853f * (float) i / 2048.0f);
                std::vector<float> sound ((size_t) (2000 + pick (20000)));
                for (auto& sample : sound)
                    sample = unit() - 0.5f;
                processor.getCaptureEngine().publishAnalysis (cycle.data(), sound, 48000.0, 50.0f + 2000.0f * unit(), unit());

                juce::AudioBuffer<float> recording (1, (int) sound.size());
                recording.copyFrom (0, 0, sound.data(), (int) sound.size());
                processor.stopPreview();
                processor.publishCapturedAudio (recording, 22050.0 + 48000.0 * unit());
                if (unit() < 0.5f)
                    processor.togglePreview();
                break;
            }
            default:
                if (unit() < 0.1f)
                    processor.getCaptureEngine().clear();
                else
                    processor.togglePreview();
                break;
        }
    }

    HalvoSynthAudioProcessor& processor;
    std::mt19937 random;
    std::vector<juce::MemoryBlock> savedStates;
    std::atomic<bool> running { true };
    std::atomic<long> actionCount { 0 };
    std::thread thread;
};

//==============================================================================
/** A host's own thread saving the project while the user edits: saves every few milliseconds
    and now and then restores a state it saved. Every saved state must read back whole. */
class HostSaveThread
{
public:
    HostSaveThread (HalvoSynthAudioProcessor& p, uint32_t seed) : processor (p), random (seed ^ 0x85ebca6bu) {}

    void start() { thread = std::thread ([this] { run(); }); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    long saves() const noexcept { return saveCount.load(); }
    long restores() const noexcept { return restoreCount.load(); }
    bool failed() const noexcept { return brokenState.load(); }

private:
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }

    void run()
    {
        std::vector<juce::MemoryBlock> saved;
        while (running)
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            ++saveCount;
            if (SavedStateFormat::unwrap (state.getData(), (int) state.getSize()) == nullptr)
            {
                std::printf ("FAILED: a state saved on the host's thread does not read back\n");
                brokenState = true;
                return;
            }

            if (saved.size() < 4)
                saved.push_back (std::move (state));
            else
                saved[(size_t) pick (4)] = std::move (state);

            if (pick (8) == 0)
            {
                const auto& earlier = saved[(size_t) pick ((int) saved.size())];
                processor.setStateInformation (earlier.getData(), (int) earlier.getSize());
                ++restoreCount;
            }
            std::this_thread::sleep_for (std::chrono::microseconds (200 + pick (4000)));
        }
    }

    HalvoSynthAudioProcessor& processor;
    std::mt19937 random;
    std::atomic<bool> running { true };
    std::atomic<bool> brokenState { false };
    std::atomic<long> saveCount { 0 }, restoreCount { 0 };
    std::thread thread;
};

//==============================================================================
/** The host side of the audio thread: random MIDI, automation and block sizes. */
class AudioThreadHost
{
public:
    AudioThreadHost (juce::AudioProcessor& p, uint32_t seed) : processor (p), random (seed)
    {
        midi.ensureSize (8192);
    }

    struct Report
    {
        long blocks = 0;
        long silentBlocks = 0;
        double worstLoad = 0.0;   // the slowest block's time over its real-time budget
        long worstLoadBlock = -1;
        int worstLoadSize = 0;
        // The same over blocks of at least a quarter of the prepared size: in shorter ones the
        // fixed cost of a block outweighs its budget.
        double worstFullLoad = 0.0;
        long worstFullLoadBlock = -1;
        bool failed = false;
    };

    Report run (double sampleRate, double seconds, long firstBlockNumber)
    {
        processor.releaseResources();
        processor.setRateAndBufferSizeDetails (sampleRate, preparedBlockSize);
        processor.prepareToPlay (sampleRate, preparedBlockSize);
        buffer.setSize (2, 2 * preparedBlockSize);

        Report report;
        const auto end = Clock::now() + std::chrono::duration<double> (seconds);
        for (long block = firstBlockNumber; Clock::now() < end; ++block)
        {
            const int numSamples = chooseBlockSize();
            automateParameters();

            // Some hosts pass a program change on from the audio thread, while the message
            // thread restores states.
            if (pick (500) == 0)
                processor.setCurrentProgram (pick (processor.getNumPrograms()));
            writeMidi (numSamples);
            buffer.setSize (2, numSamples, false, false, true);
            writeInput (numSamples);

            const auto started = Clock::now();
            long allocated = 0;
            {
                const allocations::Counter counter;
                processor.processBlock (buffer, midi);
                allocated = counter.count();
            }
            const auto elapsed = std::chrono::duration<double> (Clock::now() - started).count();

            ++report.blocks;
            if (numSamples == 0)
                ++report.silentBlocks;
            else
            {
                const double load = elapsed / ((double) numSamples / sampleRate);
                if (load > report.worstLoad)
                {
                    report.worstLoad = load;
                    report.worstLoadBlock = block;
                    report.worstLoadSize = numSamples;
                }
                if (numSamples >= preparedBlockSize / 4 && load > report.worstFullLoad)
                {
                    report.worstFullLoad = load;
                    report.worstFullLoadBlock = block;
                }
            }

            if (const auto problem = checkBlock (numSamples, allocated); problem != nullptr)
            {
                std::printf ("FAILED at %.0f Hz, block %ld (%d samples): %s\n", sampleRate, block, numSamples, problem);
                report.failed = true;
                return report;
            }
        }

        return report;
    }

private:
    int pick (int count) { return std::uniform_int_distribution<int> (0, count - 1) (random); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }

    int chooseBlockSize()
    {
        // Mostly what was announced, often something else, now and then nothing or the most.
        const int roll = pick (20);
        if (roll == 0)
            return 0;
        if (roll == 1)
            return 2 * preparedBlockSize;
        if (roll < 12)
            return preparedBlockSize;
        return 1 + pick (2 * preparedBlockSize);
    }

    void automateParameters()
    {
        for (auto* parameter : processor.getParameters())
        {
            const int roll = pick (10);
            const float value = roll == 0 ? 0.0f : (roll == 1 ? 1.0f : unit());

            // What the plug-in wrappers do with a host's automation.
            parameter->setValue (value);
            parameter->sendValueChangedMessageToListeners (value);
        }
    }

    void writeMidi (int numSamples)
    {
        midi.clear();
        if (numSamples == 0)
            return;

        const int events = pick (12);
        for (int i = 0; i < events; ++i)
        {
            const int channel = 1 + pick (16);
            const int position = pick (numSamples);
            const int note = pick (128);

            switch (pick (10))
            {
                case 0: case 1: case 2:
                    midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + pick (127))), position);
                    break;
                case 3: case 4: case 5:
                    midi.addEvent (juce::MidiMessage::noteOff (channel, note), position);
                    break;
                case 6:
                    midi.addEvent (juce::MidiMessage::pitchWheel (channel, pick (16384)), position);
                    break;
                case 7:
                    midi.addEvent (juce::MidiMessage::controllerEvent (channel, pick (2) == 0 ? 64 : 1, pick (128)), position);
                    break;
                case 8:
                    midi.addEvent (juce::MidiMessage::controllerEvent (channel, pick (120), pick (128)), position);
                    break;
                default:
                    if (pick (8) == 0)
                        midi.addEvent (juce::MidiMessage::allNotesOff (channel), position);
                    break;
            }
        }
    }

    void writeInput (int numSamples)
    {
        // The capture input shares the buffer with the output, as in every host.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, (unit() - 0.5f) * 0.5f);
    }

    const char* checkBlock (int numSamples, long allocated) const
    {
        if (allocated != 0)
            return "the block allocated memory";

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            for (int i = 0; i < numSamples; ++i)
            {
                const float sample = samples[i];
                if (! std::isfinite (sample))
                    return "a sample is not finite";
                if (std::fpclassify (sample) == FP_SUBNORMAL)
                    return "a sample is subnormal";
                if (std::abs (sample) > 1.0f)
                    return "a sample is above full scale";
            }
        }

        return nullptr;
    }

    juce::AudioProcessor& processor;
    std::mt19937 random;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

//==============================================================================
/** Sequences of keys, pedal and switches on a processor of their own, each ending with every
    key let go; prints how many left a voice sounding and the first such sequence. */
bool playRandomKeySequences (const Options& options)
{
    HalvoSynthAudioProcessor processor;
    test::RandomPlaying player (processor, options.seed);

    int stuck = 0;
    for (int i = 0; i < options.keySequences; ++i)
    {
        const auto outcome = player.playSequence (24);
        if (! outcome.silent && stuck++ == 0)
            std::printf ("key sequence %d left %d voices sounding after:\n%s", i, outcome.voicesLeft, outcome.log.c_str());
    }

    std::printf ("key sequences: %d played, %d left a voice sounding\n", options.keySequences, stuck);
    if (stuck > 0)
        std::printf ("soak FAILED; seed %u repeats the key sequences\n", options.seed);
    return stuck == 0;
}

} // namespace

int main (int argc, char** argv)
{
    const auto options = parseOptions (argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("soak: %.0f s, seed %u\n", options.seconds, options.seed);

    // The processor as a host holds it; the second thread plays the editor's part on it.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto* processor = dynamic_cast<HalvoSynthAudioProcessor*> (plugin.get());
    if (processor == nullptr)
        return 2;

    // The capture input is switched on, so takes can be recorded from it.
    if (auto* input = plugin->getBus (true, 0))
        input->enable (true);

    MessageThreadActivity activity (*processor, options.seed);
    HostSaveThread hostSaves (*processor, options.seed);
    AudioThreadHost host (*plugin, options.seed);
    activity.start();
    hostSaves.start();

    bool failed = false;
    long blockNumber = 0;
    for (const double rate : sampleRates)
    {
        const auto report = host.run (rate, options.seconds / (double) std::size (sampleRates), blockNumber);
        blockNumber += report.blocks;
        std::printf ("%6.0f Hz: %ld blocks (%ld empty); slowest block %.2f of its budget (block %ld, %d samples), "
                     "slowest of %d samples or more %.2f (block %ld); out-of-range samples: %s\n",
                     rate, report.blocks, report.silentBlocks, report.worstLoad, report.worstLoadBlock, report.worstLoadSize,
                     preparedBlockSize / 4, report.worstFullLoad, report.worstFullLoadBlock, report.failed ? "yes" : "none");
        if (report.failed)
        {
            failed = true;
            break;
        }
    }

    activity.stop();
    hostSaves.stop();
    std::printf ("second thread: %ld actions; host's saving thread: %ld saves, %ld restores\n",
                 activity.actions(), hostSaves.saves(), hostSaves.restores());
    failed = failed || hostSaves.failed();
    plugin->releaseResources();

    if (failed)
    {
        std::printf ("soak FAILED; seed %u reproduces the audio thread's side\n", options.seed);
        return 1;
    }

    if (! playRandomKeySequences (options))
        return 1;

    std::printf ("soak passed\n");
    return 0;
}
