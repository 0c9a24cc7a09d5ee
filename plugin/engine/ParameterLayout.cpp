/*
 * Builds the synthesizer's full parameter layout and the choice lists its choice parameters use.
 * Small add functions, one per section, append parameters through a LayoutWriter that fixes the
 * shared conventions. buildParameterLayout calls them in a fixed sequence, because that sequence
 * is what hosts see. The choice lists are built once, on first use, from the name tables in
 * choicelists; the wavetable names are the exception and are listed here. Logarithmic ranges come
 * from makeLogRange, which maps a knob position exponentially between its ends.
 */
#include "engine/ParameterLayout.h"

#include "parameters/ParameterChoices.h"
#include "parameters/ParameterIds.h"

namespace halvo
{

namespace
{
    // Copies a table of C strings into a StringArray in the same order, so an item's index matches
    // its index in the table.
    template <size_t n>
    juce::StringArray namesOf (const std::array<const char*, n>& list)
    {
        juce::StringArray items;
        for (const auto* name : list)
            items.add (name);
        return items;
    }

    // Same for division tables, taking only each entry's name; nothing else in a Division is used
    // here.
    template <size_t n>
    juce::StringArray namesOf (const std::array<choicelists::Division, n>& list)
    {
        juce::StringArray items;
        for (const auto& division : list)
            items.add (division.name);
        return items;
    }
} // namespace

namespace choices
{

    // Every list below follows one pattern: one static array per list, built from its choicelists
    // table.
    const juce::StringArray& distortionModes()
    {
        // A function-local static is built on the first call, and C++ runs that initialisation
        // once even with concurrent callers; later calls return the same array.
        static const auto items = namesOf (choicelists::distortionModes);
        return items;
    }

    const juce::StringArray& arpModes()
    {
        static const auto items = namesOf (choicelists::arpModes);
        return items;
    }

    const juce::StringArray& arpRates()
    {
        static const auto items = namesOf (choicelists::arpRates);
        return items;
    }

    const juce::StringArray& oscillatorShapes()
    {
        static const auto items = namesOf (choicelists::oscillatorShapes);
        return items;
    }

    const juce::StringArray& wavetables()
    {
        // Index order matters: addOscillator's default wavetables 0, 1 and 8 pick Basic Saw, Basic
        // Square and Reese Engine for oscillators A, B and C.
        static const juce::StringArray items {
            "Basic Saw",   "Basic Square", "Basic Sine",    "Basic Triangle", "Harmonic Sweep",
            "Odd / Even",  "Formant Vowel", "Folded Sine",  "Reese Engine",   "Growl Bass",
            "Dirty Dubstep", "Sub Round",  "FM Metal",      "Vowel Talker",   "Fold Screamer",
            "Sync Saw",    "Metal Clang",  "Reese Wide",    "Bit Dirt",       "Sub Punch"
        };
        return items;
    }

    const juce::StringArray& warpModes()
    {
        static const auto items = namesOf (choicelists::warpModes);
        return items;
    }

    const juce::StringArray& subShapes()
    {
        static const auto items = namesOf (choicelists::subShapes);
        return items;
    }

    const juce::StringArray& captureModes()
    {
        static const auto items = namesOf (choicelists::captureModes);
        return items;
    }

    const juce::StringArray& filterModes()
    {
        static const auto items = namesOf (choicelists::filterModes);
        return items;
    }

    const juce::StringArray& filterSlopes()
    {
        static const auto items = namesOf (choicelists::filterSlopes);
        return items;
    }

    const juce::StringArray& filterRoutings()
    {
        static const auto items = namesOf (choicelists::filterRoutings);
        return items;
    }

    const juce::StringArray& lfoShapesBasic()
    {
        static const auto items = namesOf (choicelists::lfoShapesBasic);
        return items;
    }

    const juce::StringArray& lfoShapesExtended()
    {
        static const auto items = namesOf (choicelists::lfoShapesExtended);
        return items;
    }

