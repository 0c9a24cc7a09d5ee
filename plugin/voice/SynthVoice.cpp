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
    constexpr float bendRangeSemitones = 2.0f;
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
        matrix.setSource ((ModulationSourceId) lfoSourceSlot (n), shared.lfos[(size_t) n - 1]);

    for (int n = 1; n <= numMacros; ++n)
        matrix.setSource ((ModulationSourceId) macroSourceSlot (n), shared.macros[(size_t) n - 1]);
}

void SynthVoice::wireModulationMatrix() noexcept
{
    using Id = ModulationSourceId;
    using Dest = ModulationDestination;

    wireSharedSources();
    matrix.setSource (Id::ENV1, &ampEnvelopeSource);
    matrix.setSource (Id::VEL, &velocitySource);
    matrix.setSource (Id::BEND, &bendSource);
    matrix.setSource (Id::CAPAMP, &captureAmplitude);
    matrix.setSource (Id::ENV2, &modEnvelopeSources[0]);
    matrix.setSource (Id::ENV3, &modEnvelopeSources[1]);
    matrix.setSource (Id::ENV4, &modEnvelopeSources[2]);
    matrix.setSource (Id::NOTE, &noteSource);

    if (matrix.getNumRoutes() > 0)
        return;

    // In the order of the fixed-depth parameters, which set their depths every block.
    const std::pair<Id, Dest> fixedRoutes[numFixedRoutes] = {
        { Id::LFO1, Dest::F1_CUTOFF },  { Id::LFO1, Dest::OSCA_PITCH }, { Id::LFO2, Dest::OSCB_PITCH },
        { Id::VEL, Dest::F1_CUTOFF },   { Id::LFO1, Dest::OSCA_WTPOS }, { Id::LFO2, Dest::OSCB_WTPOS },
        { Id::ENV2, Dest::OSCA_WTPOS }, { Id::ENV2, Dest::F1_CUTOFF },  { Id::LFO2, Dest::F1_CUTOFF },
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
    ampEnvelopeSource.prepare (newRate);
    for (auto& source : modEnvelopeSources)
        source.prepare (newRate);

    wireModulationMatrix();
}

void SynthVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound*, int currentPitchWheelPosition)
{
    velocityGain = std::clamp (velocity, 0.0f, 1.0f);
    takeNote (midiNoteNumber);

    setBend (currentPitchWheelPosition);

    velocitySource.setValue (velocity);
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

    ampEnvelope.setParameters (shared.ampAttack, shared.ampDecay, shared.ampSustain, shared.ampRelease);
    ampEnvelope.noteOn();

    const std::array<const EnvelopeSettings*, 3> modSettings { &shared.env2, &shared.env3, &shared.env4 };
    for (size_t i = 0; i < modEnvelopes.size(); ++i)
    {
        modEnvelopes[i].setParameters (modSettings[i]->attack, modSettings[i]->decay, modSettings[i]->sustain, modSettings[i]->release);
        modEnvelopes[i].noteOn();
    }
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
    if (! glideInitialised || shared.portamento <= minimumPortamento)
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
    const float bend = (float) (pitchWheelPosition - 8192) / 8192.0f;
    bendSemitones = bendRangeSemitones * bend;
    bendSource.setValue (bend);
}

void SynthVoice::pitchWheelMoved (int newPitchWheelValue)
{
    setBend (newPitchWheelValue);
    updateOscillatorFrequencies();
}

void SynthVoice::controllerMoved (int, int) {}

//==============================================================================
void SynthVoice::updateOscillatorFrequencies() noexcept
{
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

UnisonEngine::Settings SynthVoice::oscillatorSettings (const OscillatorParams& params) const noexcept
{
    UnisonEngine::Settings settings;

    if (params.useWavetable && shared.wavetableLibrary != nullptr)
    {
        settings.morphTable = &shared.wavetableLibrary->get (params.wavetableIndex);
        settings.position = params.wavetablePosition;
    }

    settings.shapeTable = &shared.wavetableBank->forShapeIndex (params.shape);
    settings.unisonCount = shared.unisonCount;
    settings.detuneCents = shared.unisonDetune;
    settings.width = shared.unisonWidth;
    settings.warpMode = params.warpMode;
    settings.warpAmount = params.warpAmount;
    return settings;
}

void SynthVoice::refreshOscillatorSettings() noexcept
{
    if (shared.wavetableBank == nullptr)
        return;

    oscA.configure (oscillatorSettings (shared.oscA));
    oscB.configure (oscillatorSettings (shared.oscB));
    oscC.configure (oscillatorSettings (shared.oscC));
    sub.table = &shared.wavetableBank->forShapeIndex (shared.subShape);
}

//==============================================================================
void SynthVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (ampEnvelope.isIdle())
        return;

    refreshOscillatorSettings();
    advanceGlide (numSamples);
    adoptCapture();
    advanceModulationEnvelopes (numSamples);
    pickUpRoutes();
    evaluateModulation();
    applyModulation();
    updateOscillatorFrequencies();
    applyWavetablePositions();
    ampEnvelope.setParameters (shared.ampAttack, shared.ampDecay, shared.ampSustain, shared.ampRelease);
    updateFilters();

    renderSamples (outputBuffer, startSample, numSamples);
}

