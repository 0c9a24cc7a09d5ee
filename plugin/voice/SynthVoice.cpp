#include "voice/SynthVoice.h"

#include "capture/CaptureEngine.h"
#include "modulation/LFO.h"
#include "voice/SynthSound.h"
#include "voice/UnisonKernel.h"
#include "wavetable/WavetableBank.h"
#include "wavetable/WavetableLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace halvo
{

namespace
{
    constexpr double levelRampSeconds = 0.02;
    constexpr float maxModulatedLevel = 1.5f;
    constexpr float minimumPortamento = 1.0e-4f;

    double noteToFrequency (double note) noexcept
    {
        return 440.0 * std::exp2 ((note - 69.0) / 12.0);
    }

    float modulatedLevel (float level, float modulation) noexcept
    {
        return std::clamp (level + modulation, 0.0f, maxModulatedLevel);
    }
} // namespace

SynthVoice::SynthVoice (const VoiceSharedState& sharedState)
    : shared (sharedState)
{
    // A sample rate of 0 means the voice was never prepared; 44100 keeps it playable.
    setCurrentPlaybackSampleRate (44100.0);
    wireModulationMatrix();
}

//==============================================================================
void SynthVoice::wireSharedSources() noexcept
{
    for (int n = 1; n <= numLfos; ++n)
        matrix.setSource (modsource::lfo (n), shared.lfos[(size_t) n - 1]);

    for (int n = 1; n <= numMacros; ++n)
        matrix.setSource (modsource::macro (n), shared.macros[(size_t) n - 1]);

    for (int k = 0; k < numControllerSources; ++k)
        matrix.setSource (modsource::controller (k), shared.controllers[(size_t) k]);
}

void SynthVoice::wireModulationMatrix() noexcept
{
    wireSharedSources();
    matrix.setSource (modsource::envelope (1), &ampEnvelopeSource);
    for (int n = 2; n <= numEnvelopes; ++n)
        matrix.setSource (modsource::envelope (n), &modEnvelopeSources[(size_t) n - 2]);
    matrix.setSource (modsource::velocity, &velocitySource);
    matrix.setSource (modsource::bend, &bendSource);
    matrix.setSource (modsource::captureAmplitude, &captureAmplitude);
    matrix.setSource (modsource::note, &noteSource);
    matrix.setSource (modsource::pressure, &pressureSource);

    if (matrix.getNumRoutes() > 0)
        return;

    using moddest::OscField;
    const auto cutoff1 = moddest::filter (0, moddest::FilterField::cutoff);
    const auto lfo1 = modsource::lfo (1), lfo2 = modsource::lfo (2), env2 = modsource::envelope (2);

    // In the order of the fixed-depth parameters, which set their depths every block.
    const std::pair<ModulationSourceId, ModulationDestination> fixedRoutes[numFixedRoutes] = {
        { lfo1, cutoff1 },
        { lfo1, moddest::osc (0, OscField::pitch) },
        { lfo2, moddest::osc (1, OscField::pitch) },
        { modsource::velocity, cutoff1 },
        { lfo1, moddest::osc (0, OscField::tablePosition) },
        { lfo2, moddest::osc (1, OscField::tablePosition) },
        { env2, moddest::osc (0, OscField::tablePosition) },
        { env2, cutoff1 },
        { lfo2, cutoff1 },
    };

    for (const auto& [source, destination] : fixedRoutes)
        matrix.addRoute (source, destination, 0.0f, true);
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

const UnisonEngine& SynthVoice::getOscillator (int index) const noexcept
{
    return index == 0 ? oscA : (index == 1 ? oscB : oscC);
}

//==============================================================================
void SynthVoice::setCurrentPlaybackSampleRate (double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);
    if (newRate <= 0.0)
        return;

    oscA.prepare (newRate);
    oscB.prepare (newRate);
    oscC.prepare (newRate);
    sub.sampleRate = newRate;
    sub.phase = 0.0f;
    capture.prepare (newRate);

    for (auto* ramp : { &oscALevel, &oscBLevel, &oscCLevel, &subLevel, &noiseLevel, &captureLevel })
    {
        ramp->reset (newRate, levelRampSeconds);
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    }

    filters.prepare (newRate);
    dcBlocker.prepare (newRate);

    ampEnvelope.setSampleRate (newRate);
    for (auto& envelope : modEnvelopes)
        envelope.setSampleRate (newRate);

    captureAmplitude.prepare (newRate);
    pressureSource.prepare (newRate);
    ampEnvelopeSource.prepare (newRate);
    for (auto& source : modEnvelopeSources)
        source.prepare (newRate);

    wireModulationMatrix();
}

void SynthVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition)
{
    // A new note starts from the knobs as they are; its routes move them from its first block.
    takeUnmodulatedSettings();
    velocityGain = std::clamp (velocity, 0.0f, 1.0f);
    takeNote (midiNoteNumber);

    setBend (currentPitchWheelPosition);

    velocitySource.setValue (velocity);
    pressureSource.reset();
    notePressureHeard = false;
    noteSource.setValue ((float) midiNoteNumber / 127.0f);
    wireSharedSources();

    refreshOscillatorSettings();
    oscA.startNote();
    oscB.startNote();
    oscC.startNote();
    sub.phase = 0.0f;
    capture.startNote (shared.captureEngine);
    jumpLevelRamps();
    captureAmplitude.reset();
    pitchOffsetA = pitchOffsetB = pitchOffsetC = 0.0f;
    positionOffsetA = positionOffsetB = positionOffsetC = 0.0f;

    updateOscillatorFrequencies();

    // A new note starts from silence at exactly the set cutoff.
    filter1Settings = shared.filter1;
    filter2Settings = shared.filter2;
    keyFrequency = FilterSection::keyFrequency (playedNote, bendSemitones);
    filters.update (filter1Settings, filter2Settings, shared.filterRouting, keyFrequency);
    filters.startNote();
    // The offset blocker runs on from the voice's last note: the same sound brings the same
    // offset, which it has already learnt to take away.

    const auto& amp = modulated.envelopes[0];
    ampEnvelope.setParameters (amp.attack, amp.decay, amp.sustain, amp.release);
    ampEnvelope.noteOn();

    for (size_t i = 0; i < modEnvelopes.size(); ++i)
    {
        const auto& settings = modulated.envelopes[i + 1];
        modEnvelopes[i].setParameters (settings.attack, settings.decay, settings.sustain, settings.release);
        modEnvelopes[i].noteOn();
    }
}