    const juce::StringArray& lfoSyncDivisions()
    {
        static const auto items = namesOf (choicelists::lfoSyncDivisions);
        return items;
    }
} // namespace choices

// start must be positive and end must differ from it, or the logarithms fail. For timeRange the
// ratio is 8000, so p = 0.5 gives 0.001 × sqrt(8000) ≈ 0.0894 s, and the inverse gives log(89.4) /
// log(8000) ≈ 0.5 back.
juce::NormalisableRange<float> makeLogRange (float start, float end)
{
    // Computed in double so that the round trip value -> position -> value stays exact to float
    // precision over the three decades these ranges span.
    const double s = start;
    const double ratio = static_cast<double> (end) / s;
    const double logRatio = std::log (ratio);

    // Both lambdas ignore the start and end that NormalisableRange passes in and use the captured
    // s, ratio and logRatio instead.
    return { start, end,
             [s, ratio] (float, float, float p) { return static_cast<float> (s * std::pow (ratio, static_cast<double> (p))); },
             [s, logRatio] (float, float, float v) { return static_cast<float> (std::log (static_cast<double> (v) / s) / logRatio); } };
}

juce::NormalisableRange<float> timeRange()      { return makeLogRange (0.001f, 8.0f); }
// p = 0.5 lands on 20 × sqrt(1000) ≈ 632 Hz, so the middle of the knob sits at the geometric
// middle of the range.
juce::NormalisableRange<float> frequencyRange() { return makeLogRange (20.0f, 20000.0f); }
juce::NormalisableRange<float> lfoRateRange()   { return makeLogRange (lforates::lowest, lforates::highest); }

namespace
{
    /** Appends parameters to a layout with the conventions every parameter shares:
        version hint 1, the unit (if the value has one) as the label, the framework's own value
        texts. */
    class LayoutWriter
    {
    public:
        // Holds a reference, so the layout must outlive the writer; buildParameterLayout keeps
        // both on its stack.
        explicit LayoutWriter (juce::AudioProcessorValueTreeState::ParameterLayout& target) : layout (target) {}

        // step becomes the range's interval, so values snap to start plus whole multiples of step.
        void linear (const juce::String& id, const juce::String& name, float start, float end, float step, float defaultValue,
                     const char* unit = "")
        {
            add<juce::AudioParameterFloat> (id, name, juce::NormalisableRange<float> (start, end, step), defaultValue, withUnit (unit));
        }

        // A skew below 1 gives the low end more travel. The framework maps position p to
        // p^(1/skew) of the span, so with skew 0.4 on 0..2 s the halfway position is 0.5^2.5 × 2 ≈
        // 0.35 s.
        void skewed (const juce::String& id, const juce::String& name, float start, float end, float step, float skew, float defaultValue,
                     const char* unit = "")
        {
            add<juce::AudioParameterFloat> (id, name, juce::NormalisableRange<float> (start, end, step, skew), defaultValue,
                                            withUnit (unit));
        }

        // Takes a ready range, such as one from makeLogRange, by value and moves it into the
        // parameter.
        void logarithmic (const juce::String& id, const juce::String& name, juce::NormalisableRange<float> range, float defaultValue,
                          const char* unit = "")
        {
            add<juce::AudioParameterFloat> (id, name, std::move (range), defaultValue, withUnit (unit));
        }

        // defaultIndex is a position in items, counted from 0.
        void choice (const juce::String& id, const juce::String& name, const juce::StringArray& items, int defaultIndex)
        {
            add<juce::AudioParameterChoice> (id, name, items, defaultIndex);
        }

        void toggle (const juce::String& id, const juce::String& name, bool defaultValue)
        {
            add<juce::AudioParameterBool> (id, name, defaultValue);
        }

        // Whole numbers from minValue to maxValue, both included.
        void integer (const juce::String& id, const juce::String& name, int minValue, int maxValue, int defaultValue)
        {
            add<juce::AudioParameterInt> (id, name, minValue, maxValue, defaultValue);
        }

    private:
        /** The unit is the parameter's label: hosts show it beside the value and the editor's
            knobs read it from there. */
        static juce::AudioParameterFloatAttributes withUnit (const char* unit)
        {
            // An empty unit, the default of the public methods, leaves the label empty.
            return juce::AudioParameterFloatAttributes().withLabel (unit);
        }

        template <typename ParameterType, typename... Args>
        void add (const juce::String& id, const juce::String& name, Args&&... args)
        {
            // Each parameter is built in place from its ID and the forwarded arguments and handed
            // to the layout as a unique_ptr, so the layout owns it. The layout keeps parameters in
            // the order of these calls.
            layout.add (std::make_unique<ParameterType> (juce::ParameterID { id, 1 }, name, std::forward<Args> (args)...));
        }

        juce::AudioProcessorValueTreeState::ParameterLayout& layout;
    };

