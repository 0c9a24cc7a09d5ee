/*
 * Builds the tables of modulation sources and destinations once, each entry stored at the index of
 * its identifier, with a key, a label and a scope; sources also carry polarity and destinations
 * their knob's parameter ID. On first use, maps by key and by parameter ID are built from those
 * tables. Lookups by name or knob return a pointer into the tables, or null for a string the maps
 * don't hold.
 */
#include "modulation/ModulationNames.h"

#include "parameters/ParameterIds.h"

#include <map>

namespace halvo
{

namespace
{
    // Index 0 gives "A", 1 gives "B", and so on.
    juce::String oscLetter (int i) { return juce::String::charToString ((juce::juce_wchar) ('A' + i)); }

    std::array<ModSourceInfo, numModulationSources> buildSources()
    {
        using modsource::Single;
        std::array<ModSourceInfo, numModulationSources> table {};

        // Each entry is written at its identifier's index and keeps that identifier as an int,
        // which fillSnapshot casts back to the enum.
        const auto put = [&table] (ModulationSourceId id, juce::String key, juce::String label, bool bipolar, ModulationScope scope)
        {
            table[(size_t) id] = { (int) id, std::move (key), std::move (label), bipolar, scope };
        };

        // For n = 3 this gives key "LFO3" and label "LFO 3". LFOs are bipolar and global,
        // envelopes unipolar and per voice, macros unipolar and global.
        for (int n = 1; n <= numLfos; ++n)
            put (modsource::lfo (n), "LFO" + juce::String (n), "LFO " + juce::String (n), true, ModulationScope::global);
        for (int n = 1; n <= numEnvelopes; ++n)
            put (modsource::envelope (n), "ENV" + juce::String (n), "ENV " + juce::String (n), false, ModulationScope::voice);
        for (int n = 1; n <= numMacros; ++n)
            put (modsource::macro (n), "MAC" + juce::String (n), "MACRO " + juce::String (n), false, ModulationScope::global);

        put (modsource::velocity, "VEL", "VELO", false, ModulationScope::voice);
        put (modsource::bend, "BEND", "BEND", true, ModulationScope::voice);
        put (modsource::captureAmplitude, "CAPAMP", "CAP AMP", false, ModulationScope::voice);
        put (modsource::note, "NOTE", "NOTE", false, ModulationScope::voice);
        put (modsource::pressure, "PRESSURE", "PRESSURE", false, ModulationScope::voice);
        // Controller sources take their key and label from modsource::controllers, in its order,
        // and are unipolar and global.
        for (int k = 0; k < numControllerSources; ++k)
            put (modsource::controller (k), modsource::controllers[(size_t) k].key, modsource::controllers[(size_t) k].label,
                 false, ModulationScope::global);
        return table;
    }

