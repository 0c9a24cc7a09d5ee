#pragma once

#include "parameters/ParameterIds.h"

#include <array>
#include <cstdint>

namespace halvo
{

/** A modulation source, by the slot it takes in every matrix's source table. The slots are laid
    out by family (see `modsource`); saved routes name sources by key, never by slot, so the
    layout may grow without touching saved data. */
enum class ModulationSourceId : uint8_t {};

/** A modulation destination, by the index of its sum in a matrix, laid out by family (see
    `moddest`). Saved routes name destinations by key. */
enum class ModulationDestination : uint8_t {};

/** Where a source's value or a destination's effect lives. A voice source (an envelope, the
    velocity) has one value per playing note; a global source (an LFO, a macro) one for the
    whole instrument. A voice destination is applied inside each voice; a global destination
    (an effect, the master gain, an LFO's own rate) acts once, after or before the voices, so
    only global sources can move it. */
enum class ModulationScope : uint8_t { voice, global };

/** The source slots: the LFOs, the envelopes (ENV 1 is the amplitude envelope), the macros,
    then the single sources. */
namespace modsource
{
    inline constexpr int firstLfo = 0;
    inline constexpr int firstEnvelope = firstLfo + numLfos;
    inline constexpr int firstMacro = firstEnvelope + numEnvelopes;
    inline constexpr int firstSingle = firstMacro + numMacros;

    /** The single sources, in slot order after the families. */
    enum class Single : int { velocity, bend, captureAmplitude, note, pressure, count };

    /** The MIDI controllers that are sources, in slot order after the single sources: one value
        for the whole instrument each, 0..1. */
    struct ControllerSource
    {
        int controllerNumber;
        const char* key;
        const char* label;
    };

    inline constexpr auto controllers = std::to_array<ControllerSource> ({
        { 1, "MODWHEEL", "MOD WHEEL" }, { 2, "BREATH", "BREATH" }, { 11, "EXPRESSION", "EXPRESSION" }, { 74, "SLIDE", "SLIDE" },
    });
    static_assert ((int) controllers.size() == numControllerSources);

    inline constexpr int firstController = firstSingle + (int) Single::count;
    inline constexpr int count = firstController + numControllerSources;

    /** LFO n, ENV n, MACRO n, counted from 1 as the editor shows them. */
    constexpr ModulationSourceId lfo (int n) noexcept { return ModulationSourceId (firstLfo + n - 1); }
    constexpr ModulationSourceId envelope (int n) noexcept { return ModulationSourceId (firstEnvelope + n - 1); }
    constexpr ModulationSourceId macro (int n) noexcept { return ModulationSourceId (firstMacro + n - 1); }
    constexpr ModulationSourceId single (Single s) noexcept { return ModulationSourceId (firstSingle + (int) s); }

    inline constexpr ModulationSourceId velocity = single (Single::velocity);
    inline constexpr ModulationSourceId bend = single (Single::bend);
    inline constexpr ModulationSourceId captureAmplitude = single (Single::captureAmplitude);
    inline constexpr ModulationSourceId note = single (Single::note);
    inline constexpr ModulationSourceId pressure = single (Single::pressure);

    /** Controller source k, in the order of `controllers`. */
    constexpr ModulationSourceId controller (int k) noexcept { return ModulationSourceId (firstController + k); }
} // namespace modsource

/** The destination slots: a block per family member (oscillators, filters, envelopes, LFOs),
    then the single voice destinations, the single global ones, and the rack's knobs. */
namespace moddest
{
    enum class OscField : int { pitch, level, tablePosition, warp, count };
    enum class FilterField : int { cutoff, resonance, drive, mix, keyTrack, count };
    enum class EnvelopeField : int { attack, decay, sustain, release, count };
    enum class LfoField : int { rate, amount, phase, count };

    /** Voice destinations outside the families. PAN and WT_POS are kept for states that route
        to them; they have no knob. */
    enum class VoiceSingle : int { subLevel, noiseLevel, pan, allTablePositions, fmAmount, captureLevel,
                                   unisonDetune, unisonWidth, portamento, count };

    /** Global destinations outside the families and the rack. */
    enum class GlobalSingle : int { masterGain, driveAmount, driveMix, delayTime, delayFeedback, delayMix, count };

    inline constexpr int firstOsc = 0;
    inline constexpr int firstFilter = firstOsc + numOscillators * (int) OscField::count;
    inline constexpr int firstEnvelope = firstFilter + numFilters * (int) FilterField::count;
    inline constexpr int firstLfo = firstEnvelope + numEnvelopes * (int) EnvelopeField::count;
    inline constexpr int firstVoiceSingle = firstLfo + numLfos * (int) LfoField::count;
    inline constexpr int firstGlobalSingle = firstVoiceSingle + (int) VoiceSingle::count;
    inline constexpr int firstRackKnob = firstGlobalSingle + (int) GlobalSingle::count;
    inline constexpr int count = firstRackKnob + (int) ids::rackKnobs.size();

    /** Oscillator i (0 = A), filter i (0 = filter 1), envelope i (0 = ENV 1), LFO i (0 = LFO 1). */
    constexpr ModulationDestination osc (int i, OscField f) noexcept
    {
        return ModulationDestination (firstOsc + i * (int) OscField::count + (int) f);
    }
    constexpr ModulationDestination filter (int i, FilterField f) noexcept
    {
        return ModulationDestination (firstFilter + i * (int) FilterField::count + (int) f);
    }
    constexpr ModulationDestination envelope (int i, EnvelopeField f) noexcept
    {
        return ModulationDestination (firstEnvelope + i * (int) EnvelopeField::count + (int) f);
    }
    constexpr ModulationDestination lfo (int i, LfoField f) noexcept
    {
        return ModulationDestination (firstLfo + i * (int) LfoField::count + (int) f);
    }
    constexpr ModulationDestination voiceSingle (VoiceSingle s) noexcept
    {
        return ModulationDestination (firstVoiceSingle + (int) s);
    }
    constexpr ModulationDestination globalSingle (GlobalSingle s) noexcept
    {
        return ModulationDestination (firstGlobalSingle + (int) s);
    }
    constexpr ModulationDestination rackKnob (int k) noexcept { return ModulationDestination (firstRackKnob + k); }

    constexpr ModulationScope scopeOf (ModulationDestination d) noexcept
    {
        const int i = (int) d;
        return (i >= firstLfo && i < firstVoiceSingle) || i >= firstGlobalSingle ? ModulationScope::global
                                                                                 : ModulationScope::voice;
    }
} // namespace moddest

inline constexpr int numModulationSources = modsource::count;
inline constexpr int numModulationDestinations = moddest::count;

static_assert (numModulationSources <= 256 && numModulationDestinations <= 256, "slots are stored in one byte");

/** How many routes the user may make. The list, its published snapshot and every matrix are
    sized from this one figure, so every route the list accepts is heard. */
inline constexpr int maxModulationRoutes = 24;

/** One connection inside a matrix: the value of a source, times the depth, into a sum. */
struct ModulationRoute
{
    ModulationSourceId source {};
    ModulationDestination destination {};
    float depth = 0.0f;
    bool enabled = false;
};

/** The user's routes in numeric form, as the audio thread applies them. */
struct RouteSnapshot
{
    static constexpr int maxRoutes = maxModulationRoutes;

    std::array<ModulationRoute, maxRoutes> routes {};
    int32_t count = 0;
    int32_t version = 0;  // changes with every publication; the readers start from -1
};

} // namespace halvo
