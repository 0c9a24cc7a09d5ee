/*
 * Holds the shipped sound designs and the browser tags of the factory programs, both as
 * function-local static tables. A preset writer in the same tool starts each design from the
 * default state. It sets every value in list order, then creates every route in order, then draws
 * every LFO shape. It then saves the result under the design's name and tags. factoryProgramTags
 * is looked up by factory program index, so its table order has to follow the factory program
 * list.
 */
#include "DesignedSounds.h"

#include "parameters/ParameterIds.h"

namespace halvo::tools
{

namespace
{
    // The numbered families under the names a sound designer uses.
    constexpr const auto& oscA = ids::osc[0];
    // These are references into the id tables, so each alias names the same id strings as ids. The
    // tables are zero-based: oscB is index 1, and lfo3 is index 2.
    constexpr const auto& oscB = ids::osc[1];
    constexpr const auto& oscC = ids::osc[2];
    constexpr const auto& filter1 = ids::filter[0];
    constexpr const auto& filter2 = ids::filter[1];
    // The amp envelope is the first envelope, so ampEnv and env2 are indices 0 and 1.
    constexpr const auto& ampEnv = ids::env[0];
    constexpr const auto& env2 = ids::env[1];
    // A drawn shape with lfoNumber 3 and the "LFO3" route key both refer to this third LFO, lfo3 =
    // ids::lfo[2], because LFO numbers count from 1.
    constexpr const auto& lfo1 = ids::lfo[0];
    constexpr const auto& lfo3 = ids::lfo[2];
    constexpr const auto& lfo4 = ids::lfo[3];
    constexpr const auto& lfo5 = ids::lfo[4];

