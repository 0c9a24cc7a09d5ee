/*
 * Tests the tables and lookups in ModulationNames. Each source and destination entry has an id, a
 * stored key, a display label and a scope, and destinations may also name a knob's parameter ID.
 * findSourceByName and findDestByName look up by key, findDestByApvtsId looks up by parameter ID,
 * and canModulate refuses a voice-scope source on a global-scope destination. The tests check the
 * key, label and knob triples that stored states use, uniqueness, that each entry sits at its own
 * id, and exact, case-sensitive matching.
 */
#include "modulation/ModulationNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

using namespace halvo;

// Expected label, polarity and scope for one source key.
struct SourceSpot
{
    const char* key;
    const char* label;
    bool bipolar;
    ModulationScope scope;
};

TEST (ModulationNames, EverySourceKeyStatesHaveAlwaysStoredIsThereWithItsLabel)
{
    constexpr auto voice = ModulationScope::voice;
    constexpr auto global = ModulationScope::global;
    // Spot checks cover the first and last of each numbered family. LFOs and macros are global;
    // envelopes, velocity, bend, capture amplitude and note are per voice. Among these, only the
    // LFOs and BEND are bipolar.
    const SourceSpot spots[] {
        { "LFO1", "LFO 1", true, global },    { "LFO10", "LFO 10", true, global }, { "ENV1", "ENV 1", false, voice },
        { "ENV4", "ENV 4", false, voice },    { "MAC1", "MACRO 1", false, global }, { "MAC8", "MACRO 8", false, global },
        { "VEL", "VELO", false, voice },      { "BEND", "BEND", true, voice },     { "CAPAMP", "CAP AMP", false, voice },
        { "NOTE", "NOTE", false, voice },
    };

    for (const auto& spot : spots)
    {
        const auto* source = findSourceByName (spot.key);
        ASSERT_NE (source, nullptr) << spot.key;
        EXPECT_EQ (source->label, spot.label);
        EXPECT_EQ (source->bipolar, spot.bipolar) << spot.key;
        EXPECT_EQ (source->scope, spot.scope) << spot.key;
    }

    // The highest-numbered key in each family resolves to the id that the 1-based modsource helper
    // gives for the same number.
    EXPECT_EQ (findSourceByName ("LFO" + juce::String (numLfos))->id, (int) modsource::lfo (numLfos));
    EXPECT_EQ (findSourceByName ("MAC" + juce::String (numMacros))->id, (int) modsource::macro (numMacros));
    EXPECT_EQ (findSourceByName ("ENV" + juce::String (numEnvelopes))->id, (int) modsource::envelope (numEnvelopes));
}

struct DestSpot
{
    const char* key;
    const char* label;
    const char* parameterId;
};

