/*
 * Sets up and renders one unison oscillator. prepare fixes the rate and zeroes the phases.
 * configure takes each block's table, copy count, spread and warp, and setFrequency turns the
 * pitch into per-copy increments and band-limit levels. Pan gains and detune ratios are cached and
 * rebuilt only when the count, width or detune change. renderBlock chooses the source frames, then
 * either runs processSample sample by sample or loads the slot phases into vector lanes, renders
 * them through the kernel and writes the phases back. Table slots and bank slots are kept apart,
 * so only the active mode's phases move.
 */
#include "voice/UnisonEngine.h"

#include <algorithm>

namespace halvo
{

namespace
{
    constexpr float halfPi = 1.57079632679489661923f;

} // namespace

void UnisonEngine::prepare (double newSampleRate) noexcept
{
    // The bank slots take this rate below, and their setFrequency divides by it, so a rate of 0 or
    // less is replaced rather than passed on.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    for (auto& slot : tableSlots)
        slot.phase = 0.0f;

    for (auto& slot : bankSlots)
    {
        slot.sampleRate = sampleRate;
        slot.phase = 0.0f;
    }

    updatePanGains();
}

void UnisonEngine::configure (const Settings& settings) noexcept
{
    tableMode = settings.morphTable != nullptr;
    unisonCount = std::clamp (settings.unisonCount, 1, maxVoices);
    detune = std::clamp (settings.detuneCents, 0.0f, 100.0f);
    width = std::clamp (settings.width, 0.0f, 1.0f);

    // A mode number outside the enum plays unwarped instead of reaching the warp switches with an
    // unknown value.
    const int mode = settings.warpMode >= warpOff && settings.warpMode <= warpFold ? settings.warpMode : warpOff;
    const float amount = std::clamp (settings.warpAmount, 0.0f, 1.0f);
    const float position = std::clamp (settings.position, 0.0f, 1.0f);

    warpAmount = amount;
    // The same 1e-4 threshold as warpPhase: a barely moved knob selects the plain warpOff loop,
    // and isWarped reports false.
    activeWarp = amount <= 1.0e-4f ? warpOff : mode;

    for (auto& slot : tableSlots)
    {
        slot.table = settings.morphTable;
        slot.position = position;
    }
    // Frames are re-resolved lazily by the next processSample, not here, because only that loop
    // reads them.
    framesResolved = false;

    // In table mode the bank copies hold no table, and the other way round.
    for (auto& slot : bankSlots)
        slot.table = tableMode ? nullptr : settings.shapeTable;

    updatePanGains();
}

void UnisonEngine::startNote() noexcept
{
    // Spreading the start phases keeps the copies from starting in unison with a click.
    constexpr float phaseStep = (float) Wavetable::cycleLength / (float) maxVoices;

    for (int j = 0; j < maxVoices; ++j)
    {
        tableSlots[(size_t) j].phase = phaseStep * (float) j;
        bankSlots[(size_t) j].phase = phaseStep * (float) j;
    }
}

void UnisonEngine::setPosition (float position) noexcept
{
    const float clamped = std::clamp (position, 0.0f, 1.0f);
    for (auto& slot : tableSlots)
        slot.position = clamped;
    framesResolved = false;
}

float UnisonEngine::copyDetuneCents (int copy, int count, float detuneCents) noexcept
{
    if (count <= 1)
        return 0.0f;

    // Copies sit evenly between -detune and +detune: with count 3 and 20 cents, copies 0, 1 and 2
    // get -20, 0 and +20.
    return (2.0f * (float) copy / (float) (count - 1) - 1.0f) * detuneCents;
}

void UnisonEngine::setFrequency (double frequencyHz) noexcept
{
    updateDetuneRatios();
    for (int j = 0; j < unisonCount; ++j)
    {
        // With 12 cents of detune, the ratio is 2^(12/1200) ≈ 1.00696, so a 440 Hz copy plays at
        // about 443.06 Hz.
        const double copyFrequency = frequencyHz * detuneRatio[(size_t) j];

        auto& bank = bankSlots[(size_t) j];
        bank.setFrequency (copyFrequency);

        auto& table = tableSlots[(size_t) j];
        // Table slots have no rate of their own, so they take the increment and level the bank
        // slot just worked out from the same frequency.
        table.increment = bank.increment;
        table.level = bank.level;
    }
    framesResolved = false;
}

void UnisonEngine::resolveFrames() noexcept
{
    for (int j = 0; j < unisonCount; ++j)
        tableSlots[(size_t) j].resolveFrames();
    framesResolved = true;
}

void UnisonEngine::updateDetuneRatios() noexcept
{
    // The -1 starting values never match a clamped count or detune, so the first call always fills
    // the ratios.
    if (unisonCount == detuneRatiosCount && detune == detuneRatiosCents)
        return;

    for (int j = 0; j < unisonCount; ++j)
        detuneRatio[(size_t) j] = std::exp2 ((double) copyDetuneCents (j, unisonCount, detune) / 1200.0);

    detuneRatiosCount = unisonCount;
    detuneRatiosCents = detune;
}

void UnisonEngine::updatePanGains() noexcept
{
    if (unisonCount == panGainsCount && width == panGainsWidth)
        return;

    for (int j = 0; j < unisonCount; ++j)
    {
        // Copy 0 sits on the left of the spread; a single copy is centred.
        const float pan = unisonCount == 1 ? 0.0f : (2.0f * (float) j / (float) (unisonCount - 1) - 1.0f) * width;
        // Pan -1..1 maps to an angle of 0..π/2: pan -1 gives left 1 and right 0, and pan 0 gives
        // about 0.707 on each side, so cos² + sin² keeps the power constant.
        const float angle = (0.5f * pan + 0.5f) * halfPi;
        panLeft[(size_t) j] = std::cos (angle);
        panRight[(size_t) j] = std::sin (angle);
    }

    // Scaling by 1/sqrt(n) keeps uncorrelated copies at a steady loudness: four copies are each
    // scaled by 0.5.
    inverseNorm = 1.0f / std::sqrt ((float) unisonCount);
    panGainsCount = unisonCount;
    panGainsWidth = width;
}

void UnisonEngine::renderBlockOneCopyAtATime (const float* phaseOffsets, float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto sample = processSample (phaseOffsets != nullptr ? phaseOffsets[i] : 0.0f);
        left[i] = sample.left;
        right[i] = sample.right;
    }
}

