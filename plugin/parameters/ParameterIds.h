#pragma once

#include <array>

namespace halvo
{

/** How many of each numbered family the synthesizer has. Everything that counts oscillators,
    filters, envelopes, LFOs or macros uses these. */
inline constexpr int numOscillators = 3;  // A, B, C
inline constexpr int numFilters = 2;
inline constexpr int numEnvelopes = 4;    // the amplitude envelope, then ENV 2 to 4
inline constexpr int numLfos = 10;
inline constexpr int numMacros = 8;
inline constexpr int numFixedDepths = 9;
inline constexpr int numControllerSources = 4;  // the MIDI controllers that are modulation sources
inline constexpr int numParameters = 178;

/** Every parameter ID, the one place they are spelled.

    Saved states, presets and hosts store parameters under these texts, so neither a text nor
    the order of the parameter set (ParameterLayout) may ever change. Numbered families are
    arrays indexed from 0: `osc[1]` is oscillator B, `lfo[9]` is LFO 10, `env[0]` is the
    amplitude envelope. Where a family is not regular (filter 1's cutoff is "filterCutoff",
    the amplitude envelope's attack "envAttack"), the table says so once and nobody else has
    to know. */
namespace ids
{
    // Master and the fixed effects.
    inline constexpr const char* masterGain = "masterGain";
    inline constexpr const char* fxDriveAmt = "fxDriveAmt";
    inline constexpr const char* fxDriveMix = "fxDriveMix";
    inline constexpr const char* fxDelayTime = "fxDelayTime";
    inline constexpr const char* fxDelayFeedback = "fxDelayFeedback";
    inline constexpr const char* fxDelayMix = "fxDelayMix";

    // The effects rack.
    inline constexpr const char* rackEqOn = "rackEqOn";
    inline constexpr const char* rackEqLow = "rackEqLow";
    inline constexpr const char* rackEqBellFreq = "rackEqBellFreq";
    inline constexpr const char* rackEqBell = "rackEqBell";
    inline constexpr const char* rackEqHigh = "rackEqHigh";
    inline constexpr const char* rackCompOn = "rackCompOn";
    inline constexpr const char* rackCompThresh = "rackCompThresh";
    inline constexpr const char* rackCompRatio = "rackCompRatio";
    inline constexpr const char* rackCompAttack = "rackCompAttack";
    inline constexpr const char* rackCompRelease = "rackCompRelease";
    inline constexpr const char* rackCompMakeup = "rackCompMakeup";
    inline constexpr const char* rackDistOn = "rackDistOn";
    inline constexpr const char* rackDistMode = "rackDistMode";
    inline constexpr const char* rackDistDrive = "rackDistDrive";
    inline constexpr const char* rackDistMix = "rackDistMix";
    inline constexpr const char* rackSatOn = "rackSatOn";
    inline constexpr const char* rackSatDrive = "rackSatDrive";
    inline constexpr const char* rackSatMix = "rackSatMix";
    inline constexpr const char* rackChorOn = "rackChorOn";
    inline constexpr const char* rackChorRate = "rackChorRate";
    inline constexpr const char* rackChorDepth = "rackChorDepth";
    inline constexpr const char* rackChorFb = "rackChorFb";
    inline constexpr const char* rackChorMix = "rackChorMix";
    inline constexpr const char* rackDelayOn = "rackDelayOn";
    inline constexpr const char* rackDelayTime = "rackDelayTime";
    inline constexpr const char* rackDelayFb = "rackDelayFb";
    inline constexpr const char* rackDelayMix = "rackDelayMix";
    inline constexpr const char* rackRevOn = "rackRevOn";
    inline constexpr const char* rackRevSize = "rackRevSize";
    inline constexpr const char* rackRevDamp = "rackRevDamp";
    inline constexpr const char* rackRevWidth = "rackRevWidth";
    inline constexpr const char* rackRevMix = "rackRevMix";

    /** The rack's continuous knobs in module order, each with the short name the modulation
        matrix shows for it. Every one is a modulation destination. */
    struct RackKnob
    {
        const char* id;
        const char* shortName;
    };