    // Wavetable items, warp modes and LFO sync divisions by name, so the sounds below read as
    // a sound designer would describe them.
    namespace table
    {
        // These are float because each design value is stored as a float in a (parameter id,
        // value) pair. A wavetable choice is given as the item's number in the parameter's own
        // units. For example, Reese Pressure sets oscA.wavetable to reeseWide, which is 17. The
        // writer then converts this to the parameter's 0..1 range.
        constexpr float basicSquare = 1, basicSine = 2, basicTriangle = 3, harmonicSweep = 4,
                        oddEven = 5, formantVowel = 6, foldedSine = 7, reeseEngine = 8, growlBass = 9,
                        dirtyDubstep = 10, subRound = 11, fmMetal = 12, vowelTalker = 13,
                        foldScreamer = 14, syncSaw = 15, metalClang = 16, reeseWide = 17, bitDirt = 18,
                        subPunch = 19;
    }
    namespace warp
    {
        // These are the warp mode numbers given to a warpMode parameter. A design that sets no
        // warp mode keeps the default mode.
        constexpr float bend = 1, pwm = 2, sync = 3, mirror = 4, fold = 5;
    }
    namespace division
    {
        // These are the sync parameter's values for the named divisions. The numbers are not
        // consecutive because the values in between are choices that are not named here.
        constexpr float oneBar = 4, half = 5, quarter = 7, eighth = 9, sixteenth = 11;
    }
    namespace arp
    {
        // These are values for arpMode. The next line holds values for arpRate, so an up of 0 and
        // an eighths of 1 belong to different parameters and cannot be compared.
        constexpr float up = 0, upDown = 2, order = 4;
        constexpr float eighths = 1, sixteenths = 3;
    }
} // namespace

// Returns the same vector on every call. The writer goes through it in order and stops the whole
// run at the first design that fails.
const std::vector<DesignedSound>& designedSounds()
{
    // Built once, on the first call, with C++ thread-safe static initialisation. Each design is
    // applied over the default sound, so any parameter it leaves out keeps its default. Values are
    // set one after another, so if an id appeared twice the later value would win. An id the
    // processor does not know makes the writer report "unknown parameter" and exit with code 1.
    // Each route is created by a drop, and its depth is then set on the newest route, so the
    // routes are added in the order listed here.
    static const std::vector<DesignedSound> sounds {
        { "Reese Pressure", { "Bass", "Dark" },
          { { ids::masterGain, -2.4f }, { oscA.wavetable, table::reeseWide }, { oscA.wtPos, 0.3f },
            { oscB.wavetable, table::reeseEngine }, { oscB.level, 0.6f }, { oscB.fineTune, 14.0f },
            { ids::unisonCount, 3 }, { ids::unisonDetune, 25.0f }, { ids::unisonWidth, 0.7f }, { ids::subOscLevel, 0.45f },
            { filter1.cutoff, 900.0f }, { filter1.resonance, 0.25f }, { filter1.slope, 1 },
            { ampEnv.attack, 0.003f }, { ampEnv.decay, 0.3f }, { ampEnv.sustain, 0.9f }, { ampEnv.release, 0.2f },
            { lfo3.sync, division::half }, { lfo3.shape, 1 },
            { ids::voiceMono, 1 }, { ids::voicePortamento, 0.05f },
            { ids::rackDistOn, 1 }, { ids::rackDistDrive, 3.0f }, { ids::rackDistMix, 0.25f },
            { ids::rackCompOn, 1 }, { ids::rackCompThresh, -20.0f }, { ids::rackCompRatio, 3.0f } },
          { { "LFO3", filter1.cutoff, 0.25f }, { "LFO3", oscA.wtPos, 0.4f } },
          {} },

        { "Growl Machine", { "Bass", "FX" },
          { { ids::masterGain, -6.4f }, { oscA.wavetable, table::growlBass }, { oscA.warpMode, warp::fold },
            { oscA.warpAmt, 0.3f }, { oscB.level, 0.0f }, { ids::subOscLevel, 0.5f },
            { filter1.cutoff, 1800.0f }, { filter1.resonance, 0.35f }, { filter1.drive, 0.3f },
            { ampEnv.attack, 0.002f }, { ampEnv.decay, 0.2f }, { ampEnv.sustain, 1.0f }, { ampEnv.release, 0.12f },
            { lfo3.sync, division::eighth }, { ids::voiceMono, 1 },
            { ids::rackDistOn, 1 }, { ids::rackDistMode, 2 }, { ids::rackDistDrive, 5.0f }, { ids::rackDistMix, 0.35f } },
          { { "LFO3", oscA.wtPos, 0.8f }, { "LFO3", filter1.cutoff, 0.4f } },
          { { 3, { { 0.0f, -1.0f }, { 0.2f, 1.0f }, { 0.45f, -0.3f }, { 0.7f, 0.8f }, { 1.0f, -1.0f } }, true } } },

        { "Vowel Choir", { "Pad", "Vocal" },
          { { ids::masterGain, -15.2f }, { oscA.wavetable, table::vowelTalker }, { oscA.level, 0.7f },
            { oscB.wavetable, table::formantVowel }, { oscB.level, 0.5f }, { oscB.octave, 1 },
            { ids::unisonCount, 5 }, { ids::unisonDetune, 15.0f }, { ids::unisonWidth, 0.9f },
            { filter1.cutoff, 6000.0f }, { filter1.resonance, 0.1f },
            { ampEnv.attack, 1.2f }, { ampEnv.decay, 1.0f }, { ampEnv.sustain, 0.9f }, { ampEnv.release, 3.0f },
            { lfo3.rate, 0.15f }, { lfo4.rate, 0.11f }, { lfo4.shape, 1 },
            { ids::rackChorOn, 1 }, { ids::rackChorMix, 0.35f },
            { ids::rackRevOn, 1 }, { ids::rackRevSize, 0.85f }, { ids::rackRevMix, 0.4f } },
          { { "LFO3", oscA.wtPos, 0.6f }, { "LFO4", oscB.wtPos, 0.5f } },
          {} },

        { "Glass Arp", { "Arp", "Keys" },
          { { ids::masterGain, -2.3f }, { oscA.wavetable, table::fmMetal }, { oscA.wtPos, 0.2f },
            { oscB.wavetable, table::basicSine }, { oscB.level, 0.4f }, { oscB.octave, 1 },
            { ampEnv.attack, 0.001f }, { ampEnv.decay, 0.25f }, { ampEnv.sustain, 0.0f }, { ampEnv.release, 0.2f },
            { filter1.cutoff, 9000.0f }, { ids::modDepthVelocityCutoff, 0.3f },
            { ids::arpOn, 1 }, { ids::arpMode, arp::upDown }, { ids::arpRate, arp::sixteenths }, { ids::arpOctaves, 2 },
            { ids::arpGate, 0.4f },
            { ids::rackDelayOn, 1 }, { ids::rackDelayTime, 375.0f }, { ids::rackDelayFb, 0.4f }, { ids::rackDelayMix, 0.3f },
            { ids::rackRevOn, 1 }, { ids::rackRevMix, 0.25f } },
          {},
          {} },

        { "Sync Lead", { "Lead", "Mono" },
          { { ids::masterGain, -4.7f }, { oscA.wavetable, table::syncSaw }, { oscA.warpMode, warp::sync },
            { oscA.warpAmt, 0.35f }, { oscB.wavetable, 0 }, { oscB.level, 0.35f }, { oscB.fineTune, 7.0f },
            { env2.attack, 0.001f }, { env2.decay, 0.6f }, { env2.sustain, 0.2f },
            { ids::modDepthEnv2OscAWtPos, 0.6f }, { lfo1.rate, 5.5f }, { ids::modDepthLfo1OscAPitch, 0.02f },
            { filter1.cutoff, 7000.0f }, { filter1.resonance, 0.15f },
            { ids::voiceMono, 1 }, { ids::voicePortamento, 0.08f },
            { ids::rackSatOn, 1 }, { ids::rackSatDrive, 3.0f }, { ids::rackSatMix, 0.4f },
            { ids::rackDelayOn, 1 }, { ids::rackDelayTime, 320.0f }, { ids::rackDelayMix, 0.18f } },
          { { "MAC1", filter1.cutoff, 0.5f } },
          {} },

        { "Dusty Keys", { "Keys", "Lo-Fi" },
          { { ids::masterGain, -11.0f }, { oscA.wavetable, table::basicTriangle },
            { oscB.wavetable, table::bitDirt }, { oscB.level, 0.25f },
            { ampEnv.attack, 0.002f }, { ampEnv.decay, 0.9f }, { ampEnv.sustain, 0.3f }, { ampEnv.release, 0.5f },
            { filter1.cutoff, 5000.0f }, { filter1.keytrack, 0.5f }, { ids::modDepthVelocityCutoff, 0.4f },
            { ids::rackSatOn, 1 }, { ids::rackSatDrive, 2.5f }, { ids::rackSatMix, 0.5f },
            { ids::rackChorOn, 1 }, { ids::rackChorDepth, 2.0f }, { ids::rackChorMix, 0.25f },
            { ids::rackEqOn, 1 }, { ids::rackEqHigh, -4.0f } },
          { { "VEL", oscB.level, 0.3f } },
          {} },

        { "Harmonic Drift Pad", { "Pad", "Evolving" },
          { { ids::masterGain, -16.7f }, { oscA.wavetable, table::harmonicSweep }, { oscA.level, 0.7f },
            { oscB.wavetable, table::oddEven }, { oscB.level, 0.5f }, { oscB.fineTune, -6.0f },
            { oscC.wavetable, table::reeseWide }, { oscC.level, 0.25f }, { oscC.octave, -1 },
            { ids::unisonCount, 7 }, { ids::unisonDetune, 30.0f }, { ids::unisonWidth, 1.0f },
            { ampEnv.attack, 1.5f }, { ampEnv.decay, 1.0f }, { ampEnv.sustain, 0.85f }, { ampEnv.release, 4.0f },
            { filter1.cutoff, 4500.0f }, { filter2.enabled, 1 }, { filter2.mode, 1 }, { filter2.cutoff, 120.0f },
            { lfo3.rate, 0.08f }, { lfo5.rate, 0.21f },
            { ids::rackRevOn, 1 }, { ids::rackRevSize, 0.9f }, { ids::rackRevMix, 0.45f } },
          { { "LFO3", oscA.wtPos, 0.7f }, { "LFO5", oscB.wtPos, 0.5f }, { "LFO5", filter1.cutoff, 0.15f } },
          { { 3, { { 0.0f, -1.0f }, { 0.35f, 0.6f }, { 0.6f, 1.0f }, { 1.0f, -1.0f } }, true } } },

        { "Metal Clang Pluck", { "Pluck", "Metallic" },
          { { ids::masterGain, -6.4f }, { oscA.wavetable, table::metalClang }, { oscA.wtPos, 0.4f },
            { oscB.level, 0.0f },
            { ampEnv.attack, 0.001f }, { ampEnv.decay, 0.35f }, { ampEnv.sustain, 0.0f }, { ampEnv.release, 0.3f },
            { filter1.cutoff, 1500.0f }, { filter1.resonance, 0.35f },
            { env2.attack, 0.001f }, { env2.decay, 0.2f }, { env2.sustain, 0.0f }, { ids::modDepthEnv2Cutoff, 0.5f },
            { ids::rackDelayOn, 1 }, { ids::rackDelayTime, 270.0f }, { ids::rackDelayFb, 0.35f }, { ids::rackDelayMix, 0.25f } },
          {},
          {} },

        { "Sub Punch Bass", { "Bass", "Clean" },
          { { ids::masterGain, -4.8f }, { oscA.wavetable, table::subPunch }, { oscB.level, 0.0f },
            { ids::subOscLevel, 0.6f },
            { ampEnv.attack, 0.002f }, { ampEnv.decay, 0.25f }, { ampEnv.sustain, 0.6f }, { ampEnv.release, 0.15f },
            { filter1.cutoff, 2000.0f }, { filter1.resonance, 0.1f },
            { ids::voiceMono, 1 },
            { ids::rackCompOn, 1 }, { ids::rackCompThresh, -16.0f }, { ids::rackCompRatio, 4.0f }, { ids::rackCompMakeup, 2.0f } },
          { { "ENV2", filter1.cutoff, 0.35f } },
          {} },

        { "Noise Sweep Riser", { "FX", "Riser" },
          { { ids::masterGain, -6.2f }, { ids::noiseLevel, 0.6f }, { oscA.wavetable, table::harmonicSweep },
            { oscA.level, 0.3f }, { oscB.level, 0.0f },
            { ampEnv.attack, 2.0f }, { ampEnv.sustain, 1.0f }, { ampEnv.release, 1.5f },
            { filter1.cutoff, 900.0f }, { filter1.mode, 2 }, { filter1.resonance, 0.6f },
            { lfo3.sync, division::oneBar }, { lfo3.shape, 2 },
            { ids::rackRevOn, 1 }, { ids::rackRevSize, 0.8f }, { ids::rackRevMix, 0.5f } },
          { { "LFO3", filter1.cutoff, 0.8f }, { "LFO3", oscA.fineTune, 0.2f } },
          {} },

        { "Fold Screamer Lead", { "Lead", "Aggressive" },
          { { ids::masterGain, -8.6f }, { oscA.wavetable, table::foldScreamer }, { oscA.warpMode, warp::mirror },
            { oscA.warpAmt, 0.2f }, { oscB.wavetable, table::foldedSine }, { oscB.level, 0.3f },
            { ids::unisonCount, 2 }, { ids::unisonDetune, 12.0f },
            { ids::macro[0], 0.4f }, { filter1.cutoff, 8000.0f },
            { ids::rackDistOn, 1 }, { ids::rackDistMode, 1 }, { ids::rackDistDrive, 2.5f }, { ids::rackDistMix, 0.2f },
            { ids::rackDelayOn, 1 }, { ids::rackDelayTime, 410.0f }, { ids::rackDelayMix, 0.2f } },
          { { "MAC1", oscA.wtPos, 0.6f }, { "LFO2", oscB.wtPos, 0.3f } },
          {} },

        { "Dubstep Yoy", { "Bass", "Wobble" },
          { { ids::masterGain, -5.2f }, { oscA.wavetable, table::dirtyDubstep }, { oscB.level, 0.0f },
            { ids::subOscLevel, 0.4f }, { filter1.cutoff, 1400.0f }, { filter1.resonance, 0.4f }, { filter1.slope, 1 },
            { lfo3.sync, division::eighth }, { ids::voiceMono, 1 },
            { ids::rackDistOn, 1 }, { ids::rackDistDrive, 4.0f }, { ids::rackDistMix, 0.3f },
            { ids::rackCompOn, 1 } },
          { { "LFO3", oscA.wtPos, 1.0f }, { "LFO3", filter1.cutoff, 0.5f } },
          { { 3, { { 0.0f, -1.0f }, { 0.1f, 0.9f }, { 0.3f, 0.2f }, { 0.5f, 1.0f }, { 0.8f, -0.6f }, { 1.0f, -1.0f } }, true } } },

        { "Pulse Arp Sequence", { "Arp", "Synth" },
          { { ids::masterGain, -3.5f }, { oscA.wavetable, table::basicSquare }, { oscA.warpMode, warp::pwm },
            { oscA.warpAmt, 0.4f }, { oscB.level, 0.0f }, { ids::subOscLevel, 0.2f },
            { ampEnv.attack, 0.001f }, { ampEnv.decay, 0.18f }, { ampEnv.sustain, 0.2f }, { ampEnv.release, 0.12f },
            { filter1.cutoff, 2500.0f }, { filter1.resonance, 0.45f },
            { lfo3.sync, division::oneBar }, { lfo3.shape, 1 },
            { ids::arpOn, 1 }, { ids::arpMode, arp::order }, { ids::arpRate, arp::eighths }, { ids::arpOctaves, 3 },
            { ids::arpGate, 0.6f },
            { ids::rackDelayOn, 1 }, { ids::rackDelayTime, 500.0f }, { ids::rackDelayFb, 0.45f }, { ids::rackDelayMix, 0.25f } },
          { { "LFO3", filter1.cutoff, 0.45f } },
          {} },

        { "Bell Tower", { "Keys", "Bells" },
          { { ids::masterGain, -10.9f }, { oscA.wavetable, table::fmMetal }, { oscA.wtPos, 0.6f },
            { oscB.wavetable, table::basicSine }, { oscB.level, 0.3f }, { oscB.octave, 1 }, { oscB.tune, 7 },
            { ampEnv.attack, 0.001f }, { ampEnv.decay, 1.5f }, { ampEnv.sustain, 0.0f }, { ampEnv.release, 1.5f },
            { filter1.cutoff, 12000.0f },
            { ids::rackRevOn, 1 }, { ids::rackRevSize, 0.9f }, { ids::rackRevMix, 0.4f } },
          {},
          {} },

        { "Round Sub Pluck", { "Pluck", "Bass" },
          { { ids::masterGain, -10.7f }, { oscA.wavetable, table::subRound }, { oscB.wavetable, 0 },
            { oscB.level, 0.3f }, { oscB.warpMode, warp::bend }, { oscB.warpAmt, 0.5f },
            { ampEnv.attack, 0.001f }, { ampEnv.decay, 0.3f }, { ampEnv.sustain, 0.1f }, { ampEnv.release, 0.2f },
            { filter1.cutoff, 1200.0f }, { filter1.resonance, 0.3f },
            { env2.attack, 0.001f }, { env2.decay, 0.15f }, { env2.sustain, 0.0f }, { ids::modDepthEnv2Cutoff, 0.6f } },
          { { "VEL", filter1.resonance, 0.2f } },
          {} },
    };
    // The reference stays valid for the rest of the program, because the vector has static
    // storage.
    return sounds;
}

// Maps a factory program index to the tags its preset file is saved with. An index outside the
// table gives an empty list, so that program is written without tags.
std::vector<const char*> factoryProgramTags (int programIndex)
{
    // This is one entry per factory program, in program index order. The trailing comments give
    // the program each entry belongs to. For example, index 5 gives { "Bass", "Wobble" }. The
    // strings are literals, so the returned pointers stay valid.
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
    // std::size of the array is 12, so valid indices are 0..11. The cast to int keeps the
    // comparison signed, so a negative index is rejected rather than wrapped around to a large
    // unsigned value.
    if (programIndex < 0 || programIndex >= (int) std::size (tags))
        return {};
    // Returns a copy of the stored vector. The caller owns the copy, while the strings it points
    // to remain the shared literals.
    return tags[programIndex];
}

} // namespace halvo::tools
