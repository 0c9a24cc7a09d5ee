/*
 * Tests how a SynthVoice wires its ModulationMatrix. ModulatedRig points the shared state at ten
 * LFOs, eight macros and a route snapshot, then sets the playback rate, which is when the voice
 * takes its sources. The tests check the nine fixed routes and their order, fixed depths, user
 * routes picked up on a new snapshot version, a full route list, the clamp on modulated level,
 * note-driven sources, capture amplitude and modulation envelopes. Pitch is measured by zero
 * crossings and level by RMS.
 */
#include "modulation/LFO.h"
#include "support/SignalAnalysis.h"
#include "support/VoiceTestRig.h"

#include <gtest/gtest.h>

namespace
{

using namespace halvo;
using test::VoiceTestRig;

constexpr double rate = VoiceTestRig::sampleRate;

/** A voice rig whose shared state also carries LFOs, macros and a route snapshot. */
struct ModulatedRig : VoiceTestRig
{
    ModulatedRig()
    {
        for (size_t i = 0; i < lfos.size(); ++i)
            shared.lfos[i] = &lfos[i];
        for (size_t i = 0; i < macros.size(); ++i)
            shared.macros[i] = &macros[i];
        shared.routeSnapshot = &snapshot;
        // The voice takes its sources when it is prepared, as the processor's voices do.
        synth.setCurrentPlaybackSampleRate (sampleRate);
    }

    // Appends at count and bumps the version. The bump is what makes the voice rebuild its user
    // routes, so in-place edits to a route need it too.
    void addUserRoute (ModulationSourceId source, ModulationDestination destination, float depth, bool enabled = true)
    {
        snapshot.routes[(size_t) snapshot.count++] = { source, destination, depth, enabled };
        ++snapshot.version;
    }