void SynthVoice::takeUnmodulatedSettings() noexcept
{
    const auto oscillators = oscillatorParams();
    for (size_t i = 0; i < oscillators.size(); ++i)
        modulated.warpAmount[i] = oscillators[i]->warpAmount;

    modulated.fmAmount = shared.oscAFmAmount;
    modulated.captureLevel = shared.captureLevel;
    modulated.unisonDetune = shared.unisonDetune;
    modulated.unisonWidth = shared.unisonWidth;
    modulated.portamento = shared.portamento;
    modulated.envelopes = envelopeSettings();
}

std::array<const OscillatorParams*, numOscillators> SynthVoice::oscillatorParams() const noexcept
{
    return { &shared.oscA, &shared.oscB, &shared.oscC };
}

std::array<EnvelopeSettings, numEnvelopes> SynthVoice::envelopeSettings() const noexcept
{
    return { EnvelopeSettings { shared.ampAttack, shared.ampDecay, shared.ampSustain, shared.ampRelease },
             shared.env2, shared.env3, shared.env4 };
}

void SynthVoice::moveToNote (int midiNoteNumber) noexcept
{
    // The pitch moves (gliding as a new note would); envelopes, filters and oscillator phases
    // run on, so nothing is struck again.
    takeNote (midiNoteNumber);
    noteSource.setValue ((float) midiNoteNumber / 127.0f);
    updateOscillatorFrequencies();
}

