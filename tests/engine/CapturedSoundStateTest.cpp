/*
 * Checks that a captured sound travels in the processor's saved state and comes back from it.
 * captureOnly loads a tone whose harmonics drift and silences every other source. playNote renders
 * 0.4 s of note 57 after a fresh prepareToPlay, and the tests compare those renders, or engine
 * fields, between a source processor and one loaded from its state. withoutCapturedSound and the
 * element cases edit the saved XML, showing that only an intact captured-sound element replaces
 * the held sound while the parameters load in every case.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"
#include "parameters/ParameterIds.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SavedStates.h"
#include "support/SignalAnalysis.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace halvo
{
namespace
{
    using test::saveState;
    using test::loadState;
    using test::setParameter;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** A second of a tone at the given pitch whose harmonics drift, so that every grain of it
        differs from its single cycle. */
    juce::AudioBuffer<float> driftingTone (double frequency)
    {
        juce::AudioBuffer<float> tone (1, (int) sampleRate);
        for (int i = 0; i < tone.getNumSamples(); ++i)
        {
            const double t = i / sampleRate;
            const double phase = juce::MathConstants<double>::twoPi * frequency * t;
            // The third harmonic grows from 0 to 0.3 over the second, so grains taken at different
            // times differ from one another and from any single cycle.
            tone.setSample (0, i, (float) (0.5 * std::sin (phase) + 0.3 * t * std::sin (3.0 * phase)));
        }
        return tone;
    }

    /** A processor with a captured sound and only the captured source sounding, in the mode given. */
    void captureOnly (HalvoSynthAudioProcessor& processor, double frequency, float mode)
    {
        processor.loadCapturedSound (driftingTone (frequency), sampleRate);
        ASSERT_TRUE (processor.getCaptureEngine().hasData());
        // Silences every oscillator, the sub and the noise, so only the captured source reaches
        // the output.
        for (const auto& osc : ids::osc)
            setParameter (processor, osc.level, 0.0f);
        setParameter (processor, ids::subOscLevel, 0.0f);
        setParameter (processor, ids::noiseLevel, 0.0f);
        setParameter (processor, ids::captureMode, mode);
    }

    /** A note held for 0.4 s from a fresh start of the processor. */
    std::vector<float> playNote (HalvoSynthAudioProcessor& processor)
    {
        // Each render starts with prepareToPlay, so renders compared for exact equality all begin
        // from the same point.
        processor.prepareToPlay (sampleRate, blockSize);
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 57, 0.9f), 0);
        // Renders 0.4·48000/512 = 37.5 blocks, truncated to 37, starting with the note-on at
        // sample 0.
        return test::renderLeftChannel (processor, (int) (0.4 * sampleRate / blockSize), blockSize, on);
    }

    // Removes every captured-sound child from the saved XML and re-encodes it, giving the same
    // state without its sound.
    juce::MemoryBlock withoutCapturedSound (const juce::MemoryBlock& state)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        xml->deleteAllChildElementsWithTagName (SavedStateFormat::capturedSoundType.toString());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    struct Mode
    {
        const char* name;
        float value;
    };

    class CapturedSoundRestore : public ::testing::TestWithParam<Mode> {};
} // namespace

//==============================================================================
TEST_P (CapturedSoundRestore, ANotePlaysExactlyAsBeforeTheSave)
{
    HalvoSynthAudioProcessor source;
    captureOnly (source, 220.0, GetParam().value);
    const auto before = playNote (source);
    ASSERT_GT (test::rms (before.data(), (int) before.size()), 0.01) << "the captured source sounds";
    const auto state = saveState (source);

    HalvoSynthAudioProcessor restored;
    loadState (restored, state);
    // The vectors are compared with EXPECT_EQ on floats, so the restored note must match sample
    // for sample, with no tolerance.
    EXPECT_EQ (playNote (restored), before);

    // The control: without its sound the same state plays something else.
    HalvoSynthAudioProcessor withoutSound;
    loadState (withoutSound, withoutCapturedSound (state));
    EXPECT_NE (playNote (withoutSound), before);
}

INSTANTIATE_TEST_SUITE_P (Modes, CapturedSoundRestore,
                          ::testing::Values (Mode { "Cycle", 0.0f }, Mode { "Granular", 1.0f }), test::NameFromField());

TEST (CapturedSoundState, TheRestoredSoundIsWhatTheCaptureCardShows)
{
    HalvoSynthAudioProcessor source;
    captureOnly (source, 330.0, 0.0f);
    const auto& sourceEngine = source.getCaptureEngine();
    // Copies the source's grain samples; the restored processor's preview should hold exactly
    // these.
    const auto grains = sourceEngine.getCurrentSound()->grains.samples;

    HalvoSynthAudioProcessor restored;
    const auto soundsBefore = restored.getCapturedSoundCount();
    loadState (restored, saveState (source));

    const auto& engine = restored.getCaptureEngine();
    ASSERT_TRUE (engine.hasData());
    EXPECT_EQ (engine.getRootFrequency(), sourceEngine.getRootFrequency());
    EXPECT_EQ (engine.getConfidence(), sourceEngine.getConfidence());
    EXPECT_EQ (engine.isPitched(), sourceEngine.isPitched());
    // The diagnostics name the method "restored" rather than an analysis, so the loaded sound
    // counts as restored and not analysed again.
    EXPECT_EQ (engine.getDiagnostics().method, "restored");

    // The cycle the card draws, and the waveform: the sound as the grains hold it.
    const auto* cycle = engine.getCurrentWavetable()->getLevel (0);
    const auto* sourceCycle = sourceEngine.getCurrentWavetable()->getLevel (0);
    // Level 0 of both wavetables is compared over Wavetable::cycleLength samples, with no
    // tolerance.
    EXPECT_TRUE (std::equal (cycle, cycle + Wavetable::cycleLength, sourceCycle));
    EXPECT_NE (restored.getCapturedSoundCount(), soundsBefore) << "the card draws the new waveform";
    // After a restore the preview holds the grains themselves at 48 kHz, not the original
    // recording.
    EXPECT_EQ (restored.getPreviewLength(), (int) grains.size());
    EXPECT_EQ (restored.getPreviewSampleRate(), sampleRate);
    const auto* previewed = restored.getPreviewedBuffer();
    ASSERT_EQ (previewed->getNumSamples(), (int) grains.size());
    EXPECT_TRUE (std::equal (grains.begin(), grains.end(), previewed->getReadPointer (0)));
}

