/*
 * Builds one synthesizer processor per suite and checks it against a hand-written table of
 * expected parameters, using gtest and JUCE's parameter classes. Factory helpers such as linear,
 * logTime and choice fill an Expected row with kind, range, step, mapping and default.
 * expectedLayout strings these rows together in host order, with loops for the numbered LFO, macro
 * and envelope families. The ParameterLayout fixture creates the processor in SetUpTestSuite. Each
 * test reads it by position through hostList or by ID through find, and only reads values and
 * conversions. idOf turns a parameter into its ID string so that failures name the parameter
 * rather than an index.
 */
#include <gtest/gtest.h>

#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Checks the processor's parameter set against a table written out independently of the
// layout code: every ID, name, kind, range, step, mapping, default and choice list, and the
// order in which hosts see them.

namespace
{

using ItemList = std::vector<const char*>;

// Item lists are compared whole and in order with each choice parameter's choices, and a choice
// row's default is an index into the list it points at.
const ItemList distortionModes { "Soft Clip", "Hard Clip", "Fold", "Bit Crush" };
const ItemList arpModes { "Up", "Down", "Up/Down", "Random", "Order" };
const ItemList arpRates { "1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32" };
const ItemList oscillatorShapes { "Sine", "Saw", "Square" };
// Index 8 of this list is Osc C's default, which the choice test checks by name, so reordering the
// list changes which item that default shows.
const ItemList wavetables { "Basic Saw", "Basic Square", "Basic Sine", "Basic Triangle",
                            "Harmonic Sweep", "Odd / Even", "Formant Vowel", "Folded Sine",
                            "Reese Engine", "Growl Bass", "Dirty Dubstep", "Sub Round",
                            "FM Metal", "Vowel Talker", "Fold Screamer", "Sync Saw",
                            "Metal Clang", "Reese Wide", "Bit Dirt", "Sub Punch" };
const ItemList warpModes { "Off", "Bend", "PWM", "Sync", "Mirror", "Fold" };
const ItemList subShapes { "Sine", "Square" };
const ItemList captureModes { "Cycle", "Granular" };
const ItemList filterModes { "Low", "High", "Band", "Notch" };
const ItemList filterSlopes { "12 dB", "24 dB" };
const ItemList filterRoutings { "Series", "Parallel" };
const ItemList lfoShapesBasic { "Sine", "Triangle", "Saw", "Square" };
// Only LFOs 3 to 10 use this six-item list, while LFO 1 and 2 keep the four-item basic list, so
// the two lists must stay separate even though one begins with the other.
const ItemList lfoShapesExtended { "Sine", "Triangle", "Saw", "Square", "Ramp Dn", "S&H" };
// Every sync row in the table defaults to index 0, the first item here.
const ItemList lfoSyncDivisions { "Hz", "8/1", "4/1", "2/1", "1/1", "1/2", "1/2T",
                                  "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32" };

// The kind decides which JUCE parameter class a test dynamic_casts to and which fields it
// compares.
enum class Kind { floating, choice, toggle, integer };
// Linear and logarithmic rows are swept by their own mapping tests, portamento is checked alone
// with a fixed skew, and none goes with choices, toggles and integers.
enum class Mapping { none, linear, portamento, logarithmic };

// Field order matches the aggregate initialisers in the factories and in the inline portamento
// row, so inserting a field would shift the values those rows assign.
struct Expected
{
    std::string id;
    std::string name;
    Kind kind;
    float start = 0.0f;
    float end = 1.0f;
    // A step of 0 means a continuous range. The floating-kind test compares this field exactly
    // with the range's interval.
    float step = 0.0f;
    Mapping mapping = Mapping::none;
    float defaultValue = 0.0f; // value for floats and ints, item index for choices, 0/1 for bools
    // Points at one of the static lists above, so it stays valid for the whole run. It is null for
    // every kind but choice, and only choice rows dereference it.
    const ItemList* items = nullptr;
};

// Builds a proportional float row. The brace initialiser leaves items null.
Expected linear (std::string id, std::string name, float start, float end, float step, float def)
{
    return { std::move (id), std::move (name), Kind::floating, start, end, step, Mapping::linear, def };
}

// Log rows carry step 0 because the log test requires a zero interval. Their curve is checked as
// start * (end / start)^p for normalised p.
Expected logarithmic (std::string id, std::string name, float start, float end, float def)
{
    return { std::move (id), std::move (name), Kind::floating, start, end, 0.0f, Mapping::logarithmic, def };
}

Expected logTime (std::string id, std::string name, float def)      { return logarithmic (std::move (id), std::move (name), 0.001f, 8.0f, def); }
Expected logFrequency (std::string id, std::string name, float def) { return logarithmic (std::move (id), std::move (name), 20.0f, 20000.0f, def); }
Expected logRate (std::string id, std::string name, float def)      { return logarithmic (std::move (id), std::move (name), 0.01f, 50.0f, def); }

// The range end is one less than the item count, so four filter modes give 0 to 3 with step 1. The
// default index is stored as a float to share the defaultValue field.
Expected choice (std::string id, std::string name, const ItemList& items, int defaultIndex)
{
    return { std::move (id), std::move (name), Kind::choice, 0.0f, (float) items.size() - 1.0f, 1.0f,
             Mapping::none, (float) defaultIndex, &items };
}

// Toggles are always expected off by default, with range 0 to 1 and step 1.
Expected toggle (std::string id, std::string name)
{
    return { std::move (id), std::move (name), Kind::toggle, 0.0f, 1.0f, 1.0f, Mapping::none, 0.0f };
}

// Bounds and default are kept as floats and cast back to int when compared, which is exact for the
// small ranges used here.
Expected integer (std::string id, std::string name, int min, int max, int def)
{
    return { std::move (id), std::move (name), Kind::integer, (float) min, (float) max, 1.0f,
             Mapping::none, (float) def };
}

/** Every parameter, in host order. */
std::vector<Expected> expectedLayout()
{
    // Rows must appear exactly in host order, because the position test compares IDs index by
    // index and the landmark positions depend on these counts.
    std::vector<Expected> p {
        // Master and fixed effects
        linear ("masterGain", "Master Gain", -60.0f, 12.0f, 0.01f, 0.0f),
        linear ("fxDriveAmt", "Drive Amount", 1.0f, 24.0f, 0.01f, 2.0f),
        linear ("fxDriveMix", "Drive Mix", 0.0f, 1.0f, 0.001f, 0.0f),
        linear ("fxDelayTime", "Delay Time", 1.0f, 1000.0f, 1.0f, 350.0f),
        linear ("fxDelayFeedback", "Delay Feedback", 0.0f, 0.95f, 0.001f, 0.35f),
        linear ("fxDelayMix", "Delay Mix", 0.0f, 1.0f, 0.001f, 0.0f),

        // Effects rack
        toggle ("rackEqOn", "Rack EQ On"),
        linear ("rackEqLow", "Rack EQ Low", -18.0f, 18.0f, 0.1f, 0.0f),
        linear ("rackEqBellFreq", "Rack EQ Bell Freq", 100.0f, 12000.0f, 1.0f, 1000.0f),
        linear ("rackEqBell", "Rack EQ Bell", -18.0f, 18.0f, 0.1f, 0.0f),
        linear ("rackEqHigh", "Rack EQ High", -18.0f, 18.0f, 0.1f, 0.0f),
        toggle ("rackCompOn", "Rack Comp On"),
        linear ("rackCompThresh", "Rack Comp Threshold", -60.0f, 0.0f, 0.1f, -18.0f),
        linear ("rackCompRatio", "Rack Comp Ratio", 1.0f, 20.0f, 0.1f, 4.0f),
        linear ("rackCompAttack", "Rack Comp Attack", 0.1f, 200.0f, 0.1f, 10.0f),
        linear ("rackCompRelease", "Rack Comp Release", 5.0f, 1000.0f, 1.0f, 120.0f),
        linear ("rackCompMakeup", "Rack Comp Makeup", -12.0f, 24.0f, 0.1f, 0.0f),
        toggle ("rackDistOn", "Rack Dist On"),
        choice ("rackDistMode", "Rack Dist Mode", distortionModes, 0),
        linear ("rackDistDrive", "Rack Dist Drive", 1.0f, 50.0f, 0.01f, 4.0f),
        linear ("rackDistMix", "Rack Dist Mix", 0.0f, 1.0f, 0.001f, 0.5f),
        toggle ("rackSatOn", "Rack Sat On"),
        linear ("rackSatDrive", "Rack Sat Drive", 1.0f, 24.0f, 0.01f, 2.0f),
        linear ("rackSatMix", "Rack Sat Mix", 0.0f, 1.0f, 0.001f, 0.5f),
        toggle ("rackChorOn", "Rack Chorus On"),
        linear ("rackChorRate", "Rack Chorus Rate", 0.01f, 10.0f, 0.01f, 0.6f),
        linear ("rackChorDepth", "Rack Chorus Depth", 0.0f, 15.0f, 0.01f, 3.0f),
        linear ("rackChorFb", "Rack Chorus Feedback", -0.95f, 0.95f, 0.001f, 0.2f),
        linear ("rackChorMix", "Rack Chorus Mix", 0.0f, 1.0f, 0.001f, 0.5f),
        toggle ("rackDelayOn", "Rack Delay On"),
        linear ("rackDelayTime", "Rack Delay Time", 1.0f, 2000.0f, 1.0f, 350.0f),
        linear ("rackDelayFb", "Rack Delay Feedback", 0.0f, 0.95f, 0.001f, 0.35f),
        linear ("rackDelayMix", "Rack Delay Mix", 0.0f, 1.0f, 0.001f, 0.3f),
        toggle ("rackRevOn", "Rack Reverb On"),
        linear ("rackRevSize", "Rack Reverb Size", 0.0f, 1.0f, 0.001f, 0.6f),
        linear ("rackRevDamp", "Rack Reverb Damp", 0.0f, 1.0f, 0.001f, 0.5f),
        linear ("rackRevWidth", "Rack Reverb Width", 0.0f, 1.0f, 0.001f, 1.0f),
        linear ("rackRevMix", "Rack Reverb Mix", 0.0f, 1.0f, 0.001f, 0.3f),

        // Arpeggiator and voicing
        toggle ("arpOn", "Arp On"),
        choice ("arpMode", "Arp Mode", arpModes, 0),
        choice ("arpRate", "Arp Rate", arpRates, 3),
        integer ("arpOctaves", "Arp Octaves", 1, 4, 1),
        linear ("arpGate", "Arp Gate", 0.05f, 1.0f, 0.001f, 0.5f),
        toggle ("arpHold", "Arp Hold"),
        toggle ("voiceMono", "Mono"),
        integer ("unisonCount", "Unison Voices", 1, 16, 1),
        linear ("unisonDetune", "Unison Detune", 0.0f, 100.0f, 0.1f, 20.0f),
        linear ("unisonWidth", "Unison Width", 0.0f, 1.0f, 0.001f, 0.5f),
        toggle ("voiceLegato", "Legato"),
        { "voicePortamento", "Portamento", Kind::floating, 0.0f, 2.0f, 0.001f, Mapping::portamento, 0.0f },
        integer ("globalTranspose", "Transpose", -48, 48, 0),

        // Oscillators
        choice ("oscAShape", "Osc A Shape", oscillatorShapes, 1),
        linear ("oscALevel", "Osc A Level", 0.0f, 1.0f, 0.001f, 1.0f),
        integer ("oscAOctave", "Osc A Octave", -3, 3, 0),
        integer ("oscATune", "Osc A Tune", -24, 24, 0),
        linear ("oscAFineTune", "Osc A Fine Tune", -100.0f, 100.0f, 0.01f, 0.0f),
        choice ("oscAWavetable", "Osc A Wavetable", wavetables, 0),
        linear ("oscAWtPos", "Osc A WT Position", 0.0f, 1.0f, 0.0001f, 0.0f),
        choice ("oscAWarpMode", "Osc A Warp Mode", warpModes, 0),
        linear ("oscAWarpAmt", "Osc A Warp Amount", 0.0f, 1.0f, 0.001f, 0.0f),
        linear ("oscAFmAmt", "Osc A FM (from B)", 0.0f, 1.0f, 0.001f, 0.0f),
        choice ("oscBShape", "Osc B Shape", oscillatorShapes, 1),
        linear ("oscBLevel", "Osc B Level", 0.0f, 1.0f, 0.001f, 0.5f),
        integer ("oscBOctave", "Osc B Octave", -3, 3, 0),
        integer ("oscBTune", "Osc B Tune", -24, 24, 0),
        linear ("oscBFineTune", "Osc B Fine Tune", -100.0f, 100.0f, 0.01f, 0.0f),
        choice ("oscBWavetable", "Osc B Wavetable", wavetables, 1),
        linear ("oscBWtPos", "Osc B WT Position", 0.0f, 1.0f, 0.0001f, 0.0f),
        choice ("oscBWarpMode", "Osc B Warp Mode", warpModes, 0),
        linear ("oscBWarpAmt", "Osc B Warp Amount", 0.0f, 1.0f, 0.001f, 0.0f),
        choice ("oscCShape", "Osc C Shape", oscillatorShapes, 1),
        linear ("oscCLevel", "Osc C Level", 0.0f, 1.0f, 0.001f, 0.0f),
        integer ("oscCOctave", "Osc C Octave", -3, 3, 0),
        integer ("oscCTune", "Osc C Tune", -24, 24, 0),
        linear ("oscCFineTune", "Osc C Fine Tune", -100.0f, 100.0f, 0.01f, 0.0f),
        choice ("oscCWavetable", "Osc C Wavetable", wavetables, 8),
        linear ("oscCWtPos", "Osc C WT Position", 0.0f, 1.0f, 0.0001f, 0.0f),
        choice ("oscCWarpMode", "Osc C Warp Mode", warpModes, 0),
        linear ("oscCWarpAmt", "Osc C Warp Amount", 0.0f, 1.0f, 0.001f, 0.0f),

        // Sub oscillator, noise and capture
        choice ("subOscShape", "Sub Osc Shape", subShapes, 0),
        linear ("subOscLevel", "Sub Osc Level", 0.0f, 1.0f, 0.001f, 0.0f),
        linear ("noiseLevel", "Noise Level", 0.0f, 1.0f, 0.001f, 0.0f),
        toggle ("captureEnabled", "Capture Enabled"),
        linear ("captureLevel", "Capture Level", 0.0f, 1.0f, 0.001f, 0.5f),
        choice ("captureMode", "Capture Mode", captureModes, 0),
        linear ("captureInputGain", "Capture Input Gain", 0.0f, 2.0f, 0.001f, 1.0f),
        linear ("captureNoiseGate", "Capture Noise Gate", -80.0f, -20.0f, 0.1f, -60.0f),
        linear ("captureDuration", "Capture Duration", 0.5f, 4.0f, 0.01f, 2.0f),

        // Amplitude envelope and filters
        logTime ("envAttack", "Attack", 0.005f),
        logTime ("envDecay", "Decay", 0.15f),
        linear ("envSustain", "Sustain", 0.0f, 1.0f, 0.001f, 0.8f),
        logTime ("envRelease", "Release", 0.3f),
        logFrequency ("filterCutoff", "Filter Cutoff", 12000.0f),
        linear ("filterResonance", "Filter Resonance", 0.0f, 1.0f, 0.001f, 0.2f),
        choice ("filterMode", "Filter 1 Mode", filterModes, 0),
        choice ("filter1Slope", "Filter 1 Slope", filterSlopes, 0),
        linear ("filter1Drive", "Filter 1 Drive", 0.0f, 1.0f, 0.001f, 0.0f),
        linear ("filter1Mix", "Filter 1 Mix", 0.0f, 1.0f, 0.001f, 1.0f),
        linear ("filter1Keytrack", "Filter 1 Key Track", 0.0f, 1.0f, 0.001f, 0.0f),
        toggle ("filter2Enabled", "Filter 2 Enabled"),
        choice ("filter2Mode", "Filter 2 Mode", filterModes, 1),
        choice ("filter2Slope", "Filter 2 Slope", filterSlopes, 0),
        logFrequency ("filter2Cutoff", "Filter 2 Cutoff", 500.0f),
        linear ("filter2Resonance", "Filter 2 Resonance", 0.0f, 1.0f, 0.001f, 0.2f),
        linear ("filter2Drive", "Filter 2 Drive", 0.0f, 1.0f, 0.001f, 0.0f),
        linear ("filter2Mix", "Filter 2 Mix", 0.0f, 1.0f, 0.001f, 1.0f),
        linear ("filter2Keytrack", "Filter 2 Key Track", 0.0f, 1.0f, 0.001f, 0.0f),
        choice ("filterRouting", "Filter Routing", filterRoutings, 0),

        // LFO 1 and 2, fixed modulation depths
        logRate ("lfo1Rate", "LFO 1 Rate", 1.0f),
        choice ("lfo1Shape", "LFO 1 Shape", lfoShapesBasic, 0),
        logRate ("lfo2Rate", "LFO 2 Rate", 1.0f),
        choice ("lfo2Shape", "LFO 2 Shape", lfoShapesBasic, 0),
        choice ("lfo1Sync", "LFO 1 Sync", lfoSyncDivisions, 0),
        choice ("lfo2Sync", "LFO 2 Sync", lfoSyncDivisions, 0),
        linear ("modDepthLfo1Cutoff", "Mod Depth LFO1 -> Cutoff", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthLfo1OscAPitch", "Mod Depth LFO1 -> Osc A Pitch", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthLfo2OscBPitch", "Mod Depth LFO2 -> Osc B Pitch", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthVelocityCutoff", "Mod Depth Velocity -> Cutoff", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthLfo1OscAWtPos", "Mod Depth LFO1 -> Osc A WT Pos", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthLfo2OscBWtPos", "Mod Depth LFO2 -> Osc B WT Pos", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthEnv2OscAWtPos", "Mod Depth ENV2 -> Osc A WT Pos", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthEnv2Cutoff", "Mod Depth ENV2 -> Cutoff", -1.0f, 1.0f, 0.001f, 0.0f),
        linear ("modDepthLfo2Cutoff", "Mod Depth LFO2 -> Cutoff", -1.0f, 1.0f, 0.001f, 0.0f),
    };

    // LFOs 3 to 10 follow the fixed depths with four rows each: 8 × 4 = 32 rows at positions 124
    // to 155, as the landmarks expect.
    for (int n = 3; n <= 10; ++n)
    {
        const auto id = "lfo" + std::to_string (n);
        const auto name = "LFO " + std::to_string (n);
        p.push_back (logRate (id + "Rate", name + " Rate", 1.0f));
        p.push_back (choice (id + "Shape", name + " Shape", lfoShapesExtended, 0));
        p.push_back (linear (id + "Phase", name + " Phase", 0.0f, 1.0f, 0.001f, 0.0f));
        p.push_back (choice (id + "Sync", name + " Sync", lfoSyncDivisions, 0));
    }

    // The phases of LFO 1 and 2 sit after the extended LFOs rather than beside their rates, at
    // positions 156 and 157.
    p.push_back (linear ("lfo1Phase", "LFO 1 Phase", 0.0f, 1.0f, 0.001f, 0.0f));
    p.push_back (linear ("lfo2Phase", "LFO 2 Phase", 0.0f, 1.0f, 0.001f, 0.0f));

    // Eight macros fill positions 158 to 165.
    for (int n = 1; n <= 8; ++n)
        p.push_back (linear ("macro" + std::to_string (n), "Macro " + std::to_string (n), 0.0f, 1.0f, 0.001f, 0.0f));

    // Envelopes 2 to 4 add four rows each at positions 166 to 177. Envelope 1 is the amplitude
    // envelope listed earlier under unnumbered names such as Attack.
    for (int n = 2; n <= 4; ++n)
    {
        const auto id = "env" + std::to_string (n);
        const auto name = "ENV " + std::to_string (n);
        p.push_back (logTime (id + "Attack", name + " Attack", 0.005f));
        p.push_back (logTime (id + "Decay", name + " Decay", 0.2f));
        p.push_back (linear (id + "Sustain", name + " Sustain", 0.0f, 1.0f, 0.001f, 0.5f));
        p.push_back (logTime (id + "Release", name + " Release", 0.3f));
    }

    // Added later, after everything hosts already knew.
    p.push_back (integer ("bendRange", "Bend Range", 0, 48, 2));

    // The table ends with 178 rows, the count the position test asserts for both the table and the
    // host list.
    return p;
}

// A parameter that is not an AudioProcessorParameterWithID gets a placeholder string, so it fails
// the ID comparison instead of crashing the test.
std::string idOf (const juce::AudioProcessorParameter* parameter)
{
    if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
        return withId->paramID.toStdString();

    return "<no ID>";
}

} // namespace

//==============================================================================
class ParameterLayout : public ::testing::Test
{
protected:
    // Building the processor (wavetables, voices) is not cheap and these tests only read it.
    static void SetUpTestSuite()    { processor = std::make_unique<halvo::HalvoSynthAudioProcessor>(); }
    // Static members outlive the suite, so the processor is released here rather than at program
    // exit.
    static void TearDownTestSuite() { processor.reset(); }

