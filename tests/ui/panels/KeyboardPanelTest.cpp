/*
 * Tests the keyboard panel: the pitch-bend and mod-wheel messages it builds, how its wheels behave
 * under a desktop mouse, its transpose buttons and label, the key and scale marking on the keys,
 * the scale membership table, and its layout at three window widths. The fixture owns a processor
 * whose parameter tree the panel edits. It also collects, in `sent`, every MIDI message the panel
 * hands to its send callback, so each test reads the outgoing stream in order. Mouse tests show
 * the panel on the desktop before driving it with the desktop mouse helper.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/UsableControls.h"
#include "ui/panels/KeyboardPanel.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    /** Counts the change gestures a parameter reports. */
    struct GestureCounter final : juce::AudioProcessorParameter::Listener
    {
        // Begins and ends are counted apart, so a test can check that every gesture that started
        // also ended.
        int begun = 0, ended = 0;
        void parameterValueChanged (int, float) override {}
        // The flag picks which count rises: true for a gesture's start, false for its end.
        void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }
    };

    struct KeyboardPanelFixture : public ::testing::Test
    {
        // Declared before the panel, so the parameter tree the panel binds to exists when the
        // panel is built.
        HalvoSynthAudioProcessor processor;
        juce::MidiKeyboardState keyboardState;
        // Filled by the panel's send callback in the order the messages go out; tests clear it
        // between phases.
        std::vector<juce::MidiMessage> sent;
        // Declared last, so it is destroyed before `sent` and the processor that its callback and
        // parameters refer to.
        KeyboardPanel panel { keyboardState, processor.getParameters(),
                              [this] (const juce::MidiMessage& message) { sent.push_back (message); } };

        // A fixed size is needed before any lookup that depends on layout, such as the wheel
        // bounds or the key rectangles.
        void SetUp() override { panel.setSize (1260, 92); }

        // Reads the raw parameter value, which is in semitones rather than the normalised 0 to 1
        // form.
        float transpose() { return processor.getParameters().getRawParameterValue (ids::globalTranspose)->load(); }

        void setTranspose (float semitones)
        {
            auto* parameter = processor.getParameters().getParameter (ids::globalTranspose);
            // setValueNotifyingHost takes a normalised value, so the semitone count is mapped
            // through the parameter's range first; listeners hear it as they would a host change.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (semitones));
        }
    };
} // namespace

TEST (KeyboardPanel, WheelPositionsBecomeTheirMidiValues)
{
    // Expected 14-bit wheel values: -1 is the bottom (0), 0 is the centre (8192) and +1 is the top
    // (16383); 0.5 gives 12287 and -0.999 gives 8, so values between the ends are checked as well
    // as the ends.
    const struct { double wheel; int bend; } bends[] = { { -1.0, 0 }, { 0.0, 8192 }, { 1.0, 16383 }, { 0.5, 12287 }, { -0.999, 8 } };
    for (const auto& c : bends)
    {
        const auto message = KeyboardPanel::pitchBendFor (c.wheel);
        EXPECT_TRUE (message.isPitchWheel());
        EXPECT_EQ (message.getChannel(), 1);
        EXPECT_EQ (message.getPitchWheelValue(), c.bend) << c.wheel;
    }
    // The data bytes after the status byte are the LSB 0x00 and then the MSB 0x40, which is 64 ×
    // 128 = 8192, the MIDI centre.
    const auto centre = KeyboardPanel::pitchBendFor (0.0);
    EXPECT_EQ (centre.getRawData()[1], 0x00);
    EXPECT_EQ (centre.getRawData()[2], 0x40);

    // 0.5 gives 64 and 0.1 gives 13, so 63.5 and 12.7 are rounded up rather than truncated.
    const struct { double wheel; int value; } mods[] = { { 0.0, 0 }, { 1.0, 127 }, { 0.5, 64 }, { 0.1, 13 } };
    for (const auto& c : mods)
    {
        const auto message = KeyboardPanel::modWheelFor (c.wheel);
        // Controller 1 is the MIDI modulation wheel.
        EXPECT_TRUE (message.isControllerOfType (1));
        EXPECT_EQ (message.getControllerValue(), c.value) << c.wheel;
    }
}

