/*
 * Runs the synth's output effects: a fixed drive and delay, then a rack of slots in a user-chosen
 * order. Construction binds each knob's raw value, range and target setting once, so each block
 * only loads atomics and writes floats. The fixed knobs fill fixedSettings; the rack knobs fill
 * one shared record that every slot copies, each keeping its own on switch. The order lives in one
 * atomic word: the message thread packs it, the audio thread unpacks it each block, and moveSlot
 * edits it with a compare-and-swap loop.
 */
#include "fx/EffectsSection.h"

#include "parameters/ParameterIds.h"
#include "parameters/ParameterTravel.h"
#include "parameters/RawParameterReading.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    // Each order entry takes 3 bits, so entry k sits at bits 3k..3k+2; for example entry 0 = 2 and
    // entry 1 = 5 pack to 2 | (5 << 3) = 42.
    constexpr int bitsPerEntry = 3;
    constexpr uint32_t entryMask = (1u << bitsPerEntry) - 1u;

    // A 3-bit field can hold values above the last slot; they are moved onto it, and negatives
    // onto slot 0, both when packing and unpacking.
    int clampToSlot (int entry) noexcept
    {
        return std::clamp (entry, 0, numFxSlots - 1);
    }
} // namespace

namespace
{
    constexpr std::array<const char*, 5> fixedKnobIds { ids::fxDriveAmt, ids::fxDriveMix, ids::fxDelayTime,
                                                        ids::fxDelayFeedback, ids::fxDelayMix };
    constexpr int numFixedKnobs = (int) fixedKnobIds.size();

    /** Where each rack knob's value goes in a slot record. */
    struct RackField
    {
        const char* id;
        float FxSlotParams::* field;
    };

    // Pointers to members let one loop fill any slot field; the table's order need not match
    // ids::rackKnobs, as each knob is found by ID.
    constexpr RackField rackFields[] {
        { ids::rackEqLow, &FxSlotParams::eqLowGainDb },          { ids::rackEqBellFreq, &FxSlotParams::eqBellFrequency },
        { ids::rackEqBell, &FxSlotParams::eqBellGainDb },        { ids::rackEqHigh, &FxSlotParams::eqHighGainDb },
        { ids::rackCompThresh, &FxSlotParams::compThresholdDb }, { ids::rackCompRatio, &FxSlotParams::compRatio },
        { ids::rackCompAttack, &FxSlotParams::compAttackMs },    { ids::rackCompRelease, &FxSlotParams::compReleaseMs },
        { ids::rackCompMakeup, &FxSlotParams::compMakeupDb },    { ids::rackDistDrive, &FxSlotParams::distDrive },
        { ids::rackDistMix, &FxSlotParams::distMix },            { ids::rackSatDrive, &FxSlotParams::satDrive },
        { ids::rackSatMix, &FxSlotParams::satMix },              { ids::rackChorDepth, &FxSlotParams::chorusDepthMs },
        { ids::rackChorRate, &FxSlotParams::chorusRateHz },      { ids::rackChorFb, &FxSlotParams::chorusFeedback },
        { ids::rackChorMix, &FxSlotParams::chorusMix },          { ids::rackDelayTime, &FxSlotParams::delayTimeMs },
        { ids::rackDelayFb, &FxSlotParams::delayFeedback },      { ids::rackDelayMix, &FxSlotParams::delayMix },
        { ids::rackRevSize, &FxSlotParams::reverbSize },         { ids::rackRevDamp, &FxSlotParams::reverbDamping },
        { ids::rackRevWidth, &FxSlotParams::reverbWidth },       { ids::rackRevMix, &FxSlotParams::reverbMix },
    };

    static_assert (std::size (rackFields) == ids::rackKnobs.size(), "every rack knob fills one setting");
    static_assert (EffectsSection::numKnobs == numFixedKnobs + (int) ids::rackKnobs.size());

    // A linear search by string, run only while binding; a miss gives nullptr, which leaves that
    // knob unbound so readKnobs reports it missing.
    float FxSlotParams::* rackFieldOf (const char* id) noexcept
    {
        for (const auto& entry : rackFields)
            if (juce::String (entry.id) == id)
                return entry.field;

        jassertfalse; // a rack knob without a setting
        return nullptr;
    }
} // namespace

// k must be below numKnobs: the first five map to the fixed effects, the rest to ids::rackKnobs at
// k - 5.
const char* EffectsSection::knobId (int k) noexcept
{
    return k < numFixedKnobs ? fixedKnobIds[(size_t) k] : ids::rackKnobs[(size_t) (k - numFixedKnobs)].id;
}

