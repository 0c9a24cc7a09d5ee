#pragma once

#include "voice/BlendedFrames.h"
#include "voice/TableOscillator.h"
#include "voice/UnisonKernel.h"
#include "wavetable/MorphTable.h"

#include <array>
#include <atomic>
#include <cmath>

namespace halvo
{

/** One wavetable oscillator (A, B or C) with up to sixteen unison copies spread evenly in
    pitch and across the stereo field.

    In table mode every copy plays a morph table from the library with phase warp and phase
    modulation; otherwise it plays a basic shape from the bank. The two modes keep separate
    slot sets, so switching mode resumes the other set where it stood. */
class UnisonEngine
{
public:
    static constexpr int maxVoices = 16;

    /** Warp modes in the order of the "Warp" choices. */
    enum WarpMode
    {
        warpOff = 0,
        warpBend = 1,
        warpPwm = 2,
        warpSync = 3,
        warpMirror = 4,
        warpFold = 5
    };

    struct StereoSample
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    /** What the oscillator plays this block. */
    struct Settings
    {
        const MorphTable* morphTable = nullptr;  // table mode when set
        float position = 0.0f;                   // 0..1
        const Wavetable* shapeTable = nullptr;   // the bank's shape, for bank mode
        int unisonCount = 1;
        float detuneCents = 0.0f;
        float width = 0.0f;
        int warpMode = warpOff;
        float warpAmount = 0.0f;
    };

    /** Takes the rate (0 or below stands for 44100) and sets every phase to 0. */
    void prepare (double newSampleRate) noexcept;

    /** Takes this block's tables, unison spread and warp. Values out of range are clamped. */
    void configure (const Settings& settings) noexcept;

    /** Phases for a new note: copy j starts j/16 of a cycle in, in both slot sets. */
    void startNote() noexcept;

    /** Every table-mode copy reads the morph table at this position (clamped to 0..1). */
    void setPosition (float position) noexcept;

    /** Increments and band-limit levels of the active copies for the oscillator's frequency;
        the copies sit evenly between -detune and +detune cents around it. */
    void setFrequency (double frequencyHz) noexcept;

    /** The next stereo sample of all copies together, scaled by 1/sqrt(count). The phase
        offset (in cycles) is the phase modulation, heard only in table mode. */
    StereoSample processSample (float phaseOffset) noexcept
    {
        if (! tableMode)
            return sumCopies ([this] (int j) { return bankSlots[(size_t) j].next(); });

        if (! framesResolved)
            resolveFrames();

        // Every copy shares the warp, so it is chosen once per sample rather than per copy,
        // and each warp's loop is compiled with its own phase shaping inlined.
        switch (activeWarp)
        {
            case warpBend:   return sumTableCopies<warpBend> (phaseOffset);
            case warpPwm:    return sumTableCopies<warpPwm> (phaseOffset);
            case warpSync:   return sumTableCopies<warpSync> (phaseOffset);
            case warpMirror: return sumTableCopies<warpMirror> (phaseOffset);
            case warpFold:   return sumTableCopies<warpFold> (phaseOffset);
            default:         return sumTableCopies<warpOff> (phaseOffset);
        }
    }

    /** How renderBlock renders the copies. */
    enum class RenderPath
    {
        oneCopyAtATime,  // processSample's loop
        vectorLanes      // several copies, or several samples of a copy, side by side
    };

    /** The next numSamples stereo samples, written to left and right: the same as calling
        processSample for each, but rendered in vector lanes: the copies side by side, or with
        fewer copies than lanes, each copy's consecutive samples side by side.
        phaseOffsets may be null for none. */
    void renderBlock (const float* phaseOffsets, float* left, float* right, int numSamples) noexcept;

    /** Chooses the path for every engine (vectorLanes unless changed); benchmarks and tests
        compare them. */
    static void setRenderPath (RenderPath path) noexcept { chosenPath.store (path, std::memory_order_relaxed); }
    static RenderPath getRenderPath() noexcept { return chosenPath.load (std::memory_order_relaxed); }

    /** Moves every copy on by numSamples, exactly as renderBlock would, without reading a
        table: an oscillator nobody hears keeps its phases for when it is heard again. */
    void advanceSilently (int numSamples) noexcept
    {
        for (int j = 0; j < unisonCount; ++j)
        {
            if (! tableMode)
                bankSlots[(size_t) j].advance (numSamples);
            else if (auto& slot = tableSlots[(size_t) j]; slot.table != nullptr)
                slot.phase = TableOscillator::phaseAfter (slot.phase, slot.increment, numSamples);
        }
    }

    /** The phase after warping, for a phase x in [0, 1). Off, or an amount at or below 1e-4,
        leaves it as it is. */
    static float warpPhase (float x, int mode, float amount) noexcept;

    /** std::floor, computed through an integer conversion where that is exact: without
        SSE4.1 the library call costs more than the rest of a copy's sample. */
    static float floorOf (float value) noexcept
    {
        if (std::abs (value) < 8388608.0f) // 2^23: every float below it truncates exactly
        {
            // copysign keeps the floor of -0 at -0, as the library's.
            const auto whole = (float) (int) value;
            return whole > value ? whole - 1.0f : std::copysign (whole, value);
        }
        return std::floor (value);
    }