void SynthVoice::advanceGlide (int numSamples) noexcept
{
    // One exponential step per block towards the target note.
    const double sampleRate = getSampleRate();
    float amount = 1.0f;

    if (shared.portamento > minimumPortamento && sampleRate > 0.0)
        amount = std::clamp ((float) (1.0 - std::exp (-((double) numSamples / sampleRate) / (double) shared.portamento)), 0.0f, 1.0f);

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
    const std::array<const EnvelopeSettings*, 3> modSettings { &shared.env2, &shared.env3, &shared.env4 };

    for (size_t i = 0; i < modEnvelopes.size(); ++i)
    {
        modEnvelopes[i].setParameters (modSettings[i]->attack, modSettings[i]->decay, modSettings[i]->sustain, modSettings[i]->release);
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

    // The user's routes follow the fixed ones; the matrix keeps the first 23 that fit.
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

void SynthVoice::applyModulation() noexcept
{
    const auto d = [this] (ModulationDestination destination) { return matrix.getSum (destination); };
    using Dest = ModulationDestination;

    pitchOffsetA = 12.0f * d (Dest::OSCA_PITCH);
    pitchOffsetB = 12.0f * d (Dest::OSCB_PITCH);
    pitchOffsetC = 12.0f * d (Dest::OSCC_PITCH);

    filter1Settings = shared.filter1;
    filter1Settings.cutoff = shared.filter1.cutoff * std::exp2 (5.0f * d (Dest::F1_CUTOFF));
    filter1Settings.resonance = std::clamp (shared.filter1.resonance + d (Dest::F1_RES), 0.0f, 1.0f);
    filter1Settings.drive = std::clamp (shared.filter1.drive + d (Dest::F1_DRIVE), 0.0f, 1.0f);

    filter2Settings = shared.filter2;
    filter2Settings.cutoff = shared.filter2.cutoff * std::exp2 (5.0f * d (Dest::F2_CUTOFF));
    filter2Settings.resonance = std::clamp (shared.filter2.resonance + d (Dest::F2_RES), 0.0f, 1.0f);
    filter2Settings.drive = std::clamp (shared.filter2.drive + d (Dest::F2_DRIVE), 0.0f, 1.0f);

    oscALevel.setTargetValue (modulatedLevel (shared.oscA.level, d (Dest::OSCA_LEVEL)));
    oscBLevel.setTargetValue (modulatedLevel (shared.oscB.level, d (Dest::OSCB_LEVEL)));
    oscCLevel.setTargetValue (modulatedLevel (shared.oscC.level, d (Dest::OSCC_LEVEL)));
    subLevel.setTargetValue (modulatedLevel (shared.subLevel, d (Dest::SUB_LEVEL)));
    noiseLevel.setTargetValue (modulatedLevel (shared.noiseLevel, d (Dest::NOISE_LEVEL)));
    captureLevel.setTargetValue (shared.captureEnabled ? shared.captureLevel : 0.0f);

    positionOffsetA = d (Dest::OSCA_WTPOS);
    positionOffsetB = d (Dest::OSCB_WTPOS);
    positionOffsetC = d (Dest::OSCC_WTPOS);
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
    const float fmDepth = 2.0f * shared.oscAFmAmount;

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
        const bool modulated = renderA && fmDepth != 0.0f;
        if (modulated)
            for (int i = 0; i < length; ++i)
                fm[(size_t) i] = (bLeft[(size_t) i] + bRight[(size_t) i]) * 0.5f * fmDepth;
        renderOscillator (oscA, renderA, modulated ? fm.data() : nullptr, aLeft.data(), aRight.data(), length);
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