    // Casts to the base AudioProcessor so that getParameters returns the flat list hosts see.
    // Called on the derived class, the same name returns the value tree state, as state() shows.
    static const juce::Array<juce::AudioProcessorParameter*>& hostList()
    {
        return static_cast<juce::AudioProcessor&> (*processor).getParameters();
    }

    static juce::AudioProcessorValueTreeState& state() { return processor->getParameters(); }

    // Returns null for an unknown ID. Every caller checks that before using the result.
    static juce::RangedAudioParameter* find (const std::string& id)
    {
        return state().getParameter (juce::String (id));
    }

    // Shared by every test in the suite, and null outside SetUpTestSuite and TearDownTestSuite.
    static inline std::unique_ptr<halvo::HalvoSynthAudioProcessor> processor;
    // Built once, before any test runs, without consulting the processor.
    static inline const std::vector<Expected> expected = expectedLayout();
};

TEST_F (ParameterLayout, HostOrderIsTheLayoutTableWithUniqueIds)
{
    const auto& params = hostList();
    // Both counts are asserted first, so indexing expected inside the loop cannot run past its
    // end.
    ASSERT_EQ (params.size(), 178);
    ASSERT_EQ (expected.size(), 178u);

    // The set catches duplicate IDs, which would otherwise let find return one parameter for two
    // rows.
    std::set<std::string> seen;
    for (int i = 0; i < params.size(); ++i)
    {
        const auto id = idOf (params[i]);
        EXPECT_TRUE (seen.insert (id).second) << "duplicate ID " << id;
        // Positions are reported from 1, as hosts number parameters.
        EXPECT_EQ (id, expected[(size_t) i].id) << "at position " << i + 1;
    }

    // The landmarks a host listing shows, by 1-based position.
    const std::vector<std::pair<int, std::string>> landmarks {
        { 1, "masterGain" }, { 123, "modDepthLfo2Cutoff" }, { 124, "lfo3Rate" }, { 155, "lfo10Sync" },
        { 156, "lfo1Phase" }, { 157, "lfo2Phase" }, { 158, "macro1" }, { 165, "macro8" },
        { 166, "env2Attack" }, { 177, "env4Release" }, { 178, "bendRange" }
    };
    // Hard-coded positions still fail if a row is inserted in both the table and the processor,
    // since every later position shifts.
    for (const auto& [position, id] : landmarks)
        EXPECT_EQ (idOf (params[position - 1]), id) << "at position " << position;

    // getName(100) allows up to 100 characters, enough for every name in the table.
    EXPECT_EQ (params.getFirst()->getName (100), juce::String ("Master Gain"));
    EXPECT_EQ (params.getLast()->getName (100), juce::String ("Bend Range"));
}

TEST_F (ParameterLayout, EveryParameterHasItsNameKindRangeStepAndDefault)
{
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        auto* param = find (e.id);
        // ASSERT returns from the whole test body, so a missing ID leaves the rows after it
        // unchecked until it is fixed.
        ASSERT_NE (param, nullptr);

        EXPECT_EQ (param->getName (100).toStdString(), e.name);

        const auto& range = param->getNormalisableRange();
        // The default is stored normalised, so it is mapped back to a real value before it is
        // compared with the table.
        const auto defaultValue = range.convertFrom0to1 (param->getDefaultValue());
        // The raw value of a freshly built processor must also equal the default. find has already
        // shown the ID exists, so the pointer returned here is expected to be non-null.
        const auto current = state().getRawParameterValue (juce::String (e.id))->load();

        switch (e.kind)
        {
            case Kind::floating:
            {
                // If the row was built as another parameter class, this stops before the range
                // checks.
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (param), nullptr);
                EXPECT_FLOAT_EQ (range.start, e.start);
                EXPECT_FLOAT_EQ (range.end, e.end);
                // Compared exactly, so the table's step must equal the interval the layout passes.
                EXPECT_FLOAT_EQ (range.interval, e.step);

                // Round trips through the normalised default lose a little precision: allow a
                // fraction of the span for linear ranges, a fraction of the value for log ones.
                const auto tolerance = e.mapping == Mapping::logarithmic
                                         ? 1.0e-5f * std::abs (e.defaultValue) + 1.0e-9f
                                         : 1.0e-5f * (e.end - e.start);
                // For example, fxDelayTime spans 999, so its default of 350 may be off by about
                // 0.01; filterCutoff's default of 12000 uses the log rule and may be off by 0.12.
                EXPECT_NEAR (defaultValue, e.defaultValue, tolerance);
                EXPECT_NEAR (current, e.defaultValue, tolerance);
                break;
            }

            case Kind::choice:
            {
                auto* c = dynamic_cast<juce::AudioParameterChoice*> (param);
                ASSERT_NE (c, nullptr);
                // Only the count is checked here; the names are compared in order by the choice
                // test.
                EXPECT_EQ (c->choices.size(), (int) e.items->size());
                EXPECT_FLOAT_EQ (range.start, 0.0f);
                EXPECT_FLOAT_EQ (range.end, e.end);
                // The denormalised index comes back as a float, so it is rounded before comparing
                // with the table's index.
                EXPECT_EQ (juce::roundToInt (defaultValue), (int) e.defaultValue);
                EXPECT_EQ (c->getIndex(), (int) e.defaultValue);
                break;
            }

            case Kind::toggle:
            {
                auto* b = dynamic_cast<juce::AudioParameterBool*> (param);
                ASSERT_NE (b, nullptr);
                // A bool's normalised default is already 0 or 1, so it is compared directly with
                // the table.
                EXPECT_EQ (param->getDefaultValue(), e.defaultValue);
                EXPECT_EQ (b->get(), e.defaultValue >= 0.5f);
                break;
            }

            case Kind::integer:
            {
                auto* i = dynamic_cast<juce::AudioParameterInt*> (param);
                ASSERT_NE (i, nullptr);
                // Integer bounds are read from the parameter's own int range rather than the float
                // NormalisableRange.
                EXPECT_EQ (i->getRange().getStart(), (int) e.start);
                EXPECT_EQ (i->getRange().getEnd(), (int) e.end);
                EXPECT_FLOAT_EQ (range.interval, 1.0f);
                EXPECT_EQ (juce::roundToInt (defaultValue), (int) e.defaultValue);
                // get() reads the current value, which must equal the default on a fresh
                // processor.
                EXPECT_EQ (i->get(), (int) e.defaultValue);
                break;
            }
        }
    }
}