void SynthVoice::takeNote (int midiNoteNumber) noexcept
{
    playedNote = (float) midiNoteNumber;
    glideTargetNote = playedNote;

    // The first note a voice plays has nothing to glide from.
    if (! glideInitialised || modulated.portamento <= minimumPortamento)
    {
        glideCurrentNote = playedNote;
        glideInitialised = true;
    }
}

void SynthVoice::jumpLevelRamps() noexcept
{
    oscALevel.setCurrentAndTargetValue (shared.oscA.level);
    oscBLevel.setCurrentAndTargetValue (shared.oscB.level);
    oscCLevel.setCurrentAndTargetValue (shared.oscC.level);
    subLevel.setCurrentAndTargetValue (shared.subLevel);
    noiseLevel.setCurrentAndTargetValue (shared.noiseLevel);
    captureLevel.setCurrentAndTargetValue (shared.captureEnabled ? shared.captureLevel : 0.0f);
}

void SynthVoice::stopNote (float, bool allowTailOff)
{
    if (allowTailOff)
    {
        ampEnvelope.noteOff();
        for (auto& envelope : modEnvelopes)
            envelope.noteOff();
        return;
    }

    // A stolen or cut voice stops at once and must not render again until its next note.
    ampEnvelope.reset();
    for (auto& envelope : modEnvelopes)
        envelope.reset();
    clearCurrentNote();
}

void SynthVoice::setBend (int pitchWheelPosition) noexcept
{
    bendPosition = std::clamp ((float) (pitchWheelPosition - 8192) / 8192.0f, -1.0f, 1.0f);
    bendSemitones = (float) shared.bendRange * bendPosition;
    bendSource.setValue (bendPosition);
}

void SynthVoice::pitchWheelMoved (int newPitchWheelValue)
{
    setBend (newPitchWheelValue);
    updateOscillatorFrequencies();
}

// The controllers that modulate are read for the whole instrument (GlobalModulation).
void SynthVoice::controllerMoved (int, int) {}

void SynthVoice::aftertouchChanged (int newAftertouchValue)
{
    pressureSource.glideToMidiValue (newAftertouchValue);
    notePressureHeard = true;
}

void SynthVoice::channelPressureChanged (int newChannelPressureValue)
{
    // A note's own aftertouch, once it has some, outweighs the channel's.
    if (! notePressureHeard)
        pressureSource.glideToMidiValue (newChannelPressureValue);
}


//==============================================================================
void SynthVoice::updateOscillatorFrequencies() noexcept
{
    // The bend range may have changed since the wheel last moved.
    bendSemitones = (float) shared.bendRange * bendPosition;
    const float basePitch = glideCurrentNote + bendSemitones;

    const auto oscillatorPitch = [basePitch] (const OscillatorParams& params, float offset)
    {
        return params.fineTune / 100.0f + (float) params.tune + 12.0f * (float) params.octave + offset + basePitch;
    };

    oscA.setFrequency (noteToFrequency (oscillatorPitch (shared.oscA, pitchOffsetA)));
    oscB.setFrequency (noteToFrequency (oscillatorPitch (shared.oscB, pitchOffsetB)));
    oscC.setFrequency (noteToFrequency (oscillatorPitch (shared.oscC, pitchOffsetC)));

    // The sub follows the played note an octave down, whatever the oscillators' tuning.
    sub.setFrequency (0.5 * noteToFrequency (basePitch));

    // The captured source plays in tune with the keyboard: the single cycle runs at the key's
    // frequency, and the grains are transposed by how far the key lies from the sound's
    // detected root. (Scaling the root by the key's distance from middle C instead would put
    // every capture out of tune by its root's distance from C.)
    if (const auto* engine = shared.captureEngine)
    {
        const double playedFrequency = noteToFrequency (basePitch);
        const double root = std::max (1.0, (double) engine->getRootFrequency());
        capture.setPitch (playedFrequency, (float) (playedFrequency / root));
    }
}

