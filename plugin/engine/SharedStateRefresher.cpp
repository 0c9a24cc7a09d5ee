/*
 * Copies the synthesizer's parameter values into the structures that the voices and the modulation
 * block read. The constructor looks up each parameter's raw atomic value once and keeps the
 * pointers, grouped per oscillator, envelope, filter and LFO. refresh then reads them all into a
 * VoiceSharedState, the modulation settings and the capture input settings through the raw reading
 * helpers, truncating, clamping or remapping choice values on the way. The host tempo from
 * tempoFromPlayHead is passed into refresh and sets the rate of every LFO whose sync choice names
 * a division.
 */
#include "engine/SharedStateRefresher.h"

#include "parameters/ParameterChoices.h"
#include "parameters/ParameterIds.h"
#include "parameters/RawParameterReading.h"

namespace halvo
{

// The host's tempo, or 120 BPM when there is no play head, no position, no tempo, or a tempo that
// is not a finite number above zero.
double tempoFromPlayHead (juce::AudioPlayHead* playHead)
{
    constexpr double fallbackBpm = 120.0;

    if (playHead == nullptr)
        return fallbackBpm;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return fallbackBpm;

    const auto bpm = position->getBpm();
    if (! bpm.hasValue() || ! (*bpm > 0.0) || ! std::isfinite (*bpm))
        return fallbackBpm;

    return *bpm;
}

// Beats in one LFO cycle for a sync choice. Choices below 1 or past the end of the division list
// give 0, which refreshLfo takes as "use the free rate parameter".
double beatsPerLfoCycle (int syncChoice)
{
    const auto& divisions = choicelists::lfoSyncDivisions;
    if (syncChoice < 1 || syncChoice > choicelists::lastIndex (divisions))
        return 0.0;

    return divisions[(size_t) syncChoice].beats;
}

namespace
{
    // In release builds the jassert is gone, so an ID missing from the layout leaves a null
    // pointer in the binding.
    const std::atomic<float>* bind (juce::AudioProcessorValueTreeState& parameters, const juce::String& id)
    {
        auto* value = parameters.getRawParameterValue (id);
        jassert (value != nullptr); // every ID read here belongs to the parameter layout
        return value;
    }
} // namespace

// The pointers fill OscillatorParameters in brace order, so this list must follow the struct's
// member order.
SharedStateRefresher::OscillatorParameters SharedStateRefresher::bindOscillator (juce::AudioProcessorValueTreeState& p,
                                                                                 const ids::OscillatorIds& id)
{
    return { bind (p, id.shape),     bind (p, id.level),    bind (p, id.octave),
             bind (p, id.tune),      bind (p, id.fineTune), bind (p, id.wavetable),
             bind (p, id.wtPos),     bind (p, id.warpMode), bind (p, id.warpAmt) };
}

SharedStateRefresher::EnvelopeParameters SharedStateRefresher::bindEnvelope (juce::AudioProcessorValueTreeState& p,
                                                                             const ids::EnvelopeIds& id)
{
    return { bind (p, id.attack), bind (p, id.decay), bind (p, id.sustain), bind (p, id.release) };
}

SharedStateRefresher::FilterParameters SharedStateRefresher::bindFilter (juce::AudioProcessorValueTreeState& p,
                                                                         const ids::FilterIds& id)
{
    return { bind (p, id.mode),  bind (p, id.slope), bind (p, id.cutoff),  bind (p, id.resonance),
             bind (p, id.drive), bind (p, id.mix),   bind (p, id.keytrack) };
}

// Binds every parameter once, so refresh does no lookups by ID. Every ID named here and in the
// loops below must exist in the parameter layout.
SharedStateRefresher::SharedStateRefresher (juce::AudioProcessorValueTreeState& p)
    : oscA (bindOscillator (p, ids::osc[0])),
      oscB (bindOscillator (p, ids::osc[1])),
      oscC (bindOscillator (p, ids::osc[2])),
      oscAFmAmt (bind (p, ids::osc[0].fmAmt)),
      subOscShape (bind (p, ids::subOscShape)),
      subOscLevel (bind (p, ids::subOscLevel)),
      noiseLevel (bind (p, ids::noiseLevel)),
      captureEnabled (bind (p, ids::captureEnabled)),
      captureLevel (bind (p, ids::captureLevel)),
      captureMode (bind (p, ids::captureMode)),
      captureInputGain (bind (p, ids::captureInputGain)),
      captureNoiseGate (bind (p, ids::captureNoiseGate)),
      ampEnvelope (bindEnvelope (p, ids::env[0])),
      filter1 (bindFilter (p, ids::filter[0])),
      filter2Enabled (bind (p, ids::filter[1].enabled)),
      filter2 (bindFilter (p, ids::filter[1])),
      filterRouting (bind (p, ids::filterRouting)),
      unisonCount (bind (p, ids::unisonCount)),
      unisonDetune (bind (p, ids::unisonDetune)),
      unisonWidth (bind (p, ids::unisonWidth)),
      voicePortamento (bind (p, ids::voicePortamento)),
      voiceLegato (bind (p, ids::voiceLegato)),
      bendRange (bind (p, ids::bendRange))
{
    for (size_t i = 0; i < fixedDepths.size(); ++i)
        fixedDepths[i] = bind (p, ids::fixedDepths[i]);

    for (size_t i = 0; i < lfos.size(); ++i)
        lfos[i] = { bind (p, ids::lfo[i].rate), bind (p, ids::lfo[i].shape), bind (p, ids::lfo[i].phase), bind (p, ids::lfo[i].sync) };

    for (size_t i = 0; i < macros.size(); ++i)
        macros[i] = bind (p, ids::macro[i]);

    // ENV 2 to 4; the amplitude envelope is bound above.
    for (size_t i = 0; i < modEnvelopes.size(); ++i)
        modEnvelopes[i] = bindEnvelope (p, ids::env[i + 1]);
}

// Shape is truncated and clamped to the oscillator shape list. The other choice values are only
// truncated. useWavetable is set on every refresh, whatever the parameters hold.
void SharedStateRefresher::refreshOscillator (OscillatorParams& osc, const OscillatorParameters& p)
{
    raw::readTruncatedClamped (p.shape, osc.shape, 0, choicelists::lastIndex (choicelists::oscillatorShapes));
    raw::read (p.level, osc.level);
    raw::readTruncated (p.octave, osc.octave);
    raw::readTruncated (p.tune, osc.tune);
    raw::read (p.fineTune, osc.fineTune);
    osc.useWavetable = true;
    raw::readTruncated (p.wavetable, osc.wavetableIndex);
    raw::read (p.wtPos, osc.wavetablePosition);
    raw::readTruncated (p.warpMode, osc.warpMode);
    raw::read (p.warpAmt, osc.warpAmount);
}

void SharedStateRefresher::refreshEnvelope (EnvelopeSettings& env, const EnvelopeParameters& p)
{
    raw::read (p.attack, env.attack);
    raw::read (p.decay, env.decay);
    raw::read (p.sustain, env.sustain);
    raw::read (p.release, env.release);
}

// A synced division sets the rate from tempo: at 120 BPM and a 4-beat division, (120 / 60) / 4 =
// 0.5 Hz. Either rate is then held to the lforates range, and a non-finite rate becomes 1 Hz.
void SharedStateRefresher::refreshLfo (LfoBlockSettings& lfo, const LfoParameters& p, double tempoBpm)
{
    int32_t sync = 0;
    raw::readTruncated (p.sync, sync);

    if (const auto beats = beatsPerLfoCycle (sync); beats > 0.0)
        lfo.rate = static_cast<float> ((tempoBpm / 60.0) / beats);
    else
        raw::read (p.rate, lfo.rate);

    lfo.rate = std::isfinite (lfo.rate) ? std::clamp (lfo.rate, lforates::lowest, lforates::highest) : 1.0f;

    raw::readTruncatedClamped (p.shape, lfo.shape, 0, choicelists::lastIndex (choicelists::lfoShapesExtended));

    // The phase wraps into 0..1: 1.25 gives 0.25 and -0.25 gives 0.75. The range test catches an
    // infinite phase, whose wrap is NaN, and a tiny negative phase such as -1e-9, whose wrap
    // rounds to exactly 1.0f; both give 0.
    if (float phase = 0.0f; raw::read (p.phase, phase))
    {
        const float offset = phase - std::floor (phase);
        lfo.phaseOffset = (offset >= 0.0f && offset < 1.0f) ? offset : 0.0f;
    }
}

// Input gain is kept within 0..2, with a negative value reading as 0. Each setting is stored only
// when its parameter read succeeds.
void SharedStateRefresher::refreshCaptureInput (CaptureInputSettings& captureInput) const
{
    if (float gain = 0.0f; raw::read (captureInputGain, gain))
        captureInput.inputGain.store (gain < 0.0f ? 0.0f : std::min (gain, 2.0f), std::memory_order_relaxed);

    if (float gateDb = 0.0f; raw::read (captureNoiseGate, gateDb))
    {
        gateDb = std::clamp (gateDb, -80.0f, -20.0f);
        captureInput.gateDb.store (gateDb, std::memory_order_relaxed);
        // The gate is kept in decibels and as a linear factor: -40 dB gives 10^(-40/20) = 0.01.
        captureInput.gateFactor.store (gateDb > -120.0f ? std::pow (10.0f, gateDb / 20.0f) : 0.0f, std::memory_order_relaxed);
    }
}

// Fills the voice state, modulation settings and capture input from the bound parameters in one
// pass, with tempoBpm used for synced LFOs. The FM amount belongs to oscillator A only.
void SharedStateRefresher::refresh (VoiceSharedState& state,
                                    ModulationBlockSettings& modulation,
                                    CaptureInputSettings& captureInput,
                                    double tempoBpm) const
{
    refreshOscillator (state.oscA, oscA);
    raw::read (oscAFmAmt, state.oscAFmAmount);
    refreshOscillator (state.oscB, oscB);
    refreshOscillator (state.oscC, oscC);

    // The sub oscillator offers Sine and Square; the voice plays them as WaveShape 0 and 2.
    if (int32_t subChoice = 0; raw::readTruncated (subOscShape, subChoice))
        state.subShape = subChoice == 1 ? 2 : 0;
    raw::read (subOscLevel, state.subLevel);
    raw::read (noiseLevel, state.noiseLevel);

    raw::readSwitch (captureEnabled, state.captureEnabled);
    raw::read (captureLevel, state.captureLevel);
    // A mode of 1 selects granular playback; any other value clears it.
    if (int32_t mode = 0; raw::readTruncated (captureMode, mode))
        state.captureGranular = mode == 1;

    refreshCaptureInput (captureInput);

    raw::read (ampEnvelope.attack, state.ampAttack);
    raw::read (ampEnvelope.decay, state.ampDecay);
    raw::read (ampEnvelope.sustain, state.ampSustain);
    raw::read (ampEnvelope.release, state.ampRelease);

    // Filter 1 is always in the signal path; its cutoff, resonance and mode are also kept as
    // separate fields for the voice's modulation of filter 1.
    raw::read (filter1.cutoff, state.filterCutoff);
    raw::read (filter1.resonance, state.filterResonance);
    raw::readTruncatedClamped (filter1.mode, state.filterMode, 0, choicelists::lastIndex (choicelists::filterModes));
    state.filter1.enabled = true;
    state.filter1.mode = state.filterMode;
    state.filter1.cutoff = state.filterCutoff;
    state.filter1.resonance = state.filterResonance;
    // The slope choice becomes 0 or 1: any positive choice gives 1.
    if (int32_t slope = 0; raw::readTruncated (filter1.slope, slope))
        state.filter1.slope = slope > 0 ? 1 : 0;
    raw::read (filter1.drive, state.filter1.drive);
    raw::read (filter1.mix, state.filter1.mix);
    raw::read (filter1.keyTrack, state.filter1.keyTrack);

    // Filter 2 has its own switch, and its values are read into the record even while it is off.
    raw::readSwitch (filter2Enabled, state.filter2.enabled);
    raw::read (filter2.cutoff, state.filter2.cutoff);
    raw::read (filter2.resonance, state.filter2.resonance);
    raw::readTruncatedClamped (filter2.mode, state.filter2.mode, 0, choicelists::lastIndex (choicelists::filterModes));
    if (int32_t slope = 0; raw::readTruncated (filter2.slope, slope))
        state.filter2.slope = slope > 0 ? 1 : 0;
    raw::read (filter2.drive, state.filter2.drive);
    raw::read (filter2.mix, state.filter2.mix);
    raw::read (filter2.keyTrack, state.filter2.keyTrack);

    // Filter routing is reduced to 0 or 1 in the same way as the slopes.
    if (int32_t routing = 0; raw::readTruncated (filterRouting, routing))
        state.filterRouting = routing > 0 ? 1 : 0;

    for (size_t i = 0; i < fixedDepths.size(); ++i)
        raw::read (fixedDepths[i], state.fixedDepths[i]);

    // The tempo is stored before the LFOs are refreshed from it, so the block's tempo and its
    // synced rates come from the same value.
    modulation.tempoBpm = tempoBpm;
    for (size_t i = 0; i < lfos.size(); ++i)
        refreshLfo (modulation.lfos[i], lfos[i], tempoBpm);

    // Macros are held to 0..1; a macro whose read fails is left unchanged.
    for (size_t i = 0; i < macros.size(); ++i)
        if (float value = 0.0f; raw::read (macros[i], value))
            modulation.macros[i] = std::clamp (value, 0.0f, 1.0f);

    // The three modulation envelopes map to env2, env3 and env4 in order, matching the binding
    // loop that skips env[0].
    refreshEnvelope (state.env2, modEnvelopes[0]);
    refreshEnvelope (state.env3, modEnvelopes[1]);
    refreshEnvelope (state.env4, modEnvelopes[2]);

    // The unison count and bend range are truncated to whole numbers but not clamped here.
    raw::readTruncated (unisonCount, state.unisonCount);
    raw::read (unisonDetune, state.unisonDetune);
    raw::read (unisonWidth, state.unisonWidth);
    raw::read (voicePortamento, state.portamento);
    raw::readSwitch (voiceLegato, state.legato);
    raw::readTruncated (bendRange, state.bendRange);
}

} // namespace halvo