TEST_F (ParameterLayout, ChoiceParametersListTheirItemsInOrder)
{
    for (const auto& e : expected)
    {
        // Rows of other kinds have no item list, so dereferencing items is safe only after this
        // skip.
        if (e.kind != Kind::choice)
            continue;

        SCOPED_TRACE (e.id);
        auto* c = dynamic_cast<juce::AudioParameterChoice*> (find (e.id));
        ASSERT_NE (c, nullptr);

        std::vector<std::string> actualItems;
        for (const auto& item : c->choices)
            actualItems.push_back (item.toStdString());

        // The comparison covers both the order and the spelling of every item.
        EXPECT_EQ (actualItems, std::vector<std::string> (e.items->begin(), e.items->end()));
    }

    // Checks one default by its visible name: Osc C's default index must land on this item of the
    // wavetable list.
    auto* reese = dynamic_cast<juce::AudioParameterChoice*> (find ("oscCWavetable"));
    ASSERT_NE (reese, nullptr);
    EXPECT_EQ (reese->getCurrentChoiceName(), juce::String ("Reese Engine"));
}

TEST_F (ParameterLayout, LinearFloatsMapProportionallyWithoutSkew)
{
    for (const auto& e : expected)
    {
        if (e.mapping != Mapping::linear)
            continue;

        SCOPED_TRACE (e.id);
        auto* param = find (e.id);
        ASSERT_NE (param, nullptr);

        const auto& range = param->getNormalisableRange();
        // A skew of 1 makes the mapping proportional. For example, masterGain at 0.25 must read
        // -60 + 0.25 × 72 = -42.
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        EXPECT_NEAR (range.convertFrom0to1 (0.25f), e.start + 0.25f * (e.end - e.start), 1.0e-5f * (e.end - e.start));
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), 0.5f * (e.start + e.end), 1.0e-5f * (e.end - e.start));
    }
}