TEST_F (KeyboardPanelFixture, ThePitchWheelSpringsBackAndAlwaysEndsWithTheCentreBend)
{
    test::ShownOnDesktop shown (panel);
    test::DesktopMouse mouse (panel);
    auto& wheel = panel.getPitchWheel();
    // The wheel's centre in its own coordinates, where every press on it starts.
    const juce::Point<int> centre (wheel.getWidth() / 2, wheel.getHeight() / 2);

    // Drags from the centre to 20 pixels above the wheel, past its top, so the highest bend must
    // reach the maximum of 16383.
    mouse.drag (wheel, centre, wheel, { centre.x, -20 });
    ASSERT_GE (sent.size(), 2u);
    // After release the wheel has sprung back to 0.
    EXPECT_EQ (wheel.getValue(), 0.0);
    int highest = 0;
    for (const auto& message : sent)
        highest = std::max (highest, message.getPitchWheelValue());
    EXPECT_EQ (highest, 16383) << "dragged past the top";
    // Both of the last two messages are centre bends: the spring's own return and then the final
    // one sent on release.
    EXPECT_EQ (sent.back().getPitchWheelValue(), 8192);
    EXPECT_EQ (sent[sent.size() - 2].getPitchWheelValue(), 8192) << "the spring's own return first";

    // A press that never moved the wheel still ends with the centre bend.
    sent.clear();
    // A press and release with no movement must still leave the synth centred, so no earlier bend
    // stays in effect.
    mouse.press (wheel, centre);
    mouse.release (wheel, centre);
    ASSERT_FALSE (sent.empty());
    EXPECT_TRUE (sent.back().isPitchWheel());
    EXPECT_EQ (sent.back().getPitchWheelValue(), 8192);

    // The mod wheel stays where it is let go.
    sent.clear();
    auto& mod = panel.getModWheel();
    // From two pixels above the mod wheel's bottom to 20 pixels above its top: the value stops at
    // 1.0 and, unlike the pitch wheel, keeps it after release.
    mouse.drag (mod, { mod.getWidth() / 2, mod.getHeight() - 2 }, mod, { mod.getWidth() / 2, -20 });
    EXPECT_EQ (mod.getValue(), 1.0);
    ASSERT_FALSE (sent.empty());
    EXPECT_TRUE (sent.back().isControllerOfType (1));
    // 127 is the top of the 7-bit controller range.
    EXPECT_EQ (sent.back().getControllerValue(), 127);
}

TEST_F (KeyboardPanelFixture, TransposeButtonsStepByOctavesAndSemitonesWithinFortyEight)
{
    test::ShownOnDesktop shown (panel);
    test::DesktopMouse mouse (panel);
    GestureCounter gestures;
    auto* parameter = processor.getParameters().getParameter (ids::globalTranspose);
    // The listener goes on the parameter itself, so each click's begin and end are counted; it is
    // removed at the end because the counter is a local.
    parameter->addListener (&gestures);

    // Each step sets `from`, clicks one button and expects `to` and the label: 40 plus an octave
    // stops at 48 rather than 52, 48 plus a semitone stays at 48, and 0 shows as "0 st" with no
    // sign, while positive values carry a plus.
    const struct { float from; juce::TextButton& button; float to; const char* label; } steps[] = {
        { 40.0f, panel.getOctaveUpButton(), 48.0f, "+48 st" },
        { 48.0f, panel.getSemitoneUpButton(), 48.0f, "+48 st" },
        { -48.0f, panel.getSemitoneDownButton(), -48.0f, "-48 st" },
        { -40.0f, panel.getOctaveDownButton(), -48.0f, "-48 st" },
        { 0.0f, panel.getOctaveUpButton(), 12.0f, "+12 st" },
        { 0.0f, panel.getSemitoneDownButton(), -1.0f, "-1 st" },
        { 1.0f, panel.getSemitoneDownButton(), 0.0f, "0 st" },
    };
    for (const auto& step : steps)
    {
        setTranspose (step.from);
        // Taken after setTranspose, so only the click's gesture is counted.
        const int begunBefore = gestures.begun;
        const auto centre = step.button.getLocalBounds().getCentre();
        mouse.press (step.button, centre);
        mouse.release (step.button, centre);
        EXPECT_EQ (transpose(), step.to) << step.button.getButtonText() << " from " << step.from;
        EXPECT_EQ (panel.getTransposeLabel().getText(), step.label);
        // A click opens exactly one gesture, even when the value is already at its limit and does
        // not change.
        EXPECT_EQ (gestures.begun, begunBefore + 1) << "one gesture per click";
        // Every gesture that began has ended by the time the button is released.
        EXPECT_EQ (gestures.ended, gestures.begun);
    }
    parameter->removeListener (&gestures);
}

TEST_F (KeyboardPanelFixture, ATransposeChangedElsewhereShowsAtTheNextTick)
{
    setTranspose (-5.0f);
    // The label still shows its old text after a host-side change, so the panel does not update it
    // on the parameter change itself.
    EXPECT_EQ (panel.getTransposeLabel().getText(), "0 st");
    // refresh() reads the parameter again and brings the label to -5 st.
    panel.refresh();
    EXPECT_EQ (panel.getTransposeLabel().getText(), "-5 st");
}