    inline constexpr auto rackKnobs = std::to_array<RackKnob> ({
        { rackEqLow, "EQ Low" }, { rackEqBellFreq, "EQ Bell Freq" }, { rackEqBell, "EQ Bell" }, { rackEqHigh, "EQ High" },
        { rackCompThresh, "Comp Threshold" }, { rackCompRatio, "Comp Ratio" }, { rackCompAttack, "Comp Attack" },
        { rackCompRelease, "Comp Release" }, { rackCompMakeup, "Comp Makeup" },
        { rackDistDrive, "Dist Drive" }, { rackDistMix, "Dist Mix" },
        { rackSatDrive, "Sat Drive" }, { rackSatMix, "Sat Mix" },
        { rackChorRate, "Chorus Rate" }, { rackChorDepth, "Chorus Depth" }, { rackChorFb, "Chorus Feedback" },
        { rackChorMix, "Chorus Mix" },
        { rackDelayTime, "Rack Delay Time" }, { rackDelayFb, "Rack Delay Feedback" }, { rackDelayMix, "Rack Delay Mix" },
        { rackRevSize, "Reverb Size" }, { rackRevDamp, "Reverb Damp" }, { rackRevWidth, "Reverb Width" },
        { rackRevMix, "Reverb Mix" },
    });

    // Arpeggiator and voicing.
    inline constexpr const char* arpOn = "arpOn";
    inline constexpr const char* arpMode = "arpMode";
    inline constexpr const char* arpRate = "arpRate";
    inline constexpr const char* arpOctaves = "arpOctaves";
    inline constexpr const char* arpGate = "arpGate";
    inline constexpr const char* arpHold = "arpHold";
    inline constexpr const char* voiceMono = "voiceMono";
    inline constexpr const char* unisonCount = "unisonCount";
    inline constexpr const char* unisonDetune = "unisonDetune";
    inline constexpr const char* unisonWidth = "unisonWidth";
    inline constexpr const char* voiceLegato = "voiceLegato";
    inline constexpr const char* voicePortamento = "voicePortamento";
    inline constexpr const char* globalTranspose = "globalTranspose";
    inline constexpr const char* bendRange = "bendRange";

    // The three wavetable oscillators. Only A has an FM amount (phase modulation from B).
    struct OscillatorIds
    {
        const char* shape;
        const char* level;
        const char* octave;
        const char* tune;
        const char* fineTune;
        const char* wavetable;
        const char* wtPos;
        const char* warpMode;
        const char* warpAmt;
        const char* fmAmt;  // nullptr for B and C
    };

    inline constexpr std::array<OscillatorIds, numOscillators> osc { {
        { "oscAShape", "oscALevel", "oscAOctave", "oscATune", "oscAFineTune", "oscAWavetable", "oscAWtPos",
          "oscAWarpMode", "oscAWarpAmt", "oscAFmAmt" },
        { "oscBShape", "oscBLevel", "oscBOctave", "oscBTune", "oscBFineTune", "oscBWavetable", "oscBWtPos",
          "oscBWarpMode", "oscBWarpAmt", nullptr },
        { "oscCShape", "oscCLevel", "oscCOctave", "oscCTune", "oscCFineTune", "oscCWavetable", "oscCWtPos",
          "oscCWarpMode", "oscCWarpAmt", nullptr },
    } };

    // Sub, noise and the captured source.
    inline constexpr const char* subOscShape = "subOscShape";
    inline constexpr const char* subOscLevel = "subOscLevel";
    inline constexpr const char* noiseLevel = "noiseLevel";
    inline constexpr const char* captureEnabled = "captureEnabled";
    inline constexpr const char* captureLevel = "captureLevel";
    inline constexpr const char* captureMode = "captureMode";
    inline constexpr const char* captureInputGain = "captureInputGain";
    inline constexpr const char* captureNoiseGate = "captureNoiseGate";
    inline constexpr const char* captureDuration = "captureDuration";

    // Envelopes: env[0] is the amplitude envelope, env[1] to env[3] are ENV 2 to 4.
    struct EnvelopeIds
    {
        const char* attack;
        const char* decay;
        const char* sustain;
        const char* release;
    };