TEST_F (ParameterLayout, PortamentoIsSkewedTowardsShortGlides)
{
    auto* param = find ("voicePortamento");
    ASSERT_NE (param, nullptr);

    const auto& range = param->getNormalisableRange();
    // With symmetricSkew false, JUCE maps normalised p to start + span × p^(1/skew). So 0.5 gives
    // 2 × 0.5^2.5 ≈ 0.3536, and the lower half of the knob covers under a fifth of the range.
    EXPECT_FLOAT_EQ (range.skew, 0.4f);
    EXPECT_FALSE (range.symmetricSkew);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 2.0f * std::pow (0.5f, 1.0f / 0.4f), 1.0e-5f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 0.35355f, 1.0e-4f);
    // The ends must still land exactly on 0 and 2 despite the skew.
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (range.convertFrom0to1 (1.0f), 2.0f);
}

TEST_F (ParameterLayout, LogParametersMapExponentiallyAndContinuously)
{
    for (const auto& e : expected)
    {
        if (e.mapping != Mapping::logarithmic)
            continue;

        SCOPED_TRACE (e.id);
        auto* param = find (e.id);
        ASSERT_NE (param, nullptr);

        const auto& range = param->getNormalisableRange();
        // The ratio is computed in double so that the reference curve is more precise than the
        // float parameter it checks.
        const double s = e.start, ratio = (double) e.end / e.start;
        // This is the reference curve. Normalised p maps to start × ratio^p, so p = 0.5 is the
        // geometric mean; filterCutoff gives 20 × sqrt(1000) ≈ 632.46.
        const auto valueAt = [&] (double p) { return s * std::pow (ratio, p); };

        // A zero interval is what lets arbitrary values survive snapping below.
        EXPECT_FLOAT_EQ (range.interval, 0.0f);
        EXPECT_NEAR (param->convertFrom0to1 (0.0f), e.start, 1.0e-5 * e.start);
        EXPECT_NEAR (param->convertFrom0to1 (1.0f), e.end, 1.0e-5 * e.end);
        EXPECT_NEAR (param->convertFrom0to1 (0.5f), s * std::sqrt (ratio), 1.0e-5 * s * std::sqrt (ratio));

        // The points are uneven so that a curve matching only at the ends and the middle still
        // fails.
        for (const double p : { 0.1, 0.25, 0.37, 0.75, 0.9 })
        {
            const auto v = valueAt (p);
            EXPECT_NEAR (param->convertFrom0to1 ((float) p), v, 1.0e-5 * v) << "normalised " << p;
            // The inverse is checked as well, so a custom range must convert correctly in both
            // directions.
            EXPECT_NEAR (param->convertTo0to1 ((float) v), p, 1.0e-5) << "normalised " << p;

            // Nothing snaps: an arbitrary value in range stays as it is.
            const auto odd = (float) (v * 1.0123);
            // Scaling by 1.0123 gives a value off any grid but still inside the range. Snapping
            // must return it unchanged.
            EXPECT_FLOAT_EQ (range.snapToLegalValue (odd), odd);
            EXPECT_NEAR (range.convertFrom0to1 (range.convertTo0to1 (odd)), odd, 1.0e-5f * odd);
            // The normalised position of any value must be log(v / start) / log(ratio), the
            // inverse of the reference curve.
            EXPECT_NEAR (range.convertTo0to1 (odd), std::log (odd / s) / std::log (ratio), 1.0e-5);
        }
    }

    // The midpoints a user sees on the three kinds of log knob.
    const std::vector<std::pair<std::string, float>> midpoints {
        { "envAttack", 0.0894427f }, { "filterCutoff", 632.4555f }, { "lfo1Rate", 0.7071068f }
    };
    // Each expected number is the geometric mean of its span: sqrt(0.001 × 8), sqrt(20 × 20000)
    // and sqrt(0.01 × 50).
    for (const auto& [id, value] : midpoints)
    {
        auto* param = find (id);
        ASSERT_NE (param, nullptr) << id;
        EXPECT_NEAR (param->convertFrom0to1 (0.5f), value, 1.0e-5f * value) << id;
    }
}