UnisonEngine::Settings SynthVoice::oscillatorSettings (const OscillatorParams& params, int index) const noexcept
{
    UnisonEngine::Settings settings;

    if (params.useWavetable && shared.wavetableLibrary != nullptr)
    {
        settings.morphTable = &shared.wavetableLibrary->get (params.wavetableIndex);
        settings.position = params.wavetablePosition;
    }

    settings.shapeTable = &shared.wavetableBank->forShapeIndex (params.shape);
    settings.unisonCount = shared.unisonCount;
    settings.detuneCents = modulated.unisonDetune;
    settings.width = modulated.unisonWidth;
    settings.warpMode = params.warpMode;
    settings.warpAmount = modulated.warpAmount[(size_t) index];
    return settings;
}

void SynthVoice::refreshOscillatorSettings() noexcept
{
    if (shared.wavetableBank == nullptr)
        return;

    oscA.configure (oscillatorSettings (shared.oscA, 0));
    oscB.configure (oscillatorSettings (shared.oscB, 1));
    oscC.configure (oscillatorSettings (shared.oscC, 2));
    sub.table = &shared.wavetableBank->forShapeIndex (shared.subShape);
}

//==============================================================================
void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (ampEnvelope.isIdle())
        return;

    // The glide and the envelopes step with the values the routes gave them last block; the
    // sources are read after the envelopes have moved on.
    advanceGlide (numSamples);
    adoptCapture();
    advanceModulationEnvelopes (numSamples);
    pressureSource.processBlock (numSamples);
    pickUpRoutes();
    evaluateModulation();
    applyModulation();
    refreshOscillatorSettings();
    updateOscillatorFrequencies();
    applyWavetablePositions();
    const auto& amp = modulated.envelopes[0];
    ampEnvelope.setParameters (amp.attack, amp.decay, amp.sustain, amp.release);
    updateFilters();

    renderSamples (outputBuffer, startSample, numSamples);
}

void SynthVoice::advanceGlide (int numSamples) noexcept
{
    // One exponential step per block towards the target note.
    const double sampleRate = getSampleRate();
    float amount = 1.0f;

    if (modulated.portamento > minimumPortamento && sampleRate > 0.0)
        amount = std::clamp ((float) (1.0 - std::exp (-((double) numSamples / sampleRate) / (double) modulated.portamento)), 0.0f, 1.0f);

    glideCurrentNote += (glideTargetNote - glideCurrentNote) * amount;
    if (std::abs (glideTargetNote - glideCurrentNote) < 0.001f)
        glideCurrentNote = glideTargetNote;
}

void SynthVoice::adoptCapture() noexcept
{
    if (capture.adopt (shared.captureEngine))
        updateOscillatorFrequencies();
}

void SynthVoice::advanceModulationEnvelopes (int numSamples) noexcept
{
    for (size_t i = 0; i < modEnvelopes.size(); ++i)
    {
        const auto& settings = modulated.envelopes[i + 1];
        modEnvelopes[i].setParameters (settings.attack, settings.decay, settings.sustain, settings.release);
        if (numSamples > 0)
            modEnvelopes[i].advance (numSamples);
    }
}

void SynthVoice::pickUpRoutes() noexcept
{
    for (int i = 0; i < numFixedRoutes && i < matrix.getNumRoutes(); ++i)
        matrix.setDepth (i, shared.fixedDepths[(size_t) i]);

    const auto* snapshot = shared.routeSnapshot;
    if (snapshot == nullptr || snapshot->version == appliedRouteVersion)
        return;

    // The user's routes follow the fixed ones; the matrix has room for all of them.
    matrix.truncateRoutes (numFixedRoutes);
    for (int i = 0; i < snapshot->count && i < RouteSnapshot::maxRoutes; ++i)
    {
        const auto& route = snapshot->routes[(size_t) i];
        matrix.addRoute (route.source, route.destination, route.depth, route.enabled);
    }

    appliedRouteVersion = snapshot->version;
}

void SynthVoice::evaluateModulation() noexcept
{
    matrix.evaluate();
}

float SynthVoice::travelled (ModulationDestination destination, float base) const noexcept
{
    return ranges != nullptr ? ranges->apply (destination, base, matrix.getSum (destination)) : base;
}