    std::array<ModDestInfo, numModulationDestinations> buildDestinations()
    {
        using namespace moddest;
        std::array<ModDestInfo, numModulationDestinations> table {};

        // Unlike sources, a destination's scope is not passed in but derived from its identifier
        // by scopeOf.
        const auto put = [&table] (ModulationDestination id, juce::String key, juce::String label, const char* parameterId)
        {
            // A null parameter ID becomes an empty string. The knob index skips empty IDs, so such
            // a destination can be found by key but never by knob.
            table[(size_t) id] = { (int) id, std::move (key), std::move (label), parameterId != nullptr ? parameterId : "",
                                   scopeOf (id) };
        };

        // The first forty-nine keys ("OSCA_PITCH", "F1_RES", "LFO3_AMT", ...) are what states
        // have always stored; the others are their parameter's ID.
        for (int i = 0; i < numOscillators; ++i)
        {
            const auto& id = ids::osc[(size_t) i];
            const auto letter = oscLetter (i);
            // For i = 0 the keys are "OSCA_PITCH", "OSCA_LEVEL" and "OSCA_WTPOS". Pitch is tied to
            // the oscillator's fine-tune knob, and warp uses its parameter ID as its key.
            put (osc (i, OscField::pitch), "OSC" + letter + "_PITCH", "OSC " + letter + " Pitch", id.fineTune);
            put (osc (i, OscField::level), "OSC" + letter + "_LEVEL", "OSC " + letter + " Level", id.level);
            put (osc (i, OscField::tablePosition), "OSC" + letter + "_WTPOS", "OSC " + letter + " WT Pos", id.wtPos);
            put (osc (i, OscField::warp), id.warpAmt, "OSC " + letter + " Warp", id.warpAmt);
        }

        for (int i = 0; i < numFilters; ++i)
        {
            const auto& id = ids::filter[(size_t) i];
            const auto n = juce::String (i + 1);
            // For i = 0 the keys are "F1_CUTOFF", "F1_RES" and "F1_DRIVE". Mix and key track use
            // their parameter IDs as keys.
            put (filter (i, FilterField::cutoff), "F" + n + "_CUTOFF", "Filter " + n + " Cutoff", id.cutoff);
            put (filter (i, FilterField::resonance), "F" + n + "_RES", "Filter " + n + " Res", id.resonance);
            put (filter (i, FilterField::drive), "F" + n + "_DRIVE", "Filter " + n + " Drive", id.drive);
            put (filter (i, FilterField::mix), id.mix, "Filter " + n + " Mix", id.mix);
            put (filter (i, FilterField::keyTrack), id.keytrack, "Filter " + n + " Key Track", id.keytrack);
        }

        for (int i = 0; i < numEnvelopes; ++i)
        {
            const auto& id = ids::env[(size_t) i];
            const auto n = "ENV " + juce::String (i + 1);
            put (envelope (i, EnvelopeField::attack), id.attack, n + " Attack", id.attack);
            put (envelope (i, EnvelopeField::decay), id.decay, n + " Decay", id.decay);
            put (envelope (i, EnvelopeField::sustain), id.sustain, n + " Sustain", id.sustain);
            put (envelope (i, EnvelopeField::release), id.release, n + " Release", id.release);
        }

        for (int i = 0; i < numLfos; ++i)
        {
            const auto& id = ids::lfo[(size_t) i];
            const auto key = "LFO" + juce::String (i + 1);
            const auto label = "LFO " + juce::String (i + 1);
            // For i = 2 the keys are "LFO3_RATE", "LFO3_AMT" and "LFO3_PHASE".
            put (lfo (i, LfoField::rate), key + "_RATE", label + " Rate", id.rate);
            put (lfo (i, LfoField::amount), key + "_AMT", label + " Amount", nullptr);  // no knob of its own
            put (lfo (i, LfoField::phase), key + "_PHASE", label + " Phase", id.phase);
        }

        put (voiceSingle (VoiceSingle::subLevel), "SUB_LEVEL", "Sub Level", ids::subOscLevel);
        put (voiceSingle (VoiceSingle::noiseLevel), "NOISE_LEVEL", "Noise Level", ids::noiseLevel);
        // Pan and the all-oscillator table position have no knob, so only their keys "PAN" and
        // "WT_POS" reach them.
        put (voiceSingle (VoiceSingle::pan), "PAN", "Pan", nullptr);
        put (voiceSingle (VoiceSingle::allTablePositions), "WT_POS", "WT Position", nullptr);
        // The voice-wide FM destination is tied to the first oscillator's FM knob.
        put (voiceSingle (VoiceSingle::fmAmount), ids::osc[0].fmAmt, "OSC A FM", ids::osc[0].fmAmt);
        put (voiceSingle (VoiceSingle::captureLevel), ids::captureLevel, "Capture Level", ids::captureLevel);
        put (voiceSingle (VoiceSingle::unisonDetune), ids::unisonDetune, "Unison Detune", ids::unisonDetune);
        put (voiceSingle (VoiceSingle::unisonWidth), ids::unisonWidth, "Unison Width", ids::unisonWidth);
        put (voiceSingle (VoiceSingle::portamento), ids::voicePortamento, "Glide", ids::voicePortamento);

        put (globalSingle (GlobalSingle::masterGain), ids::masterGain, "Master Gain", ids::masterGain);
        put (globalSingle (GlobalSingle::driveAmount), ids::fxDriveAmt, "Drive Amount", ids::fxDriveAmt);
        put (globalSingle (GlobalSingle::driveMix), ids::fxDriveMix, "Drive Mix", ids::fxDriveMix);
        put (globalSingle (GlobalSingle::delayTime), ids::fxDelayTime, "Delay Time", ids::fxDelayTime);
        put (globalSingle (GlobalSingle::delayFeedback), ids::fxDelayFeedback, "Delay Feedback", ids::fxDelayFeedback);
        put (globalSingle (GlobalSingle::delayMix), ids::fxDelayMix, "Delay Mix", ids::fxDelayMix);

        // A rack knob's key and parameter ID are both the knob's ID, and its label is the knob's
        // short name.
        for (int k = 0; k < (int) ids::rackKnobs.size(); ++k)
            put (rackKnob (k), ids::rackKnobs[(size_t) k].id, ids::rackKnobs[(size_t) k].shortName, ids::rackKnobs[(size_t) k].id);

        return table;
    }