TEST_F (ParameterLayout, EveryParameterIsPlainVersionOneAndAutomatable)
{
    for (auto* param : hostList())
    {
        SCOPED_TRACE (idOf (param));
        // These flags are read through the base class, so the loop covers every parameter class in
        // the host list alike.
        EXPECT_EQ (param->getVersionHint(), 1);
        EXPECT_TRUE (param->isAutomatable());
        EXPECT_FALSE (param->isMetaParameter());
    }

    // getSubgroups(true) searches at every depth, so an empty result means the parameter tree has
    // no groups at all.
    EXPECT_TRUE (processor->getParameterTree().getSubgroups (true).isEmpty());
    // Pins the type of the state's ValueTree, so renaming it fails here.
    EXPECT_EQ (state().state.getType(), juce::Identifier ("HALVO_SYNTH_STATE"));
}

// Hosts show a value's unit beside it, and the editor's knobs read it from the same place.
TEST_F (ParameterLayout, ValuesWithAUnitCarryItAsTheirLabel)
{
    // An empty unit pins parameters that must show none, so adding a label to them also fails.
    const std::pair<const char*, const char*> units[] {
        { "masterGain", "dB" },      { "filterCutoff", "Hz" },    { "filter2Cutoff", "Hz" },  { "envAttack", "s" },
        { "env3Release", "s" },      { "lfo7Rate", "Hz" },         { "oscBFineTune", "ct" },   { "unisonDetune", "ct" },
        { "voicePortamento", "s" },  { "rackCompAttack", "ms" },   { "rackEqBellFreq", "Hz" }, { "rackChorDepth", "ms" },
        { "fxDelayTime", "ms" },     { "captureNoiseGate", "dB" }, { "oscALevel", "" },        { "rackRevMix", "" },
        { "arpRate", "" },           { "unisonCount", "" },
    };
    for (const auto& [id, unit] : units)
    {
        ASSERT_NE (find (id), nullptr) << id;
        // find is called a second time; the ASSERT before it guards this call against null.
        EXPECT_EQ (find (id)->getLabel(), unit) << id;
    }
}