    void addMasterAndFixedEffects (LayoutWriter& w)
    {
        // -60 dB is the bottom of the range, and output::masterGainFactor treats it as silence, so
        // the knob's lowest setting mutes the output.
        w.linear (ids::masterGain, "Master Gain", -60.0f, 12.0f, 0.01f, 0.0f, "dB");
        w.linear (ids::fxDriveAmt, "Drive Amount", 1.0f, 24.0f, 0.01f, 2.0f);
        w.linear (ids::fxDriveMix, "Drive Mix", 0.0f, 1.0f, 0.001f, 0.0f);
        w.linear (ids::fxDelayTime, "Delay Time", 1.0f, 1000.0f, 1.0f, 350.0f, "ms");
        w.linear (ids::fxDelayFeedback, "Delay Feedback", 0.0f, 0.95f, 0.001f, 0.35f);
        w.linear (ids::fxDelayMix, "Delay Mix", 0.0f, 1.0f, 0.001f, 0.0f);
    }

    void addEffectsRack (LayoutWriter& w)
    {
        // Each rack unit begins with its on/off toggle, off by default, followed by its settings.
        w.toggle (ids::rackEqOn, "Rack EQ On", false);
        w.linear (ids::rackEqLow, "Rack EQ Low", -18.0f, 18.0f, 0.1f, 0.0f, "dB");
        w.linear (ids::rackEqBellFreq, "Rack EQ Bell Freq", 100.0f, 12000.0f, 1.0f, 1000.0f, "Hz");
        w.linear (ids::rackEqBell, "Rack EQ Bell", -18.0f, 18.0f, 0.1f, 0.0f, "dB");
        w.linear (ids::rackEqHigh, "Rack EQ High", -18.0f, 18.0f, 0.1f, 0.0f, "dB");

        w.toggle (ids::rackCompOn, "Rack Comp On", false);
        w.linear (ids::rackCompThresh, "Rack Comp Threshold", -60.0f, 0.0f, 0.1f, -18.0f, "dB");
        w.linear (ids::rackCompRatio, "Rack Comp Ratio", 1.0f, 20.0f, 0.1f, 4.0f);
        w.linear (ids::rackCompAttack, "Rack Comp Attack", 0.1f, 200.0f, 0.1f, 10.0f, "ms");
        w.linear (ids::rackCompRelease, "Rack Comp Release", 5.0f, 1000.0f, 1.0f, 120.0f, "ms");
        w.linear (ids::rackCompMakeup, "Rack Comp Makeup", -12.0f, 24.0f, 0.1f, 0.0f, "dB");

        w.toggle (ids::rackDistOn, "Rack Dist On", false);
        w.choice (ids::rackDistMode, "Rack Dist Mode", choices::distortionModes(), 0);
        w.linear (ids::rackDistDrive, "Rack Dist Drive", 1.0f, 50.0f, 0.01f, 4.0f);
        w.linear (ids::rackDistMix, "Rack Dist Mix", 0.0f, 1.0f, 0.001f, 0.5f);

        w.toggle (ids::rackSatOn, "Rack Sat On", false);
        w.linear (ids::rackSatDrive, "Rack Sat Drive", 1.0f, 24.0f, 0.01f, 2.0f);
        w.linear (ids::rackSatMix, "Rack Sat Mix", 0.0f, 1.0f, 0.001f, 0.5f);

        w.toggle (ids::rackChorOn, "Rack Chorus On", false);
        w.linear (ids::rackChorRate, "Rack Chorus Rate", 0.01f, 10.0f, 0.01f, 0.6f, "Hz");
        w.linear (ids::rackChorDepth, "Rack Chorus Depth", 0.0f, 15.0f, 0.01f, 3.0f, "ms");
        // Unlike the other feedback controls, chorus feedback may be negative, symmetric around 0.
        w.linear (ids::rackChorFb, "Rack Chorus Feedback", -0.95f, 0.95f, 0.001f, 0.2f);
        w.linear (ids::rackChorMix, "Rack Chorus Mix", 0.0f, 1.0f, 0.001f, 0.5f);

        w.toggle (ids::rackDelayOn, "Rack Delay On", false);
        // The rack delay reaches 2000 ms, twice the 1000 ms of the fixed delay.
        w.linear (ids::rackDelayTime, "Rack Delay Time", 1.0f, 2000.0f, 1.0f, 350.0f, "ms");
        w.linear (ids::rackDelayFb, "Rack Delay Feedback", 0.0f, 0.95f, 0.001f, 0.35f);
        w.linear (ids::rackDelayMix, "Rack Delay Mix", 0.0f, 1.0f, 0.001f, 0.3f);

        w.toggle (ids::rackRevOn, "Rack Reverb On", false);
        w.linear (ids::rackRevSize, "Rack Reverb Size", 0.0f, 1.0f, 0.001f, 0.6f);
        w.linear (ids::rackRevDamp, "Rack Reverb Damp", 0.0f, 1.0f, 0.001f, 0.5f);
        w.linear (ids::rackRevWidth, "Rack Reverb Width", 0.0f, 1.0f, 0.001f, 1.0f);
        w.linear (ids::rackRevMix, "Rack Reverb Mix", 0.0f, 1.0f, 0.001f, 0.3f);
    }

