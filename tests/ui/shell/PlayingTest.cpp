/*
 * Tests that what the musician does on the shown editor is heard: mouse gestures on the on-screen
 * keyboard, pitch wheel and panel buttons change the processor's keyboard state or parameters, and
 * the fixture's rendering turns the result into samples that are checked for pitch, level and
 * which note sounds. For chords, leadingNotes reduces a render to one leading note (or -1) per
 * window and distinctLeaders folds that into a set, so "no note leads", "every note leads in turn"
 * and "three notes lead" become simple set checks. The last tests check that the rack order is
 * saved with the sound and that screenshots show pressed keys and the transpose.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ShownEditor.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <set>

namespace halvo
{
namespace
{

    /** The editor in a window of its own on a processor playing one saw (oscillator A), so
        that the pitch of what the musician plays can be read from the output. */
    struct Playing : public test::ShownEditor
    {
        // Oscillator B's level at zero leaves A's saw alone, so the pitch read from the output
        // comes from one oscillator.
        void SetUp() override { test::setParameter (processor, ids::osc[1].level, 0.0f); }

        /** A point low on a key of the on-screen keyboard, in the keyboard's coordinates. */
        juce::Point<int> onKey (int note)
        {
            const auto key = editor->getKeyboardPanel().getKeyboard().getRectangleForKey (note);
            // Ten pixels above the key's bottom edge keeps a white key's point below its
            // neighbouring black keys, so the press lands on the key asked for.
            return { juce::roundToInt (key.getCentreX()), juce::roundToInt (key.getBottom() - 10.0f) };
        }

        // Static because it only analyses a finished render.
        static std::vector<int> leadingNotes (const std::vector<float>& sound, const std::vector<int>& chord);
    };

    /** For each 20 ms of a sound, the note of the chord that clearly leads (three times the
        others), or -1 where none does. */
    std::vector<int> Playing::leadingNotes (const std::vector<float>& sound, const std::vector<int>& chord)
    {
        std::vector<int> leaders;
        // At 48 kHz, 960 samples are the 20 ms the doc comment names; a trailing stretch shorter
        // than a window is left out by the loop's condition.
        constexpr int window = 960;
        for (size_t start = 0; start + window <= sound.size(); start += window)
        {
            std::vector<double> amplitudes;
            for (const int note : chord)
                amplitudes.push_back (test::amplitudeAt (sound.data() + start, window, juce::MidiMessage::getMidiNoteInHertz (note), sampleRate));
            const auto best = std::max_element (amplitudes.begin(), amplitudes.end());
            // The 0.01 floor keeps a silent window from naming a leader just because one near-zero
            // amplitude is the largest.
            bool clear = *best > 0.01;
            for (auto a = amplitudes.begin(); a != amplitudes.end(); ++a)
                clear = clear && (a == best || *best > 3.0 * *a);
            // The iterator's distance from the start is the index of the chord note that leads.
            leaders.push_back (clear ? chord[(size_t) (best - amplitudes.begin())] : -1);
        }
        return leaders;
    }

    std::set<int> distinctLeaders (const std::vector<int>& leaders)
    {
        std::set<int> notes (leaders.begin(), leaders.end());
        // Removing -1 leaves only real notes, so an empty set means no window had a clear leader.
        notes.erase (-1);
        return notes;
    }
} // namespace

TEST_F (Playing, PressingMiddleCOnTheScreenKeyboardSoundsMiddleC)
{
    auto& keyboard = editor->getKeyboardPanel().getKeyboard();
    mouse->press (keyboard, onKey (60));
    EXPECT_TRUE (processor.getKeyboardState().isNoteOn (1, 60));
    const auto held = render (0.3);
    // 261.63 Hz is middle C; within 5 cents counts as the same pitch.
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (held), 261.63), 0.0, 5.0);

    mouse->release (keyboard, onKey (60));
    EXPECT_FALSE (processor.getKeyboardState().isNoteOn (1, 60));
    render (0.5);
    // Half a second after the release is enough for the voice to end, so no voice still sounds.
    EXPECT_EQ (processor.countSoundingVoices(), 0);
}

TEST_F (Playing, ThePitchWheelAtTheTopBendsUpTwoSemitonesAndSpringsBack)
{
    processor.getKeyboardState().noteOn (1, 60, 0.8f);
    render (0.2);

    auto& wheel = editor->getKeyboardPanel().getPitchWheel();
    const juce::Point<int> centre (wheel.getWidth() / 2, wheel.getHeight() / 2);
    mouse->press (wheel, centre);
    // Moving far above the wheel (y = -30) pins it at its top, which the test expects to bend by
    // two semitones, to note 62.
    mouse->moveTo (wheel, { centre.x, -30 });
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (render (0.3)), juce::MidiMessage::getMidiNoteInHertz (62)), 0.0, 5.0);

    mouse->release (wheel, { centre.x, -30 });
    // The wheel springs back to zero on release, and the pitch returns to middle C.
    EXPECT_EQ (wheel.getValue(), 0.0);
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (render (0.3)), 261.63), 0.0, 5.0);
    processor.getKeyboardState().noteOff (1, 60, 0.0f);
}

