#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvo::test
{

/** A processor that does nothing, for tests that need something to own parameters (change
    gestures are only reported for a parameter that belongs to a processor). */
class SilentProcessor : public juce::AudioProcessor
{
public:
    explicit SilentProcessor (const BusesProperties& buses = BusesProperties())
        : juce::AudioProcessor (buses)
    {
    }

    const juce::String getName() const override { return "Test host"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

} // namespace halvo::test