    void addArpeggiatorAndVoicing (LayoutWriter& w)
    {
        w.toggle (ids::arpOn, "Arp On", false);
        w.choice (ids::arpMode, "Arp Mode", choices::arpModes(), 0);
        // The default rate index comes from choicelists, so it stays tied to the rate table rather
        // than to a number written here.
        w.choice (ids::arpRate, "Arp Rate", choices::arpRates(), choicelists::arpRateDefault);
        w.integer (ids::arpOctaves, "Arp Octaves", 1, 4, 1);
        w.linear (ids::arpGate, "Arp Gate", 0.05f, 1.0f, 0.001f, 0.5f);
        w.toggle (ids::arpHold, "Arp Hold", false);
        w.toggle (ids::voiceMono, "Mono", false);
        w.integer (ids::unisonCount, "Unison Voices", 1, 16, 1);
        w.linear (ids::unisonDetune, "Unison Detune", 0.0f, 100.0f, 0.1f, 20.0f, "ct");
        w.linear (ids::unisonWidth, "Unison Width", 0.0f, 1.0f, 0.001f, 0.5f);
        w.toggle (ids::voiceLegato, "Legato", false);
        // Glide times cluster near zero, so the knob spends more of its travel there.
        w.skewed (ids::voicePortamento, "Portamento", 0.0f, 2.0f, 0.001f, 0.4f, 0.0f, "s");
        w.integer (ids::globalTranspose, "Transpose", -48, 48, 0);
    }

    void addOscillator (LayoutWriter& w, int index, float level, int wavetable)
    {
        // index picks both the ID record in ids::osc and the letter: 0 gives 'A' and 2 gives 'C',
        // so a name reads like "Osc C Level".
        const auto& id = ids::osc[(size_t) index];
        const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('A' + index));
        const auto name = [&letter] (const char* suffix) { return "Osc " + letter + " " + suffix; };

        // Shape defaults to item 1 of oscillatorShapes for every oscillator; the level and
        // wavetable defaults come from the caller.
        w.choice (id.shape, name ("Shape"), choices::oscillatorShapes(), 1);
        w.linear (id.level, name ("Level"), 0.0f, 1.0f, 0.001f, level);
        w.integer (id.octave, name ("Octave"), -3, 3, 0);
        w.integer (id.tune, name ("Tune"), -24, 24, 0);
        w.linear (id.fineTune, name ("Fine Tune"), -100.0f, 100.0f, 0.01f, 0.0f, "ct");
        w.choice (id.wavetable, name ("Wavetable"), choices::wavetables(), wavetable);
        w.linear (id.wtPos, name ("WT Position"), 0.0f, 1.0f, 0.0001f, 0.0f);
        w.choice (id.warpMode, name ("Warp Mode"), choices::warpModes(), 0);
        w.linear (id.warpAmt, name ("Warp Amount"), 0.0f, 1.0f, 0.001f, 0.0f);

        // Only oscillators whose ID record carries an fmAmt ID get an FM amount parameter. For the
        // others the pointer is null and nothing is added.
        if (id.fmAmt != nullptr)
            w.linear (id.fmAmt, name ("FM (from B)"), 0.0f, 1.0f, 0.001f, 0.0f);
    }

    void addSubNoiseAndCapture (LayoutWriter& w)
    {
        w.choice (ids::subOscShape, "Sub Osc Shape", choices::subShapes(), 0);
        w.linear (ids::subOscLevel, "Sub Osc Level", 0.0f, 1.0f, 0.001f, 0.0f);
        w.linear (ids::noiseLevel, "Noise Level", 0.0f, 1.0f, 0.001f, 0.0f);
        w.toggle (ids::captureEnabled, "Capture Enabled", false);
        w.linear (ids::captureLevel, "Capture Level", 0.0f, 1.0f, 0.001f, 0.5f);
        w.choice (ids::captureMode, "Capture Mode", choices::captureModes(), 0);
        w.linear (ids::captureInputGain, "Capture Input Gain", 0.0f, 2.0f, 0.001f, 1.0f);
        w.linear (ids::captureNoiseGate, "Capture Noise Gate", -80.0f, -20.0f, 0.1f, -60.0f, "dB");
        w.linear (ids::captureDuration, "Capture Duration", 0.5f, 4.0f, 0.01f, 2.0f, "s");
    }