void SynthVoice::applyModulation() noexcept
{
    using namespace moddest;
    const auto d = [this] (ModulationDestination destination) { return matrix.getSum (destination); };

    pitchOffsetA = 12.0f * d (osc (0, OscField::pitch));
    pitchOffsetB = 12.0f * d (osc (1, OscField::pitch));
    pitchOffsetC = 12.0f * d (osc (2, OscField::pitch));

    const std::array<const SingleFilterParams*, numFilters> filterBases { &shared.filter1, &shared.filter2 };
    const std::array<SingleFilterParams*, numFilters> filterSettings { &filter1Settings, &filter2Settings };
    for (int i = 0; i < numFilters; ++i)
    {
        const auto& base = *filterBases[(size_t) i];
        auto& settings = *filterSettings[(size_t) i];
        settings = base;
        settings.cutoff = base.cutoff * std::exp2 (5.0f * d (filter (i, FilterField::cutoff)));
        settings.resonance = std::clamp (base.resonance + d (filter (i, FilterField::resonance)), 0.0f, 1.0f);
        settings.drive = std::clamp (base.drive + d (filter (i, FilterField::drive)), 0.0f, 1.0f);
        settings.mix = travelled (filter (i, FilterField::mix), base.mix);
        settings.keyTrack = travelled (filter (i, FilterField::keyTrack), base.keyTrack);
    }

    const auto oscillators = oscillatorParams();
    const std::array<LevelRamp*, numOscillators> levels { &oscALevel, &oscBLevel, &oscCLevel };
    const std::array<float*, numOscillators> positionOffsets { &positionOffsetA, &positionOffsetB, &positionOffsetC };
    for (int i = 0; i < numOscillators; ++i)
    {
        const auto& params = *oscillators[(size_t) i];
        levels[(size_t) i]->setTargetValue (modulatedLevel (params.level, d (osc (i, OscField::level))));
        *positionOffsets[(size_t) i] = d (osc (i, OscField::tablePosition));
        modulated.warpAmount[(size_t) i] = travelled (osc (i, OscField::warp), params.warpAmount);
    }

    subLevel.setTargetValue (modulatedLevel (shared.subLevel, d (voiceSingle (VoiceSingle::subLevel))));
    noiseLevel.setTargetValue (modulatedLevel (shared.noiseLevel, d (voiceSingle (VoiceSingle::noiseLevel))));
    modulated.captureLevel = travelled (voiceSingle (VoiceSingle::captureLevel), shared.captureLevel);
    captureLevel.setTargetValue (shared.captureEnabled ? modulated.captureLevel : 0.0f);

    modulated.fmAmount = travelled (voiceSingle (VoiceSingle::fmAmount), shared.oscAFmAmount);
    modulated.unisonDetune = travelled (voiceSingle (VoiceSingle::unisonDetune), shared.unisonDetune);
    modulated.unisonWidth = travelled (voiceSingle (VoiceSingle::unisonWidth), shared.unisonWidth);
    modulated.portamento = travelled (voiceSingle (VoiceSingle::portamento), shared.portamento);

    const auto envelopeBases = envelopeSettings();
    for (int i = 0; i < numEnvelopes; ++i)
    {
        const auto& base = envelopeBases[(size_t) i];
        auto& settings = modulated.envelopes[(size_t) i];
        settings.attack = travelled (envelope (i, EnvelopeField::attack), base.attack);
        settings.decay = travelled (envelope (i, EnvelopeField::decay), base.decay);
        settings.sustain = travelled (envelope (i, EnvelopeField::sustain), base.sustain);
        settings.release = travelled (envelope (i, EnvelopeField::release), base.release);
    }
}

void SynthVoice::applyWavetablePositions() noexcept
{
    if (oscA.isTableMode())
        oscA.setPosition (shared.oscA.wavetablePosition + positionOffsetA);
    if (oscB.isTableMode())
        oscB.setPosition (shared.oscB.wavetablePosition + positionOffsetB);
    if (oscC.isTableMode())
        oscC.setPosition (shared.oscC.wavetablePosition + positionOffsetC);
}