    inline constexpr std::array<EnvelopeIds, numEnvelopes> env { {
        { "envAttack", "envDecay", "envSustain", "envRelease" },
        { "env2Attack", "env2Decay", "env2Sustain", "env2Release" },
        { "env3Attack", "env3Decay", "env3Sustain", "env3Release" },
        { "env4Attack", "env4Decay", "env4Sustain", "env4Release" },
    } };

    // The two filters and their routing. Filter 1 is always on and has no switch.
    struct FilterIds
    {
        const char* enabled;  // nullptr for filter 1
        const char* mode;
        const char* slope;
        const char* cutoff;
        const char* resonance;
        const char* drive;
        const char* mix;
        const char* keytrack;
    };

    inline constexpr std::array<FilterIds, numFilters> filter { {
        { nullptr, "filterMode", "filter1Slope", "filterCutoff", "filterResonance", "filter1Drive", "filter1Mix",
          "filter1Keytrack" },
        { "filter2Enabled", "filter2Mode", "filter2Slope", "filter2Cutoff", "filter2Resonance", "filter2Drive",
          "filter2Mix", "filter2Keytrack" },
    } };

    inline constexpr const char* filterRouting = "filterRouting";

    // The LFOs. LFO 1 and 2 offer four shapes, the others six.
    struct LfoIds
    {
        const char* rate;
        const char* shape;
        const char* phase;
        const char* sync;
    };

    inline constexpr std::array<LfoIds, numLfos> lfo { {
        { "lfo1Rate", "lfo1Shape", "lfo1Phase", "lfo1Sync" },
        { "lfo2Rate", "lfo2Shape", "lfo2Phase", "lfo2Sync" },
        { "lfo3Rate", "lfo3Shape", "lfo3Phase", "lfo3Sync" },
        { "lfo4Rate", "lfo4Shape", "lfo4Phase", "lfo4Sync" },
        { "lfo5Rate", "lfo5Shape", "lfo5Phase", "lfo5Sync" },
        { "lfo6Rate", "lfo6Shape", "lfo6Phase", "lfo6Sync" },
        { "lfo7Rate", "lfo7Shape", "lfo7Phase", "lfo7Sync" },
        { "lfo8Rate", "lfo8Shape", "lfo8Phase", "lfo8Sync" },
        { "lfo9Rate", "lfo9Shape", "lfo9Phase", "lfo9Sync" },
        { "lfo10Rate", "lfo10Shape", "lfo10Phase", "lfo10Sync" },
    } };

    inline constexpr std::array<const char*, numMacros> macro {
        "macro1", "macro2", "macro3", "macro4", "macro5", "macro6", "macro7", "macro8",
    };

    // The depths of the nine fixed routes, in the order the voices apply them.
    inline constexpr const char* modDepthLfo1Cutoff = "modDepthLfo1Cutoff";
    inline constexpr const char* modDepthLfo1OscAPitch = "modDepthLfo1OscAPitch";
    inline constexpr const char* modDepthLfo2OscBPitch = "modDepthLfo2OscBPitch";
    inline constexpr const char* modDepthVelocityCutoff = "modDepthVelocityCutoff";
    inline constexpr const char* modDepthLfo1OscAWtPos = "modDepthLfo1OscAWtPos";
    inline constexpr const char* modDepthLfo2OscBWtPos = "modDepthLfo2OscBWtPos";
    inline constexpr const char* modDepthEnv2OscAWtPos = "modDepthEnv2OscAWtPos";
    inline constexpr const char* modDepthEnv2Cutoff = "modDepthEnv2Cutoff";
    inline constexpr const char* modDepthLfo2Cutoff = "modDepthLfo2Cutoff";

    inline constexpr std::array<const char*, numFixedDepths> fixedDepths {
        modDepthLfo1Cutoff,    modDepthLfo1OscAPitch, modDepthLfo2OscBPitch,
        modDepthVelocityCutoff, modDepthLfo1OscAWtPos, modDepthLfo2OscBWtPos,
        modDepthEnv2OscAWtPos, modDepthEnv2Cutoff,    modDepthLfo2Cutoff,
    };
} // namespace ids

} // namespace halvo