    void addAmpEnvelopeAndFilters (LayoutWriter& w)
    {
        // The parameters from env[0] carry plain names like "Attack". Envelopes 2 and up are added
        // in addModulationEnvelopes with an "ENV n" prefix.
        w.logarithmic (ids::env[0].attack, "Attack", timeRange(), 0.005f, "s");
        w.logarithmic (ids::env[0].decay, "Decay", timeRange(), 0.15f, "s");
        w.linear (ids::env[0].sustain, "Sustain", 0.0f, 1.0f, 0.001f, 0.8f);
        w.logarithmic (ids::env[0].release, "Release", timeRange(), 0.3f, "s");

        // Filter 1 has no enabled toggle here, unlike filter 2 below. Its 12000 Hz default sits
        // near the top of frequencyRange.
        w.logarithmic (ids::filter[0].cutoff, "Filter Cutoff", frequencyRange(), 12000.0f, "Hz");
        w.linear (ids::filter[0].resonance, "Filter Resonance", 0.0f, 1.0f, 0.001f, 0.2f);
        w.choice (ids::filter[0].mode, "Filter 1 Mode", choices::filterModes(), 0);
        w.choice (ids::filter[0].slope, "Filter 1 Slope", choices::filterSlopes(), 0);
        w.linear (ids::filter[0].drive, "Filter 1 Drive", 0.0f, 1.0f, 0.001f, 0.0f);
        w.linear (ids::filter[0].mix, "Filter 1 Mix", 0.0f, 1.0f, 0.001f, 1.0f);
        w.linear (ids::filter[0].keytrack, "Filter 1 Key Track", 0.0f, 1.0f, 0.001f, 0.0f);

        w.toggle (ids::filter[1].enabled, "Filter 2 Enabled", false);
        // Filter 2 starts disabled, on mode item 1 and at 500 Hz, where filter 1 uses item 0 and
        // 12000 Hz.
        w.choice (ids::filter[1].mode, "Filter 2 Mode", choices::filterModes(), 1);
        w.choice (ids::filter[1].slope, "Filter 2 Slope", choices::filterSlopes(), 0);
        w.logarithmic (ids::filter[1].cutoff, "Filter 2 Cutoff", frequencyRange(), 500.0f, "Hz");
        w.linear (ids::filter[1].resonance, "Filter 2 Resonance", 0.0f, 1.0f, 0.001f, 0.2f);
        w.linear (ids::filter[1].drive, "Filter 2 Drive", 0.0f, 1.0f, 0.001f, 0.0f);
        w.linear (ids::filter[1].mix, "Filter 2 Mix", 0.0f, 1.0f, 0.001f, 1.0f);
        w.linear (ids::filter[1].keytrack, "Filter 2 Key Track", 0.0f, 1.0f, 0.001f, 0.0f);
        w.choice (ids::filterRouting, "Filter Routing", choices::filterRoutings(), 0);
    }

    void addFirstLfosAndFixedDepths (LayoutWriter& w)
    {
        // LFO 1 and 2 get rate, shape and sync here. Their phase is added only near the end of
        // buildParameterLayout, and moving either part would change the listed order.
        w.logarithmic (ids::lfo[0].rate, "LFO 1 Rate", lfoRateRange(), 1.0f, "Hz");
        w.choice (ids::lfo[0].shape, "LFO 1 Shape", choices::lfoShapesBasic(), 0);
        w.logarithmic (ids::lfo[1].rate, "LFO 2 Rate", lfoRateRange(), 1.0f, "Hz");
        w.choice (ids::lfo[1].shape, "LFO 2 Shape", choices::lfoShapesBasic(), 0);
        w.choice (ids::lfo[0].sync, "LFO 1 Sync", choices::lfoSyncDivisions(), 0);
        w.choice (ids::lfo[1].sync, "LFO 2 Sync", choices::lfoSyncDivisions(), 0);

        // Fixed source-to-destination depths, each added as a -1 to 1 control with default 0, in
        // table order.
        const std::pair<const char*, const char*> depths[] = {
            { ids::modDepthLfo1Cutoff,     "Mod Depth LFO1 -> Cutoff" },
            { ids::modDepthLfo1OscAPitch,  "Mod Depth LFO1 -> Osc A Pitch" },
            { ids::modDepthLfo2OscBPitch,  "Mod Depth LFO2 -> Osc B Pitch" },
            { ids::modDepthVelocityCutoff, "Mod Depth Velocity -> Cutoff" },
            { ids::modDepthLfo1OscAWtPos,  "Mod Depth LFO1 -> Osc A WT Pos" },
            { ids::modDepthLfo2OscBWtPos,  "Mod Depth LFO2 -> Osc B WT Pos" },
            { ids::modDepthEnv2OscAWtPos,  "Mod Depth ENV2 -> Osc A WT Pos" },
            { ids::modDepthEnv2Cutoff,     "Mod Depth ENV2 -> Cutoff" },
            { ids::modDepthLfo2Cutoff,     "Mod Depth LFO2 -> Cutoff" },
        };

        // The structured binding splits each pair into the ID and the display name.
        for (const auto& [id, name] : depths)
            w.linear (id, name, -1.0f, 1.0f, 0.001f, 0.0f);
    }

