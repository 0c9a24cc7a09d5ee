/*
 * Defines the twelve built-in programs as a fixed table, each a name plus a list of (parameter ID,
 * value) pairs. Values are in each parameter's own units, with choices given by item index. The
 * processor's setCurrentProgram first returns every parameter to its default. It then walks one
 * list in order, converts each value to 0..1 through that parameter's own range, and skips any ID
 * the parameter tree does not know. The array type fixes the count at numFactoryPresets: an extra
 * entry fails to compile, and a missing one would be default-constructed with a null name. The
 * index a host passes is clamped to 0..11 before lookup, so program 3 is always "Warm Pad".
 */
#include "engine/FactoryPresets.h"

#include "parameters/ParameterIds.h"

namespace halvo
{

namespace
{
    // The numbered families under the names a sound designer uses.
    constexpr const auto& oscA = ids::osc[0];
    // oscB is the second oscillator's ID family, and every program lists its shape, level, tune
    // and fine tune. Tune varies by program: -12 in Deep Bass and Sub Drone Bass, 12 in Pluck,
    // Bright Keys and Acid Lead, 7 in HP Stab and 19 in Glass Bells. Its level runs from 0 in Init
    // Saw up to 0.9 in Super Saw Lead. Super Saw Lead, Warm Pad and Echo Drift FX pair its fine
    // tune with oscA's at the opposite sign, such as 8 against -8.
    constexpr const auto& oscB = ids::osc[1];
    // filter1 is the first filter's family and the only filter these programs set. Each program
    // gives cutoff, resonance and mode. Mode is a choice by item index: 0 in eleven programs and 1
    // only in HP Stab. Cutoff ranges from 600 in Sub Drone Bass to 18000 in Init Saw, and
    // resonance from 0.1 up to 0.7 in Acid Lead.
    constexpr const auto& filter1 = ids::filter[0];
    // ampEnv is envelope 0, and every list gives all four of its attack, decay, sustain and
    // release. Attack runs from 0.001 in Pluck and HP Stab to 0.8 in Warm Pad. Release runs from
    // 0.1 in HP Stab to 3.0 in Echo Drift FX. Sustain runs from 0.05 in Pluck to 0.95 in Sub Drone
    // Bass.
    constexpr const auto& ampEnv = ids::env[0];
    // lfo1's rate and shape appear in every program, and shape 1 is chosen only by Wobble Bass and
    // Acid Lead. Those two also give the deepest ids::modDepthLfo1Cutoff amounts, 0.85 and 0.6.
    // Super Saw Lead instead runs lfo1 at rate 5.5 through ids::modDepthLfo1OscAPitch at 0.04.
    constexpr const auto& lfo1 = ids::lfo[0];
    // lfo2 is listed at rate 1 and shape 0 in most programs; only Warm Pad (0.2) and Echo Drift FX
    // (0.12) change its rate and pick shape 1. Its one depth parameter here,
    // ids::modDepthLfo2OscBPitch, is set only by Init Saw, at 0. In every other program it keeps
    // whatever the reset's default leaves.
    constexpr const auto& lfo2 = ids::lfo[1];
} // namespace

// Each program lists only what it changes from the defaults; setCurrentProgram resets every
// parameter first, so nothing of the previous sound leaks into the next.
const std::array<FactoryPreset, numFactoryPresets> kFactoryPresets {
    FactoryPreset { "Init Saw",
      {
          { ids::masterGain, 0.0f }, { oscA.shape, 1.0f }, { oscA.level, 1.0f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 1.0f }, { oscB.level, 0.0f }, { oscB.tune, 0.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.0f },
          { ampEnv.attack, 0.005f }, { ampEnv.decay, 0.15f }, { ampEnv.sustain, 0.8f }, { ampEnv.release, 0.3f },
          { filter1.cutoff, 18000.0f }, { filter1.resonance, 0.1f }, { filter1.mode, 0.0f },
          { lfo1.rate, 1.0f }, { lfo1.shape, 0.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthLfo1Cutoff, 0.0f }, { ids::modDepthLfo1OscAPitch, 0.0f },
          { ids::modDepthLfo2OscBPitch, 0.0f }, { ids::modDepthVelocityCutoff, 0.0f }, { ids::fxDriveMix, 0.0f },
          { ids::fxDelayMix, 0.0f } } },
    FactoryPreset { "Super Saw Lead",
      {
          { ids::masterGain, -2.0f }, { oscA.shape, 1.0f }, { oscA.level, 0.9f }, { oscA.tune, 0.0f },
          { oscA.fineTune, -8.0f }, { oscB.shape, 1.0f }, { oscB.level, 0.9f }, { oscB.tune, 0.0f },
          { oscB.fineTune, 8.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.25f },
          { ampEnv.attack, 0.003f }, { ampEnv.decay, 0.2f }, { ampEnv.sustain, 0.85f }, { ampEnv.release, 0.25f },
          { filter1.cutoff, 14000.0f }, { filter1.resonance, 0.15f }, { filter1.mode, 0.0f },
          { lfo1.rate, 5.5f }, { lfo1.shape, 0.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthLfo1OscAPitch, 0.04f }, { ids::modDepthVelocityCutoff, 0.3f }, { ids::fxDriveAmt, 3.0f },
          { ids::fxDriveMix, 0.15f }, { ids::fxDelayMix, 0.0f } } },
    FactoryPreset { "Deep Bass",
      {
          { ids::masterGain, -1.0f }, { oscA.shape, 1.0f }, { oscA.level, 1.0f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 2.0f }, { oscB.level, 0.4f }, { oscB.tune, -12.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.6f },
          { ampEnv.attack, 0.002f }, { ampEnv.decay, 0.12f }, { ampEnv.sustain, 0.7f }, { ampEnv.release, 0.12f },
          { filter1.cutoff, 1200.0f }, { filter1.resonance, 0.2f }, { filter1.mode, 0.0f },
          { lfo1.rate, 1.0f }, { lfo1.shape, 0.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthVelocityCutoff, 0.45f }, { ids::fxDriveAmt, 6.0f }, { ids::fxDriveMix, 0.2f },
          { ids::fxDelayMix, 0.0f } } },
    FactoryPreset { "Warm Pad",
      {
          { ids::masterGain, -3.0f }, { oscA.shape, 1.0f }, { oscA.level, 0.7f }, { oscA.tune, 0.0f },
          { oscA.fineTune, -5.0f }, { oscB.shape, 1.0f }, { oscB.level, 0.7f }, { oscB.tune, 0.0f },
          { oscB.fineTune, 5.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.2f }, { ampEnv.attack, 0.8f },
          { ampEnv.decay, 0.5f }, { ampEnv.sustain, 0.9f }, { ampEnv.release, 2.5f }, { filter1.cutoff, 3500.0f },
          { filter1.resonance, 0.18f }, { filter1.mode, 0.0f }, { lfo1.rate, 0.3f }, { lfo1.shape, 0.0f },
          { lfo2.rate, 0.2f }, { lfo2.shape, 1.0f }, { ids::modDepthLfo1Cutoff, 0.35f },
          { ids::fxDelayTime, 420.0f }, { ids::fxDelayFeedback, 0.3f }, { ids::fxDelayMix, 0.25f } } },
    FactoryPreset { "Pluck",
      {
          { ids::masterGain, -2.0f }, { oscA.shape, 2.0f }, { oscA.level, 0.9f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 1.0f }, { oscB.level, 0.4f }, { oscB.tune, 12.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.1f },
          { ampEnv.attack, 0.001f }, { ampEnv.decay, 0.18f }, { ampEnv.sustain, 0.05f }, { ampEnv.release, 0.15f },
          { filter1.cutoff, 5000.0f }, { filter1.resonance, 0.4f }, { filter1.mode, 0.0f },
          { lfo1.rate, 1.0f }, { lfo1.shape, 0.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthVelocityCutoff, 0.5f }, { ids::fxDelayTime, 300.0f }, { ids::fxDelayFeedback, 0.25f },
          { ids::fxDelayMix, 0.18f } } },
    FactoryPreset { "Wobble Bass",
      {
          { ids::masterGain, -2.0f }, { oscA.shape, 2.0f }, { oscA.level, 1.0f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 1.0f }, { oscB.level, 0.5f }, { oscB.tune, 0.0f },
          { oscB.fineTune, 12.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.5f },
          { ampEnv.attack, 0.002f }, { ampEnv.decay, 0.2f }, { ampEnv.sustain, 0.85f }, { ampEnv.release, 0.15f },
          { filter1.cutoff, 700.0f }, { filter1.resonance, 0.55f }, { filter1.mode, 0.0f },
          { lfo1.rate, 4.0f }, { lfo1.shape, 1.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthLfo1Cutoff, 0.85f }, { ids::fxDriveAmt, 8.0f }, { ids::fxDriveMix, 0.3f },
          { ids::fxDelayMix, 0.0f } } },
    FactoryPreset { "Bright Keys",
      {
          { ids::masterGain, -2.0f }, { oscA.shape, 0.0f }, { oscA.level, 0.8f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 1.0f }, { oscB.level, 0.5f }, { oscB.tune, 12.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.15f },
          { ampEnv.attack, 0.005f }, { ampEnv.decay, 0.4f }, { ampEnv.sustain, 0.6f }, { ampEnv.release, 0.45f },
          { filter1.cutoff, 16000.0f }, { filter1.resonance, 0.12f }, { filter1.mode, 0.0f },
          { lfo1.rate, 1.0f }, { lfo1.shape, 0.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthVelocityCutoff, 0.25f }, { ids::fxDelayTime, 250.0f }, { ids::fxDelayFeedback, 0.2f },
          { ids::fxDelayMix, 0.12f } } },
    FactoryPreset { "HP Stab",
      {
          { ids::masterGain, -2.0f }, { oscA.shape, 2.0f }, { oscA.level, 1.0f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 2.0f }, { oscB.level, 0.6f }, { oscB.tune, 7.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.0f },
          { ampEnv.attack, 0.001f }, { ampEnv.decay, 0.12f }, { ampEnv.sustain, 0.1f }, { ampEnv.release, 0.1f },
          { filter1.cutoff, 900.0f }, { filter1.resonance, 0.45f }, { filter1.mode, 1.0f },
          { lfo1.rate, 1.0f }, { lfo1.shape, 0.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthVelocityCutoff, 0.35f }, { ids::fxDelayTime, 180.0f }, { ids::fxDelayFeedback, 0.3f },
          { ids::fxDelayMix, 0.2f } } },
    FactoryPreset { "Acid Lead",
      {
          { ids::masterGain, -2.0f }, { oscA.shape, 1.0f }, { oscA.level, 1.0f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 2.0f }, { oscB.level, 0.3f }, { oscB.tune, 12.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.2f },
          { ampEnv.attack, 0.002f }, { ampEnv.decay, 0.22f }, { ampEnv.sustain, 0.4f }, { ampEnv.release, 0.18f },
          { filter1.cutoff, 1400.0f }, { filter1.resonance, 0.7f }, { filter1.mode, 0.0f },
          { lfo1.rate, 2.5f }, { lfo1.shape, 1.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthLfo1Cutoff, 0.6f }, { ids::modDepthVelocityCutoff, 0.4f }, { ids::fxDriveAmt, 7.0f },
          { ids::fxDriveMix, 0.25f }, { ids::fxDelayMix, 0.0f } } },
    FactoryPreset { "Sub Drone Bass",
      {
          { ids::masterGain, -1.0f }, { oscA.shape, 0.0f }, { oscA.level, 1.0f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 0.0f }, { oscB.level, 0.5f }, { oscB.tune, -12.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.7f }, { ampEnv.attack, 0.05f },
          { ampEnv.decay, 0.3f }, { ampEnv.sustain, 0.95f }, { ampEnv.release, 0.4f }, { filter1.cutoff, 600.0f },
          { filter1.resonance, 0.1f }, { filter1.mode, 0.0f }, { lfo1.rate, 0.5f }, { lfo1.shape, 0.0f },
          { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f }, { ids::modDepthLfo1Cutoff, 0.15f },
          { ids::fxDriveAmt, 4.0f }, { ids::fxDriveMix, 0.1f }, { ids::fxDelayMix, 0.0f } } },
    FactoryPreset { "Glass Bells",
      {
          { ids::masterGain, -3.0f }, { oscA.shape, 0.0f }, { oscA.level, 0.9f }, { oscA.tune, 0.0f },
          { oscA.fineTune, 0.0f }, { oscB.shape, 2.0f }, { oscB.level, 0.3f }, { oscB.tune, 19.0f },
          { oscB.fineTune, 0.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.0f },
          { ampEnv.attack, 0.002f }, { ampEnv.decay, 0.6f }, { ampEnv.sustain, 0.3f }, { ampEnv.release, 0.7f },
          { filter1.cutoff, 15000.0f }, { filter1.resonance, 0.1f }, { filter1.mode, 0.0f },
          { lfo1.rate, 1.0f }, { lfo1.shape, 0.0f }, { lfo2.rate, 1.0f }, { lfo2.shape, 0.0f },
          { ids::modDepthVelocityCutoff, 0.2f }, { ids::fxDelayTime, 380.0f }, { ids::fxDelayFeedback, 0.45f },
          { ids::fxDelayMix, 0.3f } } },
    FactoryPreset { "Echo Drift FX",
      {
          { ids::masterGain, -4.0f }, { oscA.shape, 1.0f }, { oscA.level, 0.7f }, { oscA.tune, 0.0f },
          { oscA.fineTune, -6.0f }, { oscB.shape, 1.0f }, { oscB.level, 0.7f }, { oscB.tune, 0.0f },
          { oscB.fineTune, 6.0f }, { ids::subOscShape, 0.0f }, { ids::subOscLevel, 0.15f }, { ampEnv.attack, 0.6f },
          { ampEnv.decay, 0.5f }, { ampEnv.sustain, 0.8f }, { ampEnv.release, 3.0f }, { filter1.cutoff, 2500.0f },
          { filter1.resonance, 0.3f }, { filter1.mode, 0.0f }, { lfo1.rate, 0.18f }, { lfo1.shape, 0.0f },
          { lfo2.rate, 0.12f }, { lfo2.shape, 1.0f }, { ids::modDepthLfo1Cutoff, 0.55f },
          { ids::fxDriveAmt, 5.0f }, { ids::fxDriveMix, 0.2f }, { ids::fxDelayTime, 600.0f },
          { ids::fxDelayFeedback, 0.65f }, { ids::fxDelayMix, 0.45f } } }
};

} // namespace halvo