void EffectsSection::bindKnobs (juce::AudioProcessorValueTreeState& p)
{
    std::array<float*, numFixedKnobs> fixedTargets { &fixedSettings.driveAmount, &fixedSettings.driveMix,
                                                     &fixedSettings.delayTime, &fixedSettings.delayFeedback,
                                                     &fixedSettings.delayMix };

    for (int k = 0; k < numKnobs; ++k)
    {
        auto& knob = knobs[(size_t) k];
        const juce::String id (knobId (k));
        // A missing parameter leaves value null; range is set only when the parameter exists, and
        // without it the raw value is used unmoved.
        knob.value = p.getRawParameterValue (id);
        if (auto* parameter = p.getParameter (id))
            knob.range = &parameter->getNormalisableRange();

        if (k < numFixedKnobs)
            knob.setting = fixedTargets[(size_t) k];
        else if (auto field = rackFieldOf (knobId (k)))
            knob.setting = &(latestSettings.*field);
    }

    const auto raw = [&p] (const char* id) -> Raw { return p.getRawParameterValue (id); };

    // The switches in FxSlot order.
    switches = { raw (ids::rackEqOn), raw (ids::rackCompOn), raw (ids::rackDistOn), raw (ids::rackSatOn),
                 raw (ids::rackChorOn), raw (ids::rackDelayOn), raw (ids::rackRevOn) };
    distMode = raw (ids::rackDistMode);
}

EffectsSection::EffectsSection (juce::AudioProcessorValueTreeState& parameters)
    : packedOrder (pack (FxRack::defaultOrder))
{
    bindKnobs (parameters);
}

bool EffectsSection::readKnobs (int first, int count) noexcept
{
    bool complete = true;

    for (int k = first; k < first + count; ++k)
    {
        const auto& knob = knobs[(size_t) k];
        // A missing knob is skipped and its setting keeps its last value; reading continues so the
        // other knobs still update.
        if (knob.value == nullptr || knob.setting == nullptr)
        {
            complete = false;
            continue;
        }

        const float value = knob.value->load (std::memory_order_relaxed);
        *knob.setting = knob.range != nullptr ? moveAlongRange (*knob.range, value, knobTravel[(size_t) k]) : value;
    }

    return complete;
}

void EffectsSection::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 44100.0;
    fixedDelay.prepare (sampleRate, 1.0);
    rack.prepare (sampleRate);
}

void EffectsSection::processFixedEffects (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // If any fixed knob is missing both fixed effects are skipped and the buffer is left as it
    // was.
    if (! readKnobs (0, numFixedKnobs))
        return;

    const auto& f = fixedSettings;
    fixedDrive.setParameters (f.driveAmount, f.driveMix);
    // The drive runs every block; below an audible mix it leaves the buffer untouched by itself.
    fixedDrive.process (buffer, numSamples);

    fixedDelay.setParameters (f.delayTime, f.delayFeedback, f.delayMix);
    if (fixedDelay.isAudible())
        fixedDelay.processBlock (buffer, numSamples);
}

void EffectsSection::readSlotParams() noexcept
{
    readKnobs (numFixedKnobs, numKnobs - numFixedKnobs);
    raw::readTruncated (distMode, latestSettings.distMode);

    for (int slot = 0; slot < numFxSlots; ++slot)
    {
        auto& record = rack.getSlotParams (static_cast<FxSlot> (slot));
        const bool wasEnabled = record.enabled;
        // The copy overwrites every field including enabled, so the slot's own flag is put back
        // before its switch is read; switches are indexed by slot in FxSlot order.
        record = latestSettings;
        record.enabled = wasEnabled;
        raw::readSwitch (switches[(size_t) slot], record.enabled);
    }
}

void EffectsSection::processRack (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    readSlotParams();
    // The order is read fresh each block, so a move takes effect on the next block as a whole.
    rack.setOrder (unpack (packedOrder.load (std::memory_order_acquire)));
    rack.process (buffer, numSamples);
}

uint32_t EffectsSection::pack (const Order& order) noexcept
{
    uint32_t packed = 0;
    for (size_t k = 0; k < order.size(); ++k)
        packed |= static_cast<uint32_t> (clampToSlot (order[k])) << (bitsPerEntry * k);

    return packed;
}

EffectsSection::Order EffectsSection::unpack (uint32_t packed) noexcept
{
    Order order {};
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = clampToSlot (static_cast<int> ((packed >> (bitsPerEntry * k)) & entryMask));

    return order;
}

EffectsSection::Order EffectsSection::getRackOrder() const noexcept
{
    return unpack (packedOrder.load (std::memory_order_acquire));
}

void EffectsSection::setRackOrder (const Order& newOrder) noexcept
{
    packedOrder.store (pack (newOrder), std::memory_order_release);
}

void EffectsSection::moveSlot (int from, int to) noexcept
{
    const auto isPosition = [] (int k) { return k >= 0 && k < numFxSlots; };
    if (! isPosition (from) || ! isPosition (to) || from == to)
        return;

    auto expected = packedOrder.load (std::memory_order_acquire);

    for (;;)
    {
        auto order = unpack (expected);
        // Example: order 0..6 with from 1, to 4 shifts entries 2..4 down one place and writes 1 at
        // position 4, giving 0,2,3,4,1,5,6; from 4, to 1 gives 0,4,1,2,3,5,6.
        const int moved = order[(size_t) from];

        if (from < to)
            std::move (order.begin() + from + 1, order.begin() + to + 1, order.begin() + from);
        else
            std::move_backward (order.begin() + to, order.begin() + from, order.begin() + from + 1);

        order[(size_t) to] = moved;

        // On failure expected is reloaded with the current word and the move is redone from it, so
        // a concurrent setRackOrder is not overwritten; a spurious failure of the weak exchange
        // just loops again.
        if (packedOrder.compare_exchange_weak (expected, pack (order), std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}

} // namespace halvo