TEST_F (Playing, ArpSwitchedOnPlaysAHeldChordNoteByNoteAndHoldKeepsItGoing)
{
    // Short notes, so that each step's note stands alone.
    test::setParameter (processor, ids::env[0].attack, 0.001f);
    test::setParameter (processor, ids::env[0].release, 0.01f);
    const std::vector<int> chord { 60, 64, 67 };
    for (const int note : chord)
        processor.getKeyboardState().noteOn (1, note, 0.8f);
    // With the arpeggiator off all three notes sound together, so no window has a clear leader.
    EXPECT_TRUE (distinctLeaders (leadingNotes (render (0.6), chord)).empty()) << "a chord: no note leads";

    editor->selectTab (HalvoSynthAudioProcessorEditor::globalTab);
    auto& panel = editor->getVoicingArpPanel();
    click (panel.getArpButton());
    EXPECT_EQ (distinctLeaders (leadingNotes (render (1.0), chord)), std::set<int> (chord.begin(), chord.end()))
        << "each note of the chord in turn";

    click (panel.getHoldButton());
    for (const int note : chord)
        processor.getKeyboardState().noteOff (1, note, 0.0f);
    // This render lets the notes released by the keys fade before the held arpeggio is measured.
    render (0.3);
    EXPECT_EQ (distinctLeaders (leadingNotes (render (1.0), chord)).size(), 3u) << "held after the keys were let go";

    click (panel.getHoldButton());
    // Half a second lets the last arpeggio note's release end before silence is measured.
    render (0.5);
    EXPECT_LT (test::peak (render (0.3).data(), (int) (0.3 * sampleRate) - 1000), 1.0e-3f) << "hold off: silence";
}

TEST_F (Playing, MonoWithLegatoFromThePanelGlidesWithoutASecondAttack)
{
    test::setParameter (processor, ids::env[0].attack, 0.1f);
    test::setParameter (processor, ids::env[0].sustain, 1.0f);
    editor->selectTab (HalvoSynthAudioProcessorEditor::globalTab);
    click (editor->getVoicingArpPanel().getMonoButton());
    click (editor->getVoicingArpPanel().getLegatoButton());

    auto& state = processor.getKeyboardState();
    state.noteOn (1, 57, 0.8f);
    const auto first = render (0.4);
    // The peak of the last 2400 samples (50 ms at 48 kHz) is the sustained level the second note
    // is compared with.
    const float level = test::peak (first.data() + first.size() - 2400, 2400);

    state.noteOn (1, 64, 0.8f);
    const auto second = render (0.3);
    float lowest = 1.0e9f;
    // Peaks over 240-sample steps (5 ms at 48 kHz); a new attack would restart the 0.1 s rise and
    // dip well below 70 % of that level.
    for (size_t start = 0; start + 240 <= second.size(); start += 240)
        lowest = std::min (lowest, test::peak (second.data() + start, 240));
    EXPECT_GT (lowest, 0.7f * level) << "no new attack";
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (second), juce::MidiMessage::getMidiNoteInHertz (64)), 0.0, 5.0);

    state.noteOff (1, 64, 0.0f);
    // In mono, releasing the later key returns the voice to the key still held.
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (render (0.3)), juce::MidiMessage::getMidiNoteInHertz (57)), 0.0, 5.0) << "back to the held key";
    state.noteOff (1, 57, 0.0f);
}

TEST_F (Playing, TheRackOrderSetWithTheArrowsIsSavedWithTheSound)
{
    editor->selectTab (HalvoSynthAudioProcessorEditor::fxTab);
    auto& rack = editor->getFxRackPanel();
    click (*rack.getRow (6).upButton);   // the reverb before the delay

    // The up arrow on row 6 swaps slots 5 and 6 and leaves the rest as they were.
    const FxRackPanel::Order expected { 0, 1, 2, 3, 4, 6, 5 };
    EXPECT_EQ (processor.getRackOrder(), expected);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    HalvoSynthAudioProcessor reopened;
    // The reopened processor is not prepared; restoring the state alone must bring back the order.
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (reopened.getRackOrder(), expected);
}

TEST_F (Playing, ScreenshotsShowTheRackAndTheKeyboardInUse)
{
    // Modules on, the reverb moved up, the arpeggiator and mono on, D minor marked, a key held.
    for (const char* id : { ids::rackEqOn, ids::rackDistOn, ids::rackChorOn, ids::rackRevOn, ids::arpOn, ids::voiceMono })
        test::setParameter (processor, id, 1.0f);
    // The same move as the up arrow in the previous test.
    processor.moveRackSlot (6, 5);
    auto& keys = editor->getKeyboardPanel();
    keys.getRootBox().setSelectedId (3, juce::sendNotificationSync);
    keys.getScaleBox().setSelectedId (3, juce::sendNotificationSync);
    keys.addSemitones (12);
    processor.getKeyboardState().noteOn (1, 65, 0.8f);

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots");
    ASSERT_TRUE (folder.createDirectory());
    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 } })
    {
        editor->setSize (width, height);
        for (const int tab : { (int) HalvoSynthAudioProcessorEditor::fxTab, (int) HalvoSynthAudioProcessorEditor::globalTab })
        {
            editor->selectTab (tab);
            // A tick lets the newly shown tab's panels take the processor's values before the
            // snapshot.
            editor->timerCallback();
            const auto image = test::renderComponent (*editor);
            const auto file = folder.getChildFile ("editor-" + juce::String (width) + "x" + juce::String (height) + "-"
                                                   + editor->getTabButton (tab).getButtonText().toLowerCase() + "-in-use.png");
            file.deleteFile();
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

            // The held F shows pressed (gold), the transpose reads +12.
            const auto& keyboard = keys.getKeyboard();
            const auto key = keyboard.getRectangleForKey (65).getCentre().toInt()
                             + keyboard.getBounds().getPosition() + keys.getBounds().getPosition();
            const auto pressed = image.getPixelAt (key.x, keyboard.getBottom() - 4 + keys.getY() - 10);
            // Red over blue by 40 is the gold of a pressed key.
            EXPECT_GT (pressed.getRed(), pressed.getBlue() + 40) << width;
            EXPECT_EQ (keys.getTransposeLabel().getText(), "+12 st");
        }
    }
    processor.getKeyboardState().noteOff (1, 65, 0.0f);
}

} // namespace halvo