// The families of the ID header are what panels and the refresh index by number, so each entry
// must be the parameter of its place: LFO 7's rate, not LFO 1's.
TEST_F (ParameterLayout, TheNumberedIdFamiliesNameTheirOwnParameters)
{
    using namespace halvo;
    // The ID header's numParameters must equal the host list size.
    EXPECT_EQ (hostList().size(), numParameters);

    // A missing ID yields a name beginning "missing" followed by the ID, so the failure message
    // names it instead of dereferencing null.
    const auto nameOf = [] (const char* id) { return find (id) != nullptr ? find (id)->getName (100) : juce::String ("missing ") + id; };

    // There must be one letter for every element of ids::osc, because the loop indexes letters by
    // the same index.
    const char* const letters[] = { "A", "B", "C" };
    for (size_t i = 0; i < ids::osc.size(); ++i)
    {
        const auto prefix = juce::String ("Osc ") + letters[i] + " ";
        EXPECT_EQ (nameOf (ids::osc[i].level), prefix + "Level");
        EXPECT_EQ (nameOf (ids::osc[i].fineTune), prefix + "Fine Tune");
        EXPECT_EQ (nameOf (ids::osc[i].warpAmt), prefix + "Warp Amount");
        // Only the first oscillator has an FM amount ID; the others must leave it null, matching
        // oscAFmAmt being the only FM row in the table.
        EXPECT_EQ (ids::osc[i].fmAmt != nullptr, i == 0);
    }

    for (size_t i = 0; i < ids::lfo.size(); ++i)
    {
        // Element i of ids::lfo is LFO i + 1, so element 6 must name LFO 7's parameters even
        // though they sit far from LFO 1 and 2 in host order.
        const auto prefix = "LFO " + juce::String (i + 1) + " ";
        EXPECT_EQ (nameOf (ids::lfo[i].rate), prefix + "Rate");
        EXPECT_EQ (nameOf (ids::lfo[i].shape), prefix + "Shape");
        EXPECT_EQ (nameOf (ids::lfo[i].phase), prefix + "Phase");
        EXPECT_EQ (nameOf (ids::lfo[i].sync), prefix + "Sync");
    }

    for (size_t i = 0; i < ids::macro.size(); ++i)
        EXPECT_EQ (nameOf (ids::macro[i]), "Macro " + juce::String (i + 1));

    // Envelope 0 carries plain names such as Attack, so it is checked apart from the ENV n pattern
    // the others follow.
    EXPECT_EQ (nameOf (ids::env[0].attack), "Attack");
    for (size_t i = 1; i < ids::env.size(); ++i)
        EXPECT_EQ (nameOf (ids::env[i].release), "ENV " + juce::String (i + 1) + " Release");

    EXPECT_EQ (nameOf (ids::filter[0].cutoff), "Filter Cutoff");
    // The first filter's cutoff has no number in its name, while the second's does.
    EXPECT_EQ (nameOf (ids::filter[1].cutoff), "Filter 2 Cutoff");
    EXPECT_EQ (nameOf (ids::filter[0].keytrack), "Filter 1 Key Track");
    // Filter 1 has no enable switch, so its enabled ID must be null, while filter 2's names its
    // toggle.
    EXPECT_EQ (ids::filter[0].enabled, nullptr);
    EXPECT_EQ (nameOf (ids::filter[1].enabled), "Filter 2 Enabled");

    // Every fixed depth ID must resolve to a name starting with Mod Depth; a missing one would
    // start with "missing" and fail.
    for (size_t i = 0; i < ids::fixedDepths.size(); ++i)
        EXPECT_TRUE (nameOf (ids::fixedDepths[i]).startsWith ("Mod Depth")) << i;
}
