/*
 * Checks that when the host restores a state saved by another processor, the capture card stops
 * showing the sound it held and shows the restored one. The helper builds the two sounds so that
 * they differ in both pitch and cycle shape. The fixture drives the editor's timer by calling it
 * directly with no waiting, so each tick makes the card refresh from the processor at once.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "support/ShownEditor.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    /** Half a second of a tone with a strong fifth harmonic, so that cycles of two tones differ
        in shape as well as in pitch. */
    juce::AudioBuffer<float> tone (double frequency, double fifth)
    {
        // 24000 samples, and the phase below uses 48000 Hz, which makes half a second.
        juce::AudioBuffer<float> sound (1, 24000);
        for (int i = 0; i < sound.getNumSamples(); ++i)
        {
            const double phase = juce::MathConstants<double>::twoPi * frequency * i / 48000.0;
            // The fundamental has amplitude 0.6, plus the fifth harmonic at the given level: with
            // fifth 0.3 the peak stays at or under 0.9, and with fifth 0 the result is a plain
            // sine.
            sound.setSample (0, i, (float) (0.6 * std::sin (phase) + fifth * std::sin (5.0 * phase)));
        }
        return sound;
    }

    class RestoredCaptureCard : public test::ShownEditor
    {
    protected:
        CapturePanel& card() { return editor->getCapturePanel(); }

        void tick (int ticks)
        {
            for (int i = 0; i < ticks; ++i)
                editor->timerCallback();
        }
    };
} // namespace

TEST_F (RestoredCaptureCard, ShowsTheRestoredSoundInPlaceOfTheOneHeld)
{
    // The card shows the 110 Hz sound captured here.
    processor.loadCapturedSound (tone (110.0, 0.0), sampleRate);
    // The test relies on two ticks being enough for the card to pick up the sound captured here;
    // its root text and cycle are then kept for comparison.
    tick (2);
    const auto heldRoot = card().getRootLabel().getText();
    const auto heldCycle = card().getCapturedWavetableView().getPoints();
    ASSERT_FALSE (heldCycle.empty());

    // Another instance saved a 440 Hz sound; the host restores that state here.
    HalvoSynthAudioProcessor other;
    other.loadCapturedSound (tone (440.0, 0.3), sampleRate);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    // The state goes through a memory block, just as a host would hand saved data back to the
    // plugin.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    tick (2);

    const auto& engine = other.getCaptureEngine();
    // The expected texts come from the same formatting functions applied to the other processor's
    // engine, so no analysis number is written into the test.
    EXPECT_EQ (card().getRootLabel().getText(), CaptureSectionTexts::root (engine.getRootFrequency(), engine.getConfidence()).text);
    EXPECT_NE (card().getRootLabel().getText(), heldRoot);
    EXPECT_EQ (card().getConfidenceLabel().getText(), CaptureSectionTexts::confidence (engine.getConfidence()).text);
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::capturedStatus (engine.isPitched(), engine.getConfidence()).text);

    auto& waveform = card().getWaveformDisplay();
    ASSERT_TRUE (waveform.hasWaveform());
    // The waveform must hold exactly the restored sound's grain samples.
    EXPECT_EQ (waveform.getNumSamples(), (int) engine.getCurrentSound()->grains.samples.size());

    const auto& cycle = card().getCapturedWavetableView();
    ASSERT_TRUE (cycle.hasData());
    // Both cycles have the same number of points, so the comparison below is made point by point
    // and is about shape, not length.
    ASSERT_EQ (cycle.getPoints().size(), heldCycle.size());
    EXPECT_NE (cycle.getPoints(), heldCycle) << "the restored sound's cycle is drawn";
}

} // namespace halvo