    template <typename Entry>
    const Entry* find (const std::map<juce::String, const Entry*>& index, const juce::String& key)
    {
        // Null when the key is absent; a found entry points into a function-local static table.
        const auto found = index.find (key);
        return found != index.end() ? found->second : nullptr;
    }
} // namespace

const std::array<ModSourceInfo, numModulationSources>& modSourceTable()
{
    // Built on the first call; a function-local static is initialised once even when threads race.
    // It lives until the program ends, so the pointers the indexes and lookups hand out stay
    // valid.
    static const auto table = buildSources();
    return table;
}

const std::array<ModDestInfo, numModulationDestinations>& modDestTable()
{
    static const auto table = buildDestinations();
    return table;
}

// The identifier indexes the table unchecked, so it must lie within the table's range.
const ModSourceInfo& sourceInfo (ModulationSourceId id) { return modSourceTable()[(size_t) id]; }
const ModDestInfo& destInfo (ModulationDestination id) { return modDestTable()[(size_t) id]; }

namespace
{
    /** The tables by key and by knob, made once: the editor asks for every knob at every tick. */
    struct Indexes
    {
        std::map<juce::String, const ModSourceInfo*> sourcesByKey;
        std::map<juce::String, const ModDestInfo*> destinationsByKey, destinationsByKnob;
    };

    const Indexes& indexes()
    {
        // Filled once, on the first lookup, from the finished tables. Assigning through operator[]
        // means that when two entries share a key or a parameter ID, the later one in table order
        // is the one found.
        static const auto made = []
        {
            Indexes index;
            for (const auto& source : modSourceTable())
                index.sourcesByKey[source.key] = &source;
            for (const auto& destination : modDestTable())
            {
                index.destinationsByKey[destination.key] = &destination;
                // Only destinations tied to a knob enter the knob index.
                if (destination.parameterId.isNotEmpty())
                    index.destinationsByKnob[destination.parameterId] = &destination;
            }
            return index;
        }();
        return made;
    }
} // namespace

const ModSourceInfo* findSourceByName (const juce::String& key) { return find (indexes().sourcesByKey, key); }
const ModDestInfo* findDestByName (const juce::String& key) { return find (indexes().destinationsByKey, key); }
const ModDestInfo* findDestByApvtsId (const juce::String& parameterId) { return find (indexes().destinationsByKnob, parameterId); }

bool canModulate (const ModSourceInfo& source, const ModDestInfo& destination) noexcept
{
    // The check depends only on the two scopes, through the overload that takes them directly.
    return canModulate (source.scope, destination.scope);
}

} // namespace halvo