TEST (ModulationNames, TheFortyNineSavedDestinationKeysKeepTheirLabelsAndKnobs)
{
    // An empty parameterId, as for PAN and WT_POS, means no knob drives that destination.
    std::vector<DestSpot> spots {
        { "OSCA_PITCH", "OSC A Pitch", "oscAFineTune" },     { "OSCB_PITCH", "OSC B Pitch", "oscBFineTune" },
        { "OSCC_PITCH", "OSC C Pitch", "oscCFineTune" },     { "OSCA_LEVEL", "OSC A Level", "oscALevel" },
        { "OSCB_LEVEL", "OSC B Level", "oscBLevel" },        { "OSCC_LEVEL", "OSC C Level", "oscCLevel" },
        { "OSCA_WTPOS", "OSC A WT Pos", "oscAWtPos" },       { "OSCB_WTPOS", "OSC B WT Pos", "oscBWtPos" },
        { "OSCC_WTPOS", "OSC C WT Pos", "oscCWtPos" },       { "F1_CUTOFF", "Filter 1 Cutoff", "filterCutoff" },
        { "F2_CUTOFF", "Filter 2 Cutoff", "filter2Cutoff" }, { "F1_RES", "Filter 1 Res", "filterResonance" },
        { "F2_RES", "Filter 2 Res", "filter2Resonance" },    { "F1_DRIVE", "Filter 1 Drive", "filter1Drive" },
        { "F2_DRIVE", "Filter 2 Drive", "filter2Drive" },    { "SUB_LEVEL", "Sub Level", "subOscLevel" },
        { "NOISE_LEVEL", "Noise Level", "noiseLevel" },      { "PAN", "Pan", "" },
        { "WT_POS", "WT Position", "" },
    };

    // 10 LFOs × 3 fields × 3 strings is 90, so push_back never reallocates and the c_str pointers
    // stored in spots stay valid.
    std::vector<std::string> lfoTexts;  // keeps the spots' texts alive
    lfoTexts.reserve (90);
    for (int n = 1; n <= 10; ++n)
    {
        const auto number = std::to_string (n);
        for (const auto& [suffix, label, knob] : { std::tuple { "_RATE", " Rate", "Rate" }, { "_AMT", " Amount", "" },
                                                   { "_PHASE", " Phase", "Phase" } })
        {
            lfoTexts.push_back ("LFO" + number + suffix);
            const auto* key = lfoTexts.back().c_str();
            lfoTexts.push_back ("LFO " + number + label);
            const auto* shown = lfoTexts.back().c_str();
            // The amount field has no knob, so its expected parameter ID is empty.
            lfoTexts.push_back (*knob != 0 ? "lfo" + number + knob : std::string());
            spots.push_back ({ key, shown, lfoTexts.back().c_str() });
        }
    }
    // 19 fixed destinations plus 30 LFO destinations make 49.
    ASSERT_EQ (spots.size(), 49u);

    for (const auto& spot : spots)
    {
        const auto* destination = findDestByName (spot.key);
        ASSERT_NE (destination, nullptr) << spot.key;
        EXPECT_EQ (destination->label, spot.label);
        EXPECT_EQ (destination->parameterId, spot.parameterId) << spot.key;
    }
}

TEST (ModulationNames, EveryEntrySitsAtItsIdWithAKeyAndALabelOfItsOwn)
{
    std::set<juce::String> keys, labels;
    for (const auto& entry : modSourceTable())
    {
        EXPECT_TRUE (entry.key.isNotEmpty() && entry.label.isNotEmpty()) << entry.id;
        // The entry returned by sourceInfo for an id must be the table entry itself, so the table
        // is laid out in id order.
        EXPECT_EQ (&sourceInfo (ModulationSourceId (entry.id)), &entry);
        EXPECT_TRUE (keys.insert (entry.key).second) << entry.key;
        EXPECT_TRUE (labels.insert (entry.label).second) << entry.label;
        EXPECT_EQ (findSourceByName (entry.key), &entry);
    }

    keys.clear();
    labels.clear();
    std::set<juce::String> knobs;
    for (const auto& entry : modDestTable())
    {
        EXPECT_TRUE (entry.key.isNotEmpty() && entry.label.isNotEmpty()) << entry.id;
        EXPECT_EQ (&destInfo (ModulationDestination (entry.id)), &entry);
        EXPECT_TRUE (keys.insert (entry.key).second) << entry.key;
        EXPECT_TRUE (labels.insert (entry.label).second) << entry.label;
        EXPECT_EQ (findDestByName (entry.key), &entry);
        // The scope stored in each entry must agree with what moddest::scopeOf computes from the
        // id.
        EXPECT_EQ (entry.scope, moddest::scopeOf (ModulationDestination (entry.id)));

        if (entry.parameterId.isNotEmpty())
        {
            // Non-empty parameter IDs are unique, so a knob resolves to one destination.
            EXPECT_TRUE (knobs.insert (entry.parameterId).second) << entry.parameterId;
            EXPECT_EQ (findDestByApvtsId (entry.parameterId), &entry);
        }
    }
}