//==============================================================================
struct CaptureElementCase
{
    const char* name;
    // change edits the whole state XML before it is reloaded, and replacesTheSound says whether
    // the 440 Hz sound should win over the held one.
    std::function<void (juce::XmlElement&)> change;
    bool replacesTheSound;
};

class CaptureElementInAState : public ::testing::TestWithParam<CaptureElementCase> {};

TEST_P (CaptureElementInAState, OnlyAnIntactOneReplacesTheSoundAndTheRestAlwaysLoads)
{
    // The state of a sound captured at 440 Hz, with the filter at 900 Hz.
    HalvoSynthAudioProcessor source;
    captureOnly (source, 440.0, 0.0f);
    // The 900 Hz cutoff is checked after the load, to show that the parameters load whatever state
    // the element is in.
    setParameter (source, ids::filter[0].cutoff, 900.0f);
    const auto saved = saveState (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    auto* element = xml->getChildByName (SavedStateFormat::capturedSoundType);
    ASSERT_NE (element, nullptr);
    GetParam().change (*xml);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);

    // Loaded where a 110 Hz sound is held.
    HalvoSynthAudioProcessor processor;
    // A 110 Hz sound is held first, so a kept sound is easy to tell apart from the 440 Hz one in
    // the state.
    processor.loadCapturedSound (driftingTone (110.0), sampleRate);
    const auto held = processor.getCaptureEngine().getCurrentSound();
    loadState (processor, state);

    EXPECT_FLOAT_EQ (processor.getParameters().getRawParameterValue (ids::filter[0].cutoff)->load(), 900.0f);
    const auto now = processor.getCaptureEngine().getCurrentSound();
    ASSERT_NE (now, nullptr);
    // Replacement is judged by a root within 5 Hz of 440; otherwise the very same sound object
    // must remain, compared by pointer.
    if (GetParam().replacesTheSound)
        EXPECT_NEAR (now->rootFrequency, 440.0f, 5.0f);
    else
        EXPECT_EQ (now, held) << "the sound held before stays";
}

namespace
{
    // Wraps an edit so that it applies to the captured-sound child rather than to the state's root
    // element.
    auto onElement (std::function<void (juce::XmlElement&)> change)
    {
        return [change] (juce::XmlElement& state) { change (*state.getChildByName (SavedStateFormat::capturedSoundType)); };
    }
} // namespace

// Only the intact element replaces the sound. A missing element, grain text with a prefix added, a
// sample count one above maxGrainSamples and a missing cycle each leave the held sound in place.
INSTANTIATE_TEST_SUITE_P (Cases, CaptureElementInAState, ::testing::Values (
    CaptureElementCase { "intact", [] (juce::XmlElement&) {}, true },
    CaptureElementCase { "missing, as in states from before sounds were kept",
                         [] (juce::XmlElement& s) { s.deleteAllChildElementsWithTagName (SavedStateFormat::capturedSoundType.toString()); }, false },
    CaptureElementCase { "grains damaged", onElement ([] (juce::XmlElement& e) { e.setAttribute ("grains", "AAAA" + e.getStringAttribute ("grains")); }), false },
    CaptureElementCase { "too many samples", onElement ([] (juce::XmlElement& e) { e.setAttribute ("samples", CaptureEngine::maxGrainSamples + 1); }), false },
    CaptureElementCase { "no cycle", onElement ([] (juce::XmlElement& e) { e.removeAttribute ("cycle"); }), false }
), test::NameFromField());

//==============================================================================
TEST (CapturedSoundState, NoSoundNoElementAndAClearedSoundLeavesTheState)
{
    HalvoSynthAudioProcessor processor;
    // Saves the state afresh on each call and reports whether it holds a captured-sound child.
    const auto elementIn = [&processor]
    {
        const auto state = saveState (processor);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        return xml->getChildByName (SavedStateFormat::capturedSoundType) != nullptr;
    };

    EXPECT_FALSE (elementIn());
    processor.loadCapturedSound (driftingTone (220.0), sampleRate);
    EXPECT_TRUE (elementIn());
    const auto withSound = saveState (processor);
    // Two saves of the same sound must produce identical bytes.
    EXPECT_EQ (saveState (processor), withSound) << "the same sound is written the same way every time";
    // Once the engine is cleared, the next save writes no captured-sound element.
    processor.getCaptureEngine().clear();
    EXPECT_FALSE (elementIn());

    // A restored element is not kept beside the engine's own sound.
    loadState (processor, withSound);
    EXPECT_TRUE (elementIn());
    processor.getCaptureEngine().clear();
    EXPECT_FALSE (elementIn());
}

} // namespace halvo
