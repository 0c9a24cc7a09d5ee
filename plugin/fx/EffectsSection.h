#pragma once

#include "fx/FxRack.h"
#include "fx/Saturation.h"
#include "fx/StereoDelay.h"
#include "parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace halvo
{

/** Everything the processor runs on its output after the voices: the fixed drive and fixed
    delay, then the effects rack in the user's order. Reads its parameters once per block
    through raw-value pointers bound at construction; a parameter that does not exist leaves
    its setting at the default (the fixed effects are then skipped).

    Threads: prepare, the rack order's writers and getRackOrder run on the message thread,
    the process calls on the audio thread. The order is packed into one atomic word, so the
    audio thread always sees a whole order written by one call, never a mix of two. */
class EffectsSection
{
public:
    using Order = FxRack::Order;

    explicit EffectsSection (juce::AudioProcessorValueTreeState& parameters);

    /** The continuous knobs of the fixed effects and the rack, in the order setKnobTravel
        takes their offsets: the fixed drive and delay, then ids::rackKnobs. */
    static constexpr int numKnobs = 5 + (int) ids::rackKnobs.size();
    using KnobTravel = std::array<float, numKnobs>;

    /** The parameter ID of knob k. */
    static const char* knobId (int k) noexcept;

    /** How far modulation moves each knob from its value this block, in knob travel (0.25 is
        a quarter turn); applied by the next process calls. Audio thread. */
    void setKnobTravel (const KnobTravel& travel) noexcept { knobTravel = travel; }

    /** Sizes and clears every delay line and filter state; a rate of 0 or below (or not a
        number) is taken as 44.1 kHz. Allocates: message thread only, never while a process
        call runs. */
    void prepare (double sampleRate);

    /** The fixed drive, then the fixed delay, each only when its mix is above 1e-4. */
    void processFixedEffects (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** Reads the rack parameters into the seven slot records, takes the current order and
        runs the enabled slots in it. */
    void processRack (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    //==============================================================================
    // The rack order (message thread). Entry k is the slot at position k of the chain.

    Order getRackOrder() const noexcept;

    /** Takes the entry at position from out and reinserts it at position to, shifting the
        entries between by one place. Does nothing unless both are 0..6 and different. */
    void moveSlot (int from, int to) noexcept;

    /** Replaces the whole order; each entry is clamped to 0..6. */
    void setRackOrder (const Order& newOrder) noexcept;

    const FxRack& getRack() const noexcept { return rack; }
    const StereoDelay& getFixedDelay() const noexcept { return fixedDelay; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    using Raw = const std::atomic<float>*;

    /** The fixed effects' settings, as their knobs and their modulation give them. */
    struct FixedSettings
    {
        float driveAmount = 2.0f, driveMix = 0.0f;
        float delayTime = 350.0f, delayFeedback = 0.35f, delayMix = 0.0f;
    };

    /** A continuous knob: its raw value, its range, and the setting it fills. */
    struct Knob
    {
        Raw value = nullptr;
        const juce::NormalisableRange<float>* range = nullptr;
        float* setting = nullptr;
    };

    void bindKnobs (juce::AudioProcessorValueTreeState&);

    /** Reads the knobs in `knobs`, each moved by its travel, into their settings. Returns
        false when any of them is missing. */
    bool readKnobs (int first, int count) noexcept;

    /** Fills the rack's seven records from the parameters. */
    void readSlotParams() noexcept;

    static uint32_t pack (const Order& order) noexcept;
    static Order unpack (uint32_t packed) noexcept;

    std::array<Raw, numFxSlots> switches {};
    Raw distMode = nullptr;
    std::array<Knob, numKnobs> knobs {};
    KnobTravel knobTravel {};
    FixedSettings fixedSettings;

    double sampleRate = 44100.0;
    Saturation fixedDrive;
    StereoDelay fixedDelay;
    FxRack rack;
    FxSlotParams latestSettings;
    std::atomic<uint32_t> packedOrder;
};

} // namespace halvo