    /** warpPhase for a mode fixed at compile time. */
    template <int mode>
    static float warpPhaseFor (float x, float amount) noexcept
    {
        if constexpr (mode == warpBend)
        {
            return std::pow (x, BendTables::exponentFor (amount));
        }
        else if constexpr (mode == warpPwm)
        {
            // The first half of the cycle is squeezed into the first q of the period.
            const float q = 0.5f - 0.45f * amount;
            return x < q ? x * 0.5f / q : 0.5f + (x - q) * 0.5f / (1.0f - q);
        }
        else if constexpr (mode == warpSync)
        {
            const float stretched = x * (3.0f * amount + 1.0f);
            return stretched - floorOf (stretched);
        }
        else if constexpr (mode == warpMirror)
        {
            const float t = x <= 0.5f ? x : 1.0f - x;
            return x + (2.0f * t - x) * amount;
        }
        else if constexpr (mode == warpFold)
        {
            const float u = x * (2.0f * amount + 1.0f);
            return 2.0f * std::abs (u - floorOf (u + 0.5f));
        }
        else
        {
            return x;
        }
    }

    bool isTableMode() const noexcept { return tableMode; }
    /** A table read through a warp (an amount too small to hear is none). */
    bool isWarped() const noexcept { return tableMode && activeWarp != warpOff; }
    int getUnisonCount() const noexcept { return unisonCount; }
    double getSampleRate() const noexcept { return sampleRate; }
    float getIncrement (int copy) const noexcept { return tableSlots[(size_t) copy].increment; }
    int getLevel (int copy) const noexcept { return tableSlots[(size_t) copy].level; }
    float getPanLeft (int copy) const noexcept { return panLeft[(size_t) copy]; }
    float getPanRight (int copy) const noexcept { return panRight[(size_t) copy]; }

    /** Detune of copy j of n in cents. */
    static float copyDetuneCents (int copy, int count, float detuneCents) noexcept;

private:
    struct TableSlot
    {
        const MorphTable* table = nullptr;
        float position = 0.0f;
        float phase = 0.0f;
        float increment = 0.0f;
        int level = 0;
        MorphTable::FramePair frames;  // resolved from table, position and level

        void resolveFrames() noexcept
        {
            frames = table != nullptr ? table->framesAt (position, level) : MorphTable::FramePair {};
        }
    };

    template <typename NextSample>
    StereoSample sumCopies (NextSample&& nextSample) noexcept
    {
        float left = 0.0f, right = 0.0f;
        for (int j = 0; j < unisonCount; ++j)
        {
            const float s = nextSample (j);
            left += s * panLeft[(size_t) j];
            right += s * panRight[(size_t) j];
        }
        return { left * inverseNorm, right * inverseNorm };
    }

    static float wrapUnit (float phase) noexcept { return phase - floorOf (phase); }

    template <int mode>
    StereoSample sumTableCopies (float phaseOffset) noexcept
    {
        return sumCopies ([this, phaseOffset] (int j) { return nextTableSample<mode> (tableSlots[(size_t) j], phaseOffset); });
    }

    template <int mode>
    float nextTableSample (TableSlot& slot, float phaseOffset) noexcept
    {
        if (slot.table == nullptr)
            return 0.0f;

        const float x = warpPhaseFor<mode> (slot.phase * (1.0f / (float) Wavetable::cycleLength), warpAmount);

        // Without phase modulation these warps already give a phase in [0, 1), and wrapping it
        // would change nothing.
        float readPhase;
        if constexpr (mode == warpOff || mode == warpBend || mode == warpSync)
            readPhase = phaseOffset == 0.0f ? x : wrapUnit (x + phaseOffset);
        else
            readPhase = wrapUnit (x + phaseOffset);

        const float readPosition = readPhase * (float) Wavetable::cycleLength;
        const float sample = slot.frames.read (readPosition);
        slot.phase = TableOscillator::wrapPhase (slot.phase + slot.increment);
        return sample;
    }

    /** Each sounding copy's frames for its position and level. Only this loop reads them (the
        vector lanes read the engine's frames at level 0 and offset each lane), so they are
        found when it first needs them after a change rather than at every change. */
    void resolveFrames() noexcept;
    void updatePanGains() noexcept;
    void updateDetuneRatios() noexcept;
    void renderBlockOneCopyAtATime (const float* phaseOffsets, float* left, float* right, int numSamples) noexcept;

    /** The active slots' phases, increments and levels laid out as lanes, with the gains; the
        lanes past the count are silent. */
    template <typename Slots>
    void loadLanes (const Slots& slots, UnisonLanes& lanes) const noexcept;

    template <typename Slots>
    void storePhases (const UnisonLanes& lanes, Slots& slots) const noexcept;

    static inline std::atomic<RenderPath> chosenPath { RenderPath::vectorLanes };

    double sampleRate = 44100.0;
    bool tableMode = false;
    int unisonCount = 1;
    float detune = 0.0f;
    float width = 0.0f;
    int activeWarp = warpOff;  // off when the amount is too small to hear
    float warpAmount = 0.0f;
    std::array<TableSlot, maxVoices> tableSlots {};
    bool framesResolved = false;  // the table slots' frames match their position and level
    std::array<TableOscillator, maxVoices> bankSlots {};
    BlendedFrames blendedFrames;
    BendTables bendTables;

    // Constant-power pan gains and the 1/sqrt(n) scale depend only on the count and the width,
    // so they are computed when those change rather than per sample.
    std::array<float, maxVoices> panLeft {};
    std::array<float, maxVoices> panRight {};
    float inverseNorm = 1.0f;
    int panGainsCount = -1;
    float panGainsWidth = -1.0f;

    // Each copy's frequency ratio 2^(cents / 1200) likewise: a voice sets its frequencies every
    // block, and sixteen exp2 calls per oscillator each time are worth keeping.
    std::array<double, maxVoices> detuneRatio {};
    int detuneRatiosCount = -1;
    float detuneRatiosCents = -1.0f;
};

} // namespace halvo