TEST_F (KeyboardPanelFixture, TheChosenKeyAndScaleAreMarkedOnTheKeys)
{
    auto& keyboard = panel.getKeyboard();
    // Renders the whole keyboard on each call, so every sample reflects the current root and
    // scale.
    const auto keyPixel = [&] (int note)
    {
        const auto image = test::renderComponent (keyboard);
        const auto key = keyboard.getRectangleForKey (note);
        // Low on a white key (under the black keys), halfway down a black one.
        const float y = juce::MidiMessage::isMidiNoteBlack (note) ? key.getCentreY() : key.getBottom() - 16.0f;
        return image.getPixelAt ((int) key.getCentreX(), (int) y);
    };
    // A key counts as gold-marked when its red exceeds its blue by more than 40; a plain white key
    // has near-equal channels.
    const auto gold = [] (juce::Colour c) { return c.getRed() > c.getBlue() + 40; };

    // C major: C is gold, E plain white, F sharp outside.
    EXPECT_TRUE (gold (keyPixel (60)));
    // E is in C major but is not the root, so it is neither gold nor dimmed.
    EXPECT_FALSE (gold (keyPixel (64)));
    EXPECT_GT (keyPixel (64).getBrightness(), 0.8f);

    // D minor, chosen in the boxes: D is gold, F natural in the scale, F sharp and B outside.
    panel.getRootBox().setSelectedId (3, juce::sendNotificationSync);
    panel.getScaleBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (keyboard.getRoot(), 2);
    EXPECT_EQ (keyboard.getScale(), 2);
    EXPECT_TRUE (gold (keyPixel (62)));
    EXPECT_FALSE (gold (keyPixel (60)));
    EXPECT_GT (keyPixel (65).getBrightness(), 0.8f) << "F is in D minor";
    EXPECT_LT (keyPixel (71).getBrightness(), 0.6f) << "B is not: dimmed";
    EXPECT_GT (keyPixel (64).getBrightness(), 0.8f);

    // Chromatic: every white key plain but the root.
    panel.getScaleBox().setSelectedId (1, juce::sendNotificationSync);
    // Scale ID 1 is scale 0, the chromatic one, so B is no longer dimmed.
    EXPECT_GT (keyPixel (71).getBrightness(), 0.8f);
}

TEST (KeyboardScales, ScalesHoldTheirDegrees)
{
    // Each case gives a scale index as KeyboardScales numbers them, a root pitch class, and the
    // pitch classes expected in that scale; scale 0, the chromatic one, is checked separately
    // below.
    const struct { int scale; int root; std::vector<int> notes; } cases[] = {
        { 1, 0, { 0, 2, 4, 5, 7, 9, 11 } },     // C major
        { 2, 9, { 9, 11, 0, 2, 4, 5, 7 } },     // A minor: the same keys
        { 3, 2, { 2, 4, 5, 7, 9, 11, 0 } },     // D dorian
        { 4, 4, { 4, 5, 7, 9, 11, 0, 2 } },     // E phrygian
        { 5, 9, { 9, 11, 0, 2, 4, 5, 8 } },     // A harmonic minor
        { 6, 7, { 7, 9, 11, 2, 4 } },           // G pentatonic
    };
    for (const auto& c : cases)
        for (int note = 48; note < 60; ++note)
        {
            // One octave (48 to 59) covers every pitch class once; note % 12 gives the class, e.g.
            // 57 → 9, which is A.
            const bool expected = std::find (c.notes.begin(), c.notes.end(), note % 12) != c.notes.end();
            EXPECT_EQ (KeyboardScales::contains (c.scale, c.root, note), expected) << c.scale << " " << note;
        }
    // Scale 0 contains every pitch class, whatever the root.
    for (int note = 0; note < 12; ++note)
        EXPECT_TRUE (KeyboardScales::contains (0, 5, note));
}

TEST (KeyboardPanel, EveryControlCanBeSeenAndPressedAtTheWindowsSizes)
{
    HalvoSynthAudioProcessor processor;
    juce::MidiKeyboardState state;
    // An empty callback: this test only lays out the panel and inspects it, so no MIDI is sent.
    KeyboardPanel panel (state, processor.getParameters(), {});
    for (const int width : { 980, 1260, 1900 })
    {
        panel.setSize (width, 92);
        // The width serves as the failure label.
        test::expectUsable (panel, juce::String (width));
        EXPECT_GE (panel.getKeyboard().getWidth(), 500);
        // The whole range shows, its top key at the keyboard's right end.
        const auto top = panel.getKeyboard().getRectangleForKey (KeyboardPanel::highestKey);
        // The top key's right edge may overshoot by half a pixel of float rounding and may fall at
        // most 12 pixels short of the keyboard's right end.
        EXPECT_LE (top.getRight(), (float) panel.getKeyboard().getWidth() + 0.5f) << width;
        EXPECT_GE (top.getRight(), (float) panel.getKeyboard().getWidth() - 12.0f) << width;
    }
}

} // namespace halvo