    std::array<LFO, 10> lfos;
    std::array<ValueModulationSource, 8> macros;
    RouteSnapshot snapshot;
};

// Counts zero crossings after the first 2400 samples so the note's onset does not skew the
// frequency.
double sineFrequency (const juce::AudioBuffer<float>& out, int skip = 2400)
{
    return test::frequencyFromZeroCrossings (out.getReadPointer (0) + skip, out.getNumSamples() - skip, rate);
}

TEST (SynthVoiceModulation, TheNineFixedRoutesComeFirstInParameterOrder)
{
    ModulatedRig rig;
    const auto& matrix = rig.voice->getModulationMatrix();
    ASSERT_EQ (matrix.getNumRoutes(), SynthVoice::numFixedRoutes);

    using moddest::OscField;
    const auto cutoff = moddest::filter (0, moddest::FilterField::cutoff);
    const auto lfo1 = modsource::lfo (1), lfo2 = modsource::lfo (2), env2 = modsource::envelope (2);
    const std::pair<ModulationSourceId, ModulationDestination> expected[] = {
        { lfo1, cutoff },
        { lfo1, moddest::osc (0, OscField::pitch) },
        { lfo2, moddest::osc (1, OscField::pitch) },
        { modsource::velocity, cutoff },
        { lfo1, moddest::osc (0, OscField::tablePosition) },
        { lfo2, moddest::osc (1, OscField::tablePosition) },
        { env2, moddest::osc (0, OscField::tablePosition) },
        { env2, cutoff },
        { lfo2, cutoff },
    };
    for (int i = 0; i < SynthVoice::numFixedRoutes; ++i)
    {
        EXPECT_EQ (matrix.getRoute (i).source, expected[i].first) << i;
        EXPECT_EQ (matrix.getRoute (i).destination, expected[i].second) << i;
        EXPECT_TRUE (matrix.getRoute (i).enabled);
    }

    // A new sample rate rewires the sources but keeps the list.
    rig.synth.setCurrentPlaybackSampleRate (44100.0);
    EXPECT_EQ (matrix.getNumRoutes(), SynthVoice::numFixedRoutes);
    // Sources are numbered from 1: lfo(3) resolves to lfos[2] and macro(8) to macros[7], rewired
    // at the new rate.
    EXPECT_EQ (matrix.getSource (modsource::lfo (3)), &rig.lfos[2]);
    EXPECT_EQ (matrix.getSource (modsource::macro (8)), &rig.macros[7]);
}

TEST (SynthVoiceModulation, AFixedDepthBendsOscillatorAByTwelveSemitonesPerUnit)
{
    ModulatedRig rig;
    rig.shared.oscA.shape = 0;
    rig.lfos[0].setShape (LFO::square);
    rig.lfos[0].setRate (0.01f);
    rig.lfos[0].processBlock (1); // +1 for a long while
    // Fixed route 1 is LFO1 to oscillator A pitch, so depth 1 at +1 adds twelve semitones. Note 57
    // at 220 Hz is then heard at 440 Hz.
    rig.shared.fixedDepths[1] = 1.0f; // LFO1 -> OSCA_PITCH: +12 semitones
    rig.noteOn (57);

    EXPECT_NEAR (test::centsBetween (sineFrequency (rig.render (24000)), 440.0), 0.0, 0.5);
}

TEST (SynthVoiceModulation, UserRoutesFollowTheSnapshotVersion)
{
    ModulatedRig rig;
    rig.shared.oscA.shape = 0;
    rig.macros[0].setValue (1.0f);
    rig.noteOn (69);
    rig.render (512);

    rig.addUserRoute (modsource::macro (1), moddest::osc (0, moddest::OscField::pitch), -1.0f / 12.0f);
    rig.render (512);
    EXPECT_EQ (rig.voice->getModulationMatrix().getNumRoutes(), SynthVoice::numFixedRoutes + 1);
    // The route was taken in the previous 512-sample render, so no onset is skipped. Macro 1 at
    // depth -1/12 lowers note 69 one semitone, from 440 to 415.3047 Hz.
    EXPECT_NEAR (test::centsBetween (sineFrequency (rig.render (24000), 0), 415.3047), 0.0, 0.5);

    // A disabled route is kept in the list but adds nothing.
    rig.snapshot.routes[0].enabled = false;
    // Without this version bump the voice would keep its old route and stay a semitone flat.
    ++rig.snapshot.version;
    EXPECT_NEAR (test::centsBetween (sineFrequency (rig.render (24000)), 440.0), 0.0, 0.5);
}

TEST (SynthVoiceModulation, TheLastRouteAFullListHoldsIsHeard)
{
    ModulatedRig rig;
    rig.shared.oscA.shape = 0;
    rig.macros[0].setValue (1.0f);
    // Fills all but the last slot with pan routes, then puts a +1 semitone pitch route in the
    // final slot. The voice must read all maxRoutes entries to reach 440 times 2^(1/12), about
    // 466.16 Hz.
    for (int i = 0; i + 1 < RouteSnapshot::maxRoutes; ++i)
        rig.addUserRoute (modsource::macro (1), moddest::voiceSingle (moddest::VoiceSingle::pan), 0.1f);
    rig.addUserRoute (modsource::macro (1), moddest::osc (0, moddest::OscField::pitch), 1.0f / 12.0f);
    rig.noteOn (69);

    const auto out = rig.render (24000);
    EXPECT_EQ (rig.voice->getModulationMatrix().getNumRoutes(), SynthVoice::numFixedRoutes + RouteSnapshot::maxRoutes);
    EXPECT_NEAR (test::centsBetween (sineFrequency (out), 440.0 * std::exp2 (1.0 / 12.0)), 0.0, 1.0);
}

TEST (SynthVoiceModulation, ModulatedLevelsStopAtOneAndAHalf)
{
    const auto levelWith = [] (float macro)
    {
        ModulatedRig rig;
        rig.shared.oscA.level = 1.0f;
        rig.macros[0].setValue (macro);
        rig.addUserRoute (modsource::macro (1), moddest::osc (0, moddest::OscField::level), 1.0f);
        rig.noteOn (57);
        const auto out = rig.render (9600);
        return test::rms (out.getReadPointer (0) + 4800, 4800);
    };

    // Base level 1 plus macro times depth 1: macro 0.5 reaches 1.5, and macro 1.0 would reach 2
    // but is held at 1.5. RMS is taken over the second half of the render, after the onset.
    const double plain = levelWith (0.0f);
    EXPECT_NEAR (levelWith (0.5f) / plain, 1.5, 1.0e-3);
    EXPECT_NEAR (levelWith (1.0f) / plain, 1.5, 1.0e-3);
}

TEST (SynthVoiceModulation, VelocityBendAndNoteSourcesTakeTheNote)
{
    ModulatedRig rig;
    // Wheel 0 is the bottom of the 14-bit range, so bend reads -1. Note 127 reads 1, and velocity
    // 0.5 stays about 0.5.
    rig.queueMidi (juce::MidiMessage::pitchWheel (1, 0));
    rig.queueMidi (juce::MidiMessage::noteOn (1, 127, 0.5f));
    rig.render (64);

    const auto& matrix = rig.voice->getModulationMatrix();
    EXPECT_NEAR (matrix.getSource (modsource::velocity)->getValue(), 0.5f, 1.0e-2f);
    EXPECT_FLOAT_EQ (matrix.getSource (modsource::bend)->getValue(), -1.0f);
    EXPECT_FLOAT_EQ (matrix.getSource (modsource::note)->getValue(), 1.0f);
    EXPECT_TRUE (matrix.getSource (modsource::bend)->isBipolar());
    EXPECT_FALSE (matrix.getSource (modsource::note)->isBipolar());

    // handlePitchWheel alone moves the bend source; no render is needed. 16383 is the top of the
    // range, near +1.
    rig.synth.handlePitchWheel (1, 16383);
    EXPECT_NEAR (matrix.getSource (modsource::bend)->getValue(), 1.0f, 1.0e-3f);
}

TEST (SynthVoiceModulation, CaptureAmplitudeFollowsTheCapturedSignal)
{
    ModulatedRig rig;
    std::vector<float> cycle (2048);
    for (int i = 0; i < 2048; ++i)
        cycle[(size_t) i] = i < 1024 ? 1.0f : -1.0f;
    // A square cycle with a short silent sound and capture level 0.5. Amplitude starts at 0 at
    // note on and rises above 0.3 but never past the 0.5 level.
    rig.capture.publishAnalysis (cycle.data(), std::vector<float> (256, 0.0f), rate, 220.0f, 1.0f);
    rig.shared.oscA.level = 0.0f;
    rig.shared.captureEnabled = true;
    rig.shared.captureLevel = 0.5f;
    rig.noteOn (60);
    EXPECT_EQ (rig.voice->getCaptureAmplitude(), 0.0f);
    rig.render (4800);

    EXPECT_GT (rig.voice->getCaptureAmplitude(), 0.3f);
    EXPECT_LE (rig.voice->getCaptureAmplitude(), 0.5f + 1.0e-3f);
}

TEST (SynthVoiceModulation, ModulationEnvelopesRunWithTheNote)
{
    ModulatedRig rig;
    rig.shared.env2 = { 0.01f, 0.5f, 0.5f, 0.1f };
    rig.noteOn (60);
    rig.render (480, 480); // exactly the attack
    // The envelope at index 0 and the source envelope(2) must both read 1 at the attack's end.
    EXPECT_NEAR (rig.voice->getModulationEnvelope (0).getLevel(), 1.0f, 1.0e-3f);
    EXPECT_NEAR (rig.voice->getModulationMatrix().getSource (modsource::envelope (2))->getValue(), 1.0f, 1.0e-3f);

    rig.noteOff (60);
    rig.render (64, 64);
    // After noteOff the envelope is in release.
    EXPECT_EQ (rig.voice->getModulationEnvelope (0).getStage(), LinearEnvelope::release);
}

} // namespace