template <typename Slots>
void UnisonEngine::loadLanes (const Slots& slots, UnisonLanes& lanes) const noexcept
{
    for (int j = 0; j < UnisonLanes::maxLanes; ++j)
    {
        // Lanes past the count get zero increment and zero gains, so they add nothing and their
        // phases never move.
        const bool active = j < unisonCount;
        const auto& slot = slots[(size_t) j];
        lanes.phase[(size_t) j] = active ? slot.phase : 0.0f;
        lanes.increment[(size_t) j] = active ? slot.increment : 0.0f;
        lanes.levelOffset[(size_t) j] = active ? UnisonLanes::offsetOfLevel (slot.level) : 0;
        lanes.gainLeft[(size_t) j] = active ? panLeft[(size_t) j] * inverseNorm : 0.0f;
        lanes.gainRight[(size_t) j] = active ? panRight[(size_t) j] * inverseNorm : 0.0f;
    }
}

template <typename Slots>
void UnisonEngine::storePhases (const UnisonLanes& lanes, Slots& slots) const noexcept
{
    for (int j = 0; j < unisonCount; ++j)
        slots[(size_t) j].phase = lanes.phase[(size_t) j];
}

void UnisonEngine::renderBlock (const float* phaseOffsets, float* left, float* right, int numSamples) noexcept
{
    UnisonReadSource source;
    source.copies = unisonCount;

    if (tableMode)
    {
        // After configure and setPosition, every table slot shares the same table and position, so
        // slot 0 stands for all of them. The frames are read at level 0, and each lane is offset
        // to its own level.
        const auto& slot = tableSlots[0];
        // Every copy reads the same frames at the same morph position, each at its own level.
        const auto frames = slot.table != nullptr ? slot.table->framesAt (slot.position, 0) : MorphTable::FramePair {};
        source.first = frames.first;
        source.second = frames.second;
        source.weight = frames.weight;
        source.warpMode = activeWarp;
        source.warpAmount = warpAmount;
        if (activeWarp == warpBend)
        {
            // Bend tables are rebuilt only when the exponent changes, not every block.
            if (const float exponent = BendTables::exponentFor (warpAmount); bendTables.exponent != exponent)
                bendTables.make (exponent);
            source.bend = &bendTables;
        }
    }
    else if (const auto* shape = bankSlots[0].table)
    {
        source.first = shape->getLevel (0);
        // Phase modulation is heard only in table mode, as in processSample, so bank mode drops
        // the offsets.
        phaseOffsets = nullptr;
    }

    // Tables that are missing or were never built are rare; the plain loop handles their
    // silence and phases as it always has.
    if (source.first == nullptr || getRenderPath() == RenderPath::oneCopyAtATime)
    {
        renderBlockOneCopyAtATime (phaseOffsets, left, right, numSamples);
        return;
    }

    // The slots stay the oscillator's state; the lanes are their vector layout for this block.
    UnisonLanes lanes;
    if (tableMode)
        loadLanes (tableSlots, lanes);
    else
        loadLanes (bankSlots, lanes);

    blendedFrames.apply (source, lanes, numSamples);
    unisonkernel::render (lanes, source, phaseOffsets, left, right, numSamples);

    // Writing the phases back keeps the slots as the oscillator's state, so the next block,
    // advanceSilently or a switch to the other path continues from where this block ended.
    if (tableMode)
        storePhases (lanes, tableSlots);
    else
        storePhases (lanes, bankSlots);
}

float UnisonEngine::warpPhase (float x, int mode, float amount) noexcept
{
    if (amount <= 1.0e-4f)
        return x;

    switch (mode)
    {
        case warpBend:   return warpPhaseFor<warpBend> (x, amount);
        case warpPwm:    return warpPhaseFor<warpPwm> (x, amount);
        case warpSync:   return warpPhaseFor<warpSync> (x, amount);
        case warpMirror: return warpPhaseFor<warpMirror> (x, amount);
        case warpFold:   return warpPhaseFor<warpFold> (x, amount);
        default:         return x;
    }
}

} // namespace halvo