    void addLfos3To10 (LayoutWriter& w)
    {
        // Runs from 3 up to numLfos inclusive. ids::lfo is 0-based, so LFO n uses entry n - 1.
        // These LFOs get their phase in the same group and use the extended shape list.
        for (int n = 3; n <= numLfos; ++n)
        {
            const auto& id = ids::lfo[(size_t) n - 1];
            const auto name = [n] (const char* suffix) { return "LFO " + juce::String (n) + suffix; };
            w.logarithmic (id.rate, name (" Rate"), lfoRateRange(), 1.0f, "Hz");
            w.choice (id.shape, name (" Shape"), choices::lfoShapesExtended(), 0);
            w.linear (id.phase, name (" Phase"), 0.0f, 1.0f, 0.001f, 0.0f);
            w.choice (id.sync, name (" Sync"), choices::lfoSyncDivisions(), 0);
        }
    }

    void addMacros (LayoutWriter& w)
    {
        // Macro n is named from 1 but stored at ids::macro[n - 1].
        for (int n = 1; n <= numMacros; ++n)
            w.linear (ids::macro[(size_t) n - 1], "Macro " + juce::String (n), 0.0f, 1.0f, 0.001f, 0.0f);
    }

    void addModulationEnvelopes (LayoutWriter& w)
    {
        // Starts at 2 because env[0] was added with the filters. The defaults differ from env[0]
        // in decay (0.2 s) and sustain (0.5).
        for (int n = 2; n <= numEnvelopes; ++n)
        {
            const auto& id = ids::env[(size_t) n - 1];
            const auto name = [n] (const char* suffix) { return "ENV " + juce::String (n) + suffix; };
            w.logarithmic (id.attack, name (" Attack"), timeRange(), 0.005f, "s");
            w.logarithmic (id.decay, name (" Decay"), timeRange(), 0.2f, "s");
            w.linear (id.sustain, name (" Sustain"), 0.0f, 1.0f, 0.001f, 0.5f);
            w.logarithmic (id.release, name (" Release"), timeRange(), 0.3f, "s");
        }
    }
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    LayoutWriter w (layout);

    // The order is part of the interface: hosts and saved automation list parameters this way.
    addMasterAndFixedEffects (w);
    addEffectsRack (w);
    addArpeggiatorAndVoicing (w);
    // Oscillators A, B and C start at levels 1, 0.5 and 0, with wavetables Basic Saw, Basic Square
    // and Reese Engine.
    addOscillator (w, 0, 1.0f, 0);
    addOscillator (w, 1, 0.5f, 1);
    addOscillator (w, 2, 0.0f, 8);
    addSubNoiseAndCapture (w);
    addAmpEnvelopeAndFilters (w);
    addFirstLfosAndFixedDepths (w);
    addLfos3To10 (w);
    // The phases of LFO 1 and 2 sit here, after the later LFOs, not with their other settings; the
    // listed order requires them to stay in this place.
    w.linear (ids::lfo[0].phase, "LFO 1 Phase", 0.0f, 1.0f, 0.001f, 0.0f);
    w.linear (ids::lfo[1].phase, "LFO 2 Phase", 0.0f, 1.0f, 0.001f, 0.0f);
    addMacros (w);
    addModulationEnvelopes (w);
    // Parameters added later go here, after everything hosts already know.
    w.integer (ids::bendRange, "Bend Range", 0, 48, 2);

    return layout;
}

} // namespace halvo
