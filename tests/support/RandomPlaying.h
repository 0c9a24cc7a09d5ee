#pragma once

#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace halvo::test
{

/** A player's hands at random: keys pressed and released on two channels, the sustain pedal,
    and the arpeggiator, its hold, mono and legato switched on and off between them, each
    followed by a few blocks of random length. A sequence ends as a player ends a phrase: every
    key let go, the pedal up and hold off; after that nothing may sound on.

    The processor's amplitude envelope gets a short release, so that a note let go falls silent
    within a block or two and the only voices left are notes that never ended. Message thread;
    the processor is driven block by block as a host would. */
class RandomPlaying
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int maxBlockSize = 256;

    struct Outcome
    {
        bool silent = true;
        int voicesLeft = 0;
        /** Every action of the sequence, one per line, to reproduce a failure by hand. */
        std::string log;
    };

    RandomPlaying (HalvoSynthAudioProcessor& p, uint32_t seed) : processor (p), random (seed)
    {
        processor.prepareToPlay (sampleRate, maxBlockSize);
        setParameter (ids::env[0].release, 0.001f);
        setParameter (ids::arpRate, 5.0f);   // 1/32: steps every few blocks
    }

    Outcome playSequence (int actions)
    {
        Outcome outcome;
        log = &outcome.log;

        for (int i = 0; i < actions; ++i)
            act();

        letEverythingGo();

        // A released note falls silent within the release; a quarter second is plenty.
        for (int block = 0; block < (int) (0.25 * sampleRate / maxBlockSize); ++block)
            render (maxBlockSize);

        outcome.voicesLeft = processor.countSoundingVoices();
        outcome.silent = outcome.voicesLeft == 0 && lastPeak == 0.0f;

        if (! outcome.silent)
            clearForTheNextSequence();

        log = nullptr;
        return outcome;
    }

    /** One named step, for sequences written out by hand. */
    void press (int channel, int note)            { send (juce::MidiMessage::noteOn (channel, note, 0.8f), "press"); }
    void release (int channel, int note)          { send (juce::MidiMessage::noteOff (channel, note), "release"); }
    void pedal (int channel, bool down)           { send (juce::MidiMessage::controllerEvent (channel, 64, down ? 127 : 0), "pedal"); }
    void setSwitch (const char* id, bool on)      { setParameter (id, on ? 1.0f : 0.0f); note (std::string (id) + (on ? " on" : " off")); render (64); }
    void render (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        processor.processBlock (buffer, pending);
        pending.clear();
        lastPeak = buffer.getMagnitude (0, numSamples);
    }

    int soundingVoices() const { return processor.countSoundingVoices(); }

private:
    struct HeldKey
    {
        int channel, note;
        bool operator== (const HeldKey&) const = default;
    };

    void act()
    {
        static const char* const switches[] = { ids::arpOn, ids::arpHold, ids::voiceMono, ids::voiceLegato };
        // A handful of keys on two channels, so that presses overlap and repeat.
        const int choice = pick (0, 9);

        if (choice <= 3)
        {
            const HeldKey key { pick (1, 2), 57 + pick (0, 5) };
            if (std::find (held.begin(), held.end(), key) == held.end())
                held.push_back (key);
            press (key.channel, key.note);
        }
        else if (choice <= 6 && ! held.empty())
        {
            const auto index = (size_t) pick (0, (int) held.size() - 1);
            const auto key = held[index];
            held.erase (held.begin() + (long) index);
            release (key.channel, key.note);
        }
        else if (choice == 7)
        {
            const int channel = pick (1, 2);
            pedalDown[(size_t) channel] = ! pedalDown[(size_t) channel];
            pedal (channel, pedalDown[(size_t) channel]);
        }
        else
        {
            const auto* id = switches[pick (0, 3)];
            setSwitch (id, processor.getParameters().getRawParameterValue (id)->load() < 0.5f);
        }

        renderRandomBlocks();
    }

    void letEverythingGo()
    {
        std::shuffle (held.begin(), held.end(), random);
        for (const auto key : held)
        {
            release (key.channel, key.note);
            renderRandomBlocks();
        }
        held.clear();

        for (int channel = 1; channel <= 2; ++channel)
        {
            if (pedalDown[(size_t) channel])
                pedal (channel, false);
            pedalDown[(size_t) channel] = false;
        }
        setSwitch (ids::arpHold, false);
    }

    void clearForTheNextSequence()
    {
        for (int channel = 1; channel <= 16; ++channel)
            pending.addEvent (juce::MidiMessage::allNotesOff (channel), 0);
        for (int block = 0; block < 50; ++block)
            render (maxBlockSize);
    }

    void renderRandomBlocks()
    {
        for (int blocks = pick (0, 3); blocks > 0; --blocks)
            render (pick (1, maxBlockSize));
    }

    void send (const juce::MidiMessage& message, const char* what)
    {
        note (std::string (what) + " ch" + std::to_string (message.getChannel()) + " "
              + std::to_string (message.isController() ? message.getControllerValue() : message.getNoteNumber()));
        pending.addEvent (message, 0);
        render (pick (1, maxBlockSize));
    }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void note (const std::string& line)
    {
        if (log != nullptr)
            *log += line + "\n";
    }

    int pick (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }

    HalvoSynthAudioProcessor& processor;
    std::mt19937 random;
    juce::MidiBuffer pending;
    std::vector<HeldKey> held;
    std::array<bool, 17> pedalDown {};
    float lastPeak = 0.0f;
    std::string* log = nullptr;
};

} // namespace halvo::test