void SynthVoice::updateFilters() noexcept
{
    // Key tracking follows the played key and the bend, not the glide.
    keyFrequency = FilterSection::keyFrequency (playedNote, bendSemitones);
    filters.update (filter1Settings, filter2Settings, shared.filterRouting, keyFrequency);
}

//==============================================================================
bool SynthVoice::isAudible (const LevelRamp& level) noexcept
{
    return level.isSmoothing() || level.getTargetValue() != 0.0f;
}

void SynthVoice::fillLevels (LevelRamp& ramp, float* levels, int numSamples) noexcept
{
    // A ramp that stands still gives its target at every sample, without stepping.
    if (! ramp.isSmoothing())
    {
        std::fill (levels, levels + numSamples, ramp.getTargetValue());
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        levels[i] = ramp.getNextValue();
}

int SynthVoice::stepAmpEnvelope (float* gains, int numSamples) noexcept
{
    int heard = 0;
    while (heard < numSamples)
    {
        gains[heard++] = ampEnvelope.step() * velocityGain;
        if (ampEnvelope.isIdle())
            break;
    }
    return heard;
}

void SynthVoice::mixMonoSources (float* mono, bool withNoise, const float* subSamples, int numSamples) noexcept
{
    std::array<float, chunkLength> level;
    jassert (numSamples <= chunkLength);
    std::fill (mono, mono + numSamples, 0.0f);

    if (withNoise)
    {
        fillLevels (noiseLevel, level.data(), numSamples);
        for (int i = 0; i < numSamples; ++i)
            mono[i] += (2.0f * noise.nextFloat() - 1.0f) * level[(size_t) i];
    }

    if (subSamples != nullptr)
    {
        fillLevels (subLevel, level.data(), numSamples);
        for (int i = 0; i < numSamples; ++i)
            mono[i] += subSamples[i] * level[(size_t) i];
    }

    // The capture and its amplitude follower move on whether the capture is heard or not.
    const bool granular = shared.captureGranular;
    if (! isAudible (captureLevel))
    {
        capture.skip (granular, numSamples);
        captureAmplitude.followSilence (numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float captureSample = granular ? capture.nextGrainSample() : capture.nextCycleSample();
        const float heardCapture = captureSample * captureLevel.getNextValue();
        captureAmplitude.follow (std::abs (heardCapture));
        mono[i] += heardCapture;
    }
}

void SynthVoice::renderSamples (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) noexcept
{
    const int numChannels = outputBuffer.getNumChannels();
    float* left = numChannels > 0 ? outputBuffer.getWritePointer (0) : nullptr;
    float* right = numChannels > 1 ? outputBuffer.getWritePointer (1) : nullptr;
    const float fmDepth = 2.0f * modulated.fmAmount;

    // A source at level 0 for the whole block is not heard, so it is not rendered; its phases
    // still move on so that it comes back exactly where it would have been. B is also heard
    // through its modulation of A.
    const bool renderA = isAudible (oscALevel);
    const bool renderB = isAudible (oscBLevel) || (renderA && fmDepth != 0.0f);
    const bool renderC = isAudible (oscCLevel);
    const bool renderSub = isAudible (subLevel);
    const bool renderNoise = isAudible (noiseLevel);

    // Only a warped cycle has an offset to take out; unwarped oscillators skip the blocker and
    // its per-sample feedback. It picks up where the signal is when a warp comes on.
    const bool warped = oscA.isWarped() || oscB.isWarped() || oscC.isWarped();
    bool blocking = dcBlockerRunning;

    // The voice renders a chunk at a time, one stage after another: the oscillators with their
    // unison copies side by side, the levels and the mix, the blocker, the filters and the
    // amplitude envelope, each stage over the whole chunk.
    using Chunk = std::array<float, chunkLength>;
    Chunk aLeft {}, aRight {}, bLeft {}, bRight {}, cLeft {}, cRight {}, fm {}, subChunk {};
    Chunk levelOfA, levelOfB, levelOfC, mid, side, mono, gains;

    const auto renderOscillator = [] (UnisonEngine& osc, bool heard, const float* phaseOffsets,
                                      float* oscLeftOut, float* oscRightOut, int length) noexcept
    {
        if (heard)
        {
            osc.renderBlock (phaseOffsets, oscLeftOut, oscRightOut, length);
            return;
        }

        osc.advanceSilently (length);
        std::fill (oscLeftOut, oscLeftOut + length, 0.0f);
        std::fill (oscRightOut, oscRightOut + length, 0.0f);
    };

    for (int chunkStart = 0; chunkStart < numSamples; chunkStart += chunkLength)
    {
        const int length = std::min (chunkLength, numSamples - chunkStart);

        renderOscillator (oscB, renderB, nullptr, bLeft.data(), bRight.data(), length);
        // B phase-modulates A with its mono output, before B's own level.
        const bool phaseModulated = renderA && fmDepth != 0.0f;
        if (phaseModulated)
            for (int i = 0; i < length; ++i)
                fm[(size_t) i] = (bLeft[(size_t) i] + bRight[(size_t) i]) * 0.5f * fmDepth;
        renderOscillator (oscA, renderA, phaseModulated ? fm.data() : nullptr, aLeft.data(), aRight.data(), length);
        renderOscillator (oscC, renderC, nullptr, cLeft.data(), cRight.data(), length);
        if (renderSub)
            unisonkernel::renderSingle (sub, subChunk.data(), length);
        else
            sub.advance (length);

        // The envelope first: the samples after it falls idle are not rendered at all.
        const int heard = stepAmpEnvelope (gains.data(), length);

        fillLevels (oscALevel, levelOfA.data(), heard);
        fillLevels (oscBLevel, levelOfB.data(), heard);
        fillLevels (oscCLevel, levelOfC.data(), heard);
        for (int k = 0; k < heard; ++k)
        {
            const auto n = (size_t) k;
            const float oscLeft = aLeft[n] * levelOfA[n] + bLeft[n] * levelOfB[n] + cLeft[n] * levelOfC[n];
            const float oscRight = aRight[n] * levelOfA[n] + bRight[n] * levelOfB[n] + cRight[n] * levelOfC[n];
            mid[n] = (oscLeft + oscRight) * 0.5f;
            side[n] = (oscLeft - oscRight) * 0.5f;
        }

        // The oscillators' steady offset (a warped cycle has one) is taken out before the
        // filter, where the drive would turn it into an uneven clip.
        if (warped)
        {
            if (! blocking && heard > 0)
            {
                dcBlocker.startFrom (mid[0]);
                blocking = true;
            }
            for (int k = 0; k < heard; ++k)
                mid[(size_t) k] = dcBlocker.process (mid[(size_t) k]);
        }

        // The mono sources join the mid: only the mid is filtered, so the unison's stereo
        // spread survives any filter setting.
        mixMonoSources (mono.data(), renderNoise, renderSub ? subChunk.data() : nullptr, heard);
        for (int k = 0; k < heard; ++k)
            mid[(size_t) k] += mono[(size_t) k];

        filters.process (mid.data(), heard);

        float* const leftOut = left != nullptr ? left + startSample + chunkStart : nullptr;
        float* const rightOut = right != nullptr ? right + startSample + chunkStart : nullptr;
        if (leftOut != nullptr)
            for (int k = 0; k < heard; ++k)
                leftOut[k] += gains[(size_t) k] * (mid[(size_t) k] + side[(size_t) k]);
        if (rightOut != nullptr)
            for (int k = 0; k < heard; ++k)
                rightOut[k] += gains[(size_t) k] * (mid[(size_t) k] - side[(size_t) k]);

        if (ampEnvelope.isIdle())
        {
            clearCurrentNote();
            dcBlockerRunning = warped && blocking;
            return;
        }
    }
    dcBlockerRunning = warped && blocking;
}

} // namespace halvo
