#include "DesignedSounds.h"

namespace halvo::tools
{

namespace
{
    // Wavetable items, warp modes and LFO sync divisions by name, so the sounds below read as
    // a sound designer would describe them.
    namespace table
    {
        constexpr float basicSquare = 1, basicSine = 2, basicTriangle = 3, harmonicSweep = 4,
                        oddEven = 5, formantVowel = 6, foldedSine = 7, reeseEngine = 8, growlBass = 9,
                        dirtyDubstep = 10, subRound = 11, fmMetal = 12, vowelTalker = 13,
                        foldScreamer = 14, syncSaw = 15, metalClang = 16, reeseWide = 17, bitDirt = 18,
                        subPunch = 19;
    }
    namespace warp
    {
        constexpr float bend = 1, pwm = 2, sync = 3, mirror = 4, fold = 5;
    }
    namespace division
    {
        constexpr float oneBar = 4, half = 5, quarter = 7, eighth = 9, sixteenth = 11;
    }
    namespace arp
    {
        constexpr float up = 0, upDown = 2, order = 4;
        constexpr float eighths = 1, sixteenths = 3;
    }
} // namespace

const std::vector<DesignedSound>& designedSounds()
{
    static const std::vector<DesignedSound> sounds {
        { "Reese Pressure", { "Bass", "Dark" },
          { { "masterGain", -3.0f }, { "oscAWavetable", table::reeseWide }, { "oscAWtPos", 0.3f },
            { "oscBWavetable", table::reeseEngine }, { "oscBLevel", 0.6f }, { "oscBFineTune", 14.0f },
            { "unisonCount", 3 }, { "unisonDetune", 25.0f }, { "unisonWidth", 0.7f }, { "subOscLevel", 0.45f },
            { "filterCutoff", 900.0f }, { "filterResonance", 0.25f }, { "filter1Slope", 1 },
            { "envAttack", 0.003f }, { "envDecay", 0.3f }, { "envSustain", 0.9f }, { "envRelease", 0.2f },
            { "lfo3Sync", division::half }, { "lfo3Shape", 1 },
            { "voiceMono", 1 }, { "voicePortamento", 0.05f },
            { "rackDistOn", 1 }, { "rackDistDrive", 3.0f }, { "rackDistMix", 0.25f },
            { "rackCompOn", 1 }, { "rackCompThresh", -20.0f }, { "rackCompRatio", 3.0f } },
          { { "LFO3", "filterCutoff", 0.25f }, { "LFO3", "oscAWtPos", 0.4f } },
          {} },

        { "Growl Machine", { "Bass", "FX" },
          { { "masterGain", -4.0f }, { "oscAWavetable", table::growlBass }, { "oscAWarpMode", warp::fold },
            { "oscAWarpAmt", 0.3f }, { "oscBLevel", 0.0f }, { "subOscLevel", 0.5f },
            { "filterCutoff", 1800.0f }, { "filterResonance", 0.35f }, { "filter1Drive", 0.3f },
            { "envAttack", 0.002f }, { "envDecay", 0.2f }, { "envSustain", 1.0f }, { "envRelease", 0.12f },
            { "lfo3Sync", division::eighth }, { "voiceMono", 1 },
            { "rackDistOn", 1 }, { "rackDistMode", 2 }, { "rackDistDrive", 5.0f }, { "rackDistMix", 0.35f } },
          { { "LFO3", "oscAWtPos", 0.8f }, { "LFO3", "filterCutoff", 0.4f } },
          { { 3, { { 0.0f, -1.0f }, { 0.2f, 1.0f }, { 0.45f, -0.3f }, { 0.7f, 0.8f }, { 1.0f, -1.0f } }, true } } },

        { "Vowel Choir", { "Pad", "Vocal" },
          { { "masterGain", -5.0f }, { "oscAWavetable", table::vowelTalker }, { "oscALevel", 0.7f },
            { "oscBWavetable", table::formantVowel }, { "oscBLevel", 0.5f }, { "oscBOctave", 1 },
            { "unisonCount", 5 }, { "unisonDetune", 15.0f }, { "unisonWidth", 0.9f },
            { "filterCutoff", 6000.0f }, { "filterResonance", 0.1f },
            { "envAttack", 1.2f }, { "envDecay", 1.0f }, { "envSustain", 0.9f }, { "envRelease", 3.0f },
            { "lfo3Rate", 0.15f }, { "lfo4Rate", 0.11f }, { "lfo4Shape", 1 },
            { "rackChorOn", 1 }, { "rackChorMix", 0.35f },
            { "rackRevOn", 1 }, { "rackRevSize", 0.85f }, { "rackRevMix", 0.4f } },
          { { "LFO3", "oscAWtPos", 0.6f }, { "LFO4", "oscBWtPos", 0.5f } },
          {} },

        { "Glass Arp", { "Arp", "Keys" },
          { { "masterGain", -4.0f }, { "oscAWavetable", table::fmMetal }, { "oscAWtPos", 0.2f },
            { "oscBWavetable", table::basicSine }, { "oscBLevel", 0.4f }, { "oscBOctave", 1 },
            { "envAttack", 0.001f }, { "envDecay", 0.25f }, { "envSustain", 0.0f }, { "envRelease", 0.2f },
            { "filterCutoff", 9000.0f }, { "modDepthVelocityCutoff", 0.3f },
            { "arpOn", 1 }, { "arpMode", arp::upDown }, { "arpRate", arp::sixteenths }, { "arpOctaves", 2 },
            { "arpGate", 0.4f },
            { "rackDelayOn", 1 }, { "rackDelayTime", 375.0f }, { "rackDelayFb", 0.4f }, { "rackDelayMix", 0.3f },
            { "rackRevOn", 1 }, { "rackRevMix", 0.25f } },
          {},
          {} },

        { "Sync Lead", { "Lead", "Mono" },
          { { "masterGain", -4.0f }, { "oscAWavetable", table::syncSaw }, { "oscAWarpMode", warp::sync },
            { "oscAWarpAmt", 0.35f }, { "oscBWavetable", 0 }, { "oscBLevel", 0.35f }, { "oscBFineTune", 7.0f },
            { "env2Attack", 0.001f }, { "env2Decay", 0.6f }, { "env2Sustain", 0.2f },
            { "modDepthEnv2OscAWtPos", 0.6f }, { "lfo1Rate", 5.5f }, { "modDepthLfo1OscAPitch", 0.02f },
            { "filterCutoff", 7000.0f }, { "filterResonance", 0.15f },
            { "voiceMono", 1 }, { "voicePortamento", 0.08f },
            { "rackSatOn", 1 }, { "rackSatDrive", 3.0f }, { "rackSatMix", 0.4f },
            { "rackDelayOn", 1 }, { "rackDelayTime", 320.0f }, { "rackDelayMix", 0.18f } },
          { { "MAC1", "filterCutoff", 0.5f } },
          {} },

        { "Dusty Keys", { "Keys", "Lo-Fi" },
          { { "masterGain", -3.0f }, { "oscAWavetable", table::basicTriangle },
            { "oscBWavetable", table::bitDirt }, { "oscBLevel", 0.25f },
            { "envAttack", 0.002f }, { "envDecay", 0.9f }, { "envSustain", 0.3f }, { "envRelease", 0.5f },
            { "filterCutoff", 5000.0f }, { "filter1Keytrack", 0.5f }, { "modDepthVelocityCutoff", 0.4f },
            { "rackSatOn", 1 }, { "rackSatDrive", 2.5f }, { "rackSatMix", 0.5f },
            { "rackChorOn", 1 }, { "rackChorDepth", 2.0f }, { "rackChorMix", 0.25f },
            { "rackEqOn", 1 }, { "rackEqHigh", -4.0f } },
          { { "VEL", "oscBLevel", 0.3f } },
          {} },

        { "Harmonic Drift Pad", { "Pad", "Evolving" },
          { { "masterGain", -8.5f }, { "oscAWavetable", table::harmonicSweep }, { "oscALevel", 0.7f },
            { "oscBWavetable", table::oddEven }, { "oscBLevel", 0.5f }, { "oscBFineTune", -6.0f },
            { "oscCWavetable", table::reeseWide }, { "oscCLevel", 0.25f }, { "oscCOctave", -1 },
            { "unisonCount", 7 }, { "unisonDetune", 30.0f }, { "unisonWidth", 1.0f },
            { "envAttack", 1.5f }, { "envDecay", 1.0f }, { "envSustain", 0.85f }, { "envRelease", 4.0f },
            { "filterCutoff", 4500.0f }, { "filter2Enabled", 1 }, { "filter2Mode", 1 }, { "filter2Cutoff", 120.0f },
            { "lfo3Rate", 0.08f }, { "lfo5Rate", 0.21f },
            { "rackRevOn", 1 }, { "rackRevSize", 0.9f }, { "rackRevMix", 0.45f } },
          { { "LFO3", "oscAWtPos", 0.7f }, { "LFO5", "oscBWtPos", 0.5f }, { "LFO5", "filterCutoff", 0.15f } },
          { { 3, { { 0.0f, -1.0f }, { 0.35f, 0.6f }, { 0.6f, 1.0f }, { 1.0f, -1.0f } }, true } } },

        { "Metal Clang Pluck", { "Pluck", "Metallic" },
          { { "masterGain", -3.0f }, { "oscAWavetable", table::metalClang }, { "oscAWtPos", 0.4f },
            { "oscBLevel", 0.0f },
            { "envAttack", 0.001f }, { "envDecay", 0.35f }, { "envSustain", 0.0f }, { "envRelease", 0.3f },
            { "filterCutoff", 1500.0f }, { "filterResonance", 0.35f },
            { "env2Attack", 0.001f }, { "env2Decay", 0.2f }, { "env2Sustain", 0.0f }, { "modDepthEnv2Cutoff", 0.5f },
            { "rackDelayOn", 1 }, { "rackDelayTime", 270.0f }, { "rackDelayFb", 0.35f }, { "rackDelayMix", 0.25f } },
          {},
          {} },

        { "Sub Punch Bass", { "Bass", "Clean" },
          { { "masterGain", -3.5f }, { "oscAWavetable", table::subPunch }, { "oscBLevel", 0.0f },
            { "subOscLevel", 0.6f },
            { "envAttack", 0.002f }, { "envDecay", 0.25f }, { "envSustain", 0.6f }, { "envRelease", 0.15f },
            { "filterCutoff", 2000.0f }, { "filterResonance", 0.1f },
            { "voiceMono", 1 },
            { "rackCompOn", 1 }, { "rackCompThresh", -16.0f }, { "rackCompRatio", 4.0f }, { "rackCompMakeup", 2.0f } },
          { { "ENV2", "filterCutoff", 0.35f } },
          {} },

        { "Noise Sweep Riser", { "FX", "Riser" },
          { { "masterGain", -4.0f }, { "noiseLevel", 0.6f }, { "oscAWavetable", table::harmonicSweep },
            { "oscALevel", 0.3f }, { "oscBLevel", 0.0f },
            { "envAttack", 2.0f }, { "envSustain", 1.0f }, { "envRelease", 1.5f },
            { "filterCutoff", 900.0f }, { "filterMode", 2 }, { "filterResonance", 0.6f },
            { "lfo3Sync", division::oneBar }, { "lfo3Shape", 2 },
            { "rackRevOn", 1 }, { "rackRevSize", 0.8f }, { "rackRevMix", 0.5f } },
          { { "LFO3", "filterCutoff", 0.8f }, { "LFO3", "oscAFineTune", 0.2f } },
          {} },

        { "Fold Screamer Lead", { "Lead", "Aggressive" },
          { { "masterGain", -5.0f }, { "oscAWavetable", table::foldScreamer }, { "oscAWarpMode", warp::mirror },
            { "oscAWarpAmt", 0.2f }, { "oscBWavetable", table::foldedSine }, { "oscBLevel", 0.3f },
            { "unisonCount", 2 }, { "unisonDetune", 12.0f },
            { "macro1", 0.4f }, { "filterCutoff", 8000.0f },
            { "rackDistOn", 1 }, { "rackDistMode", 1 }, { "rackDistDrive", 2.5f }, { "rackDistMix", 0.2f },
            { "rackDelayOn", 1 }, { "rackDelayTime", 410.0f }, { "rackDelayMix", 0.2f } },
          { { "MAC1", "oscAWtPos", 0.6f }, { "LFO2", "oscBWtPos", 0.3f } },
          {} },

        { "Dubstep Yoy", { "Bass", "Wobble" },
          { { "masterGain", -4.0f }, { "oscAWavetable", table::dirtyDubstep }, { "oscBLevel", 0.0f },
            { "subOscLevel", 0.4f }, { "filterCutoff", 1400.0f }, { "filterResonance", 0.4f }, { "filter1Slope", 1 },
            { "lfo3Sync", division::eighth }, { "voiceMono", 1 },
            { "rackDistOn", 1 }, { "rackDistDrive", 4.0f }, { "rackDistMix", 0.3f },
            { "rackCompOn", 1 } },
          { { "LFO3", "oscAWtPos", 1.0f }, { "LFO3", "filterCutoff", 0.5f } },
          { { 3, { { 0.0f, -1.0f }, { 0.1f, 0.9f }, { 0.3f, 0.2f }, { 0.5f, 1.0f }, { 0.8f, -0.6f }, { 1.0f, -1.0f } }, true } } },

        { "Pulse Arp Sequence", { "Arp", "Synth" },
          { { "masterGain", -4.0f }, { "oscAWavetable", table::basicSquare }, { "oscAWarpMode", warp::pwm },
            { "oscAWarpAmt", 0.4f }, { "oscBLevel", 0.0f }, { "subOscLevel", 0.2f },
            { "envAttack", 0.001f }, { "envDecay", 0.18f }, { "envSustain", 0.2f }, { "envRelease", 0.12f },
            { "filterCutoff", 2500.0f }, { "filterResonance", 0.45f },
            { "lfo3Sync", division::oneBar }, { "lfo3Shape", 1 },
            { "arpOn", 1 }, { "arpMode", arp::order }, { "arpRate", arp::eighths }, { "arpOctaves", 3 },
            { "arpGate", 0.6f },
            { "rackDelayOn", 1 }, { "rackDelayTime", 500.0f }, { "rackDelayFb", 0.45f }, { "rackDelayMix", 0.25f } },
          { { "LFO3", "filterCutoff", 0.45f } },
          {} },

        { "Bell Tower", { "Keys", "Bells" },
          { { "masterGain", -4.0f }, { "oscAWavetable", table::fmMetal }, { "oscAWtPos", 0.6f },
            { "oscBWavetable", table::basicSine }, { "oscBLevel", 0.3f }, { "oscBOctave", 1 }, { "oscBTune", 7 },
            { "envAttack", 0.001f }, { "envDecay", 1.5f }, { "envSustain", 0.0f }, { "envRelease", 1.5f },
            { "filterCutoff", 12000.0f },
            { "rackRevOn", 1 }, { "rackRevSize", 0.9f }, { "rackRevMix", 0.4f } },
          {},
          {} },

        { "Round Sub Pluck", { "Pluck", "Bass" },
          { { "masterGain", -3.0f }, { "oscAWavetable", table::subRound }, { "oscBWavetable", 0 },
            { "oscBLevel", 0.3f }, { "oscBWarpMode", warp::bend }, { "oscBWarpAmt", 0.5f },
            { "envAttack", 0.001f }, { "envDecay", 0.3f }, { "envSustain", 0.1f }, { "envRelease", 0.2f },
            { "filterCutoff", 1200.0f }, { "filterResonance", 0.3f },
            { "env2Attack", 0.001f }, { "env2Decay", 0.15f }, { "env2Sustain", 0.0f }, { "modDepthEnv2Cutoff", 0.6f } },
          { { "VEL", "filterResonance", 0.2f } },
          {} },
    };
    return sounds;
}

std::vector<const char*> factoryProgramTags (int programIndex)
{
    static const std::vector<const char*> tags[] = {
        { "Init", "Lead" },   // Init Saw
        { "Lead" },           // Super Saw Lead
        { "Bass" },           // Deep Bass
        { "Pad" },            // Warm Pad
        { "Pluck" },          // Pluck
        { "Bass", "Wobble" }, // Wobble Bass
        { "Keys" },           // Bright Keys
        { "Keys", "Stab" },   // HP Stab
        { "Lead", "Acid" },   // Acid Lead
        { "Bass", "Drone" },  // Sub Drone Bass
        { "Keys", "Bells" },  // Glass Bells
        { "FX", "Pad" },      // Echo Drift FX
    };
    if (programIndex < 0 || programIndex >= (int) std::size (tags))
        return {};
    return tags[programIndex];
}

} // namespace halvo::tools