TEST (ModulationNames, NewDestinationsAreKeyedByTheirKnobsAndSayWhereTheyAct)
{
    struct Case
    {
        const char* parameterId;
        const char* label;
        ModulationScope scope;
    };
    constexpr auto voice = ModulationScope::voice;
    constexpr auto global = ModulationScope::global;
    const Case cases[] {
        { "oscAWarpAmt", "OSC A Warp", voice },      { "oscCWarpAmt", "OSC C Warp", voice },
        { "oscAFmAmt", "OSC A FM", voice },          { "unisonDetune", "Unison Detune", voice },
        { "unisonWidth", "Unison Width", voice },    { "voicePortamento", "Glide", voice },
        { "filter1Mix", "Filter 1 Mix", voice },     { "filter2Keytrack", "Filter 2 Key Track", voice },
        { "envAttack", "ENV 1 Attack", voice },      { "env4Release", "ENV 4 Release", voice },
        { "captureLevel", "Capture Level", voice },  { "masterGain", "Master Gain", global },
        { "fxDriveAmt", "Drive Amount", global },    { "fxDelayMix", "Delay Mix", global },
        { "rackRevSize", "Reverb Size", global },    { "rackDelayMix", "Rack Delay Mix", global },
        { "rackCompMakeup", "Comp Makeup", global }, { "lfo7Rate", "LFO 7 Rate", global },
    };

    for (const auto& c : cases)
    {
        const auto* destination = findDestByApvtsId (c.parameterId);
        ASSERT_NE (destination, nullptr) << c.parameterId;
        EXPECT_EQ (destination->label, c.label);
        EXPECT_EQ (destination->scope, c.scope) << c.parameterId;
        // Apart from the LFO knobs, these destinations use the parameter ID itself as their key;
        // LFO knob IDs map to keys such as LFO2_RATE instead.
        if (! juce::String (c.parameterId).startsWith ("lfo"))
            EXPECT_EQ (destination->key, c.parameterId);
    }
}

TEST (ModulationNames, AVoiceSourceCannotMoveWhatActsOnTheWholeInstrument)
{
    const auto& reverb = *findDestByApvtsId ("rackRevMix");
    const auto& warp = *findDestByApvtsId ("oscAWarpAmt");
    const auto& lfoRate = *findDestByName ("LFO2_RATE");

    // Global LFO and macro sources reach both global and voice destinations, while voice sources
    // such as ENV2, VEL and NOTE are refused on global ones, including an LFO rate.
    EXPECT_TRUE (canModulate (*findSourceByName ("LFO1"), reverb));
    EXPECT_TRUE (canModulate (*findSourceByName ("MAC3"), lfoRate));
    EXPECT_TRUE (canModulate (*findSourceByName ("ENV2"), warp));
    EXPECT_TRUE (canModulate (*findSourceByName ("LFO1"), warp));
    EXPECT_FALSE (canModulate (*findSourceByName ("ENV2"), reverb));
    EXPECT_FALSE (canModulate (*findSourceByName ("VEL"), lfoRate));
    EXPECT_FALSE (canModulate (*findSourceByName ("NOTE"), *findDestByApvtsId ("masterGain")));
}

TEST (ModulationNames, LookupsAreExactAndCaseSensitive)
{
    // Labels, other spellings and neighbouring names are not keys.
    const char* sourceMisses[] { "VELO", "vel", "Lfo1", "LFO 1", "LFO1 ", "LFO11", "MAC9", "MACRO 1", "ENV5", "" };
    for (const auto* name : sourceMisses)
        EXPECT_EQ (findSourceByName (name), nullptr) << '"' << name << '"';

    const char* destMisses[] { "f1_cutoff", "Filter 1 Cutoff", "LFO1_AMOUNT", "LFO11_RATE", "filterCutoff",
                               "oscAWarpamt", "" };
    for (const auto* name : destMisses)
        EXPECT_EQ (findDestByName (name), nullptr) << '"' << name << '"';

    const char* knobMisses[] { "FilterCutoff", "filtercutoff", "F1_CUTOFF", "PAN", "lfo1Amount",
                               "lfo1Amt", "lfo11Rate", " filterCutoff", "rackRevOn", "oscAWarpMode", "" };
    for (const auto* name : knobMisses)
        EXPECT_EQ (findDestByApvtsId (name), nullptr) << '"' << name << '"';
}

} // namespace
