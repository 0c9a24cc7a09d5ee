/*
 * Plays the capture card in an editor shown in its own window and checks it end to end: dropped
 * recordings, the preview, the mode box, a take recorded from the input bus, files that give no
 * sound, unpitched sounds and screenshots. The fixture's drop fakes a drag-enter followed by a
 * drop, then blocks until the capture session is idle. Its tick sleeps the editor's timer interval
 * before each callback, so anything the card animates over time moves on as it would in a live
 * window. Tests follow the same order each time: drop or record, wait for the session to go idle,
 * then tick so the card reads the result.
 */
#include "capture/AudioFileImport.h"
#include "capture/CaptureReadout.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/PixelChecks.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScopedTemporaryFolder.h"
#include "support/ShownEditor.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace halvo
{
namespace
{
    using test::setParameter;

    // Opens a real input device for a moment; tests that need the no-device path skip when this
    // succeeds.
    bool deviceInputOpens()
    {
        AudioInputCapture probe;
        const bool opened = probe.startTake (0.1f, 1.0f, -60.0f);
        // The probe closes the device again so that the test itself does not find it held.
        probe.closeDevice();
        return opened;
    }

    /** The editor in a window of its own, played with the desktop's mouse and keys. */
    class CaptureCard : public test::ShownEditor
    {
    protected:
        CapturePanel& card() { return editor->getCapturePanel(); }

        /** Drops a file on the middle of the window and waits until it has been read and analysed. */
        void drop (const juce::File& file)
        {
            const auto centre = editor->getLocalBounds().getCentre();
            // The editor must accept the path before the drag is sent at all.
            ASSERT_TRUE (editor->isInterestedInFileDrag ({ file.getFullPathName() }));
            editor->fileDragEnter ({ file.getFullPathName() }, centre.x, centre.y);
            editor->filesDropped ({ file.getFullPathName() }, centre.x, centre.y);
            // Reading and analysing run in the background, so the helper waits up to 20 s for the
            // session to go idle.
            ASSERT_TRUE (processor.getCaptureSession().waitUntilIdle (20000));
        }

        /** Timer ticks with the time between them that the window's timer leaves. */
        void tick (int ticks = 1)
        {
            for (int i = 0; i < ticks; ++i)
            {
                // Sleeping before each callback lets real time pass between ticks, as the editor's
                // own timer would leave it.
                juce::Thread::sleep (HalvoSynthAudioProcessorEditor::timerIntervalMs);
                editor->timerCallback();
            }
        }

        static bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& sound)
        {
            juce::WavAudioFormat wav;
            // Writes a mono 16-bit file at 44100 Hz; the writer is given the file stream released
            // from its unique pointer.
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 44100.0, 1, 16, {}, 0));
            // Returns false if no writer could be made or the samples could not be written.
            return writer != nullptr && writer->writeFromAudioSampleBuffer (sound, 0, sound.getNumSamples());
        }

        static juce::File referenceRecording (const char* name)
        {
            // The reference recordings live under the test data folder that the build passes in as
            // HALVO_TEST_DATA_DIR.
            return juce::File (HALVO_TEST_DATA_DIR).getChildFile ("capture/reference").getChildFile (name);
        }

    };
} // namespace

TEST_F (CaptureCard, ADroppedRecordingIsShownReadAndPreviewed)
{
    drop (referenceRecording ("ambi_drone.flac"));
    // Before any tick the card still shows the loading line; one tick is enough for it to switch
    // to the captured texts.
    EXPECT_EQ (card().getStatusLabel().getText(), "Loaded ambi_drone.flac ...");

    tick();
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::captured);
    // The root line is written out in full for this reference recording, so any change to its
    // analysis or its formatting shows up here.
    EXPECT_EQ (card().getRootLabel().getText(), "ROOT  C3 +24c  132.6 Hz");
    EXPECT_EQ (card().getCaptureButton().getState(), CaptureButton::captured);

    // The waveform shows the whole sound as the preview holds it; the cycle is drawn from the left.
    auto& waveform = card().getWaveformDisplay();
    ASSERT_TRUE (waveform.hasWaveform());
    // The waveform holds the whole preview, sample for sample.
    EXPECT_EQ (waveform.getNumSamples(), processor.getPreviewLength());
    // A tolerance of 0.011 lets the confidence the display holds differ slightly from the engine's
    // figure.
    EXPECT_NEAR (waveform.getConfidence(), processor.getCaptureEngine().getConfidence(), 0.011f);

    auto& cycle = card().getCapturedWavetableView();
    ASSERT_TRUE (cycle.hasData());
    ASSERT_EQ (cycle.getPoints().size(), 256u);
    // The cycle is drawn in from the left over several ticks: it starts below 0.2, grows after
    // four more ticks and must reach exactly 1 within 40 more.
    const float firstReveal = cycle.getReveal();
    EXPECT_LT (firstReveal, 0.2f);
    tick (4);
    EXPECT_GT (cycle.getReveal(), firstReveal);
    for (int i = 0; i < 40 && cycle.getReveal() < 1.0f; ++i)
        tick();
    EXPECT_EQ (cycle.getReveal(), 1.0f);

    // The preview plays the original into the output, and the playhead moves along it.
    auto& preview = card().getPreviewButton();
    ASSERT_TRUE (preview.isEnabled());
    click (preview);
    ASSERT_TRUE (processor.isPreviewPlaying());
    EXPECT_EQ (preview.getButtonText(), CaptureSectionTexts::previewStop);

    // 20 blocks of output must carry the original recording at an RMS above 0.01.
    const auto played = test::renderLeftChannel (processor, 20, blockSize);
    EXPECT_GT (test::rms (played.data(), (int) played.size()), 0.01) << "the original sounds";
    tick();
    const float playhead = waveform.getPreviewProgress();
    EXPECT_GT (playhead, 0.0f);
    // After 40 more blocks and a tick, the playhead must have moved on by more than 0.05 of the
    // sound.
    test::renderLeftChannel (processor, 40, blockSize);
    tick();
    EXPECT_GT (waveform.getPreviewProgress(), playhead + 0.05f);

    click (preview);
    EXPECT_FALSE (processor.isPreviewPlaying());
    EXPECT_EQ (preview.getButtonText(), CaptureSectionTexts::previewStart);
    tick();
    // Once stopped, the playhead is negative, which means there is none to draw.
    EXPECT_LT (waveform.getPreviewProgress(), 0.0f);
    const auto after = test::renderLeftChannel (processor, 10, blockSize);
    EXPECT_LT (settledRms (after), 1.0e-4) << "no note is held, so the stopped preview leaves silence";
}

TEST_F (CaptureCard, TheModeBoxSwitchesHeldNotesToGrains)
{
    drop (referenceRecording ("ambi_drone.flac"));
    tick();
    ASSERT_TRUE (processor.getCaptureEngine().hasData());

    // Only the captured source sounds.
    for (const auto& osc : ids::osc)
        setParameter (processor, osc.level, 0.0f);
    setParameter (processor, ids::subOscLevel, 0.0f);
    setParameter (processor, ids::noiseLevel, 0.0f);

    // Plays note 48 for 60 blocks and keeps that audio, then sends all notes off and renders 200
    // blocks that are thrown away, so the note's tail is gone before the next call.
    const auto playNote = [this]
    {
        juce::MidiBuffer on;
        on.addEvent (juce::MidiMessage::noteOn (1, 48, 1.0f), 0);
        auto sound = test::renderLeftChannel (processor, 60, blockSize, on);
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        test::renderLeftChannel (processor, 200, blockSize, off);
        return sound;
    };

    const auto cycle = playNote();

    // A musician steps the box with the arrow keys, as its menu would.
    auto& box = card().getModeBox();
    ASSERT_EQ (box.getText(), "Cycle");
    box.grabKeyboardFocus();
    // keyPressed returns true only if the box handled the down key, which moves it to the next
    // item.
    ASSERT_TRUE (box.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (box.getText(), "Granular");
    // The box tells its listeners asynchronously, as after a choice from its menu.
    EXPECT_TRUE (test::runMessageLoopUntil ([this] { return processor.getParameters().getRawParameterValue (ids::captureMode)->load() == 1.0f; }));

    const auto grains = playNote();
    ASSERT_GT (settledRms (cycle), 0.01);
    ASSERT_GT (settledRms (grains), 0.01);

    double difference = 0.0;
    // Only the second halves of the two renders are compared; a mean absolute difference above
    // 0.01 shows that granular playback differs from the cycle.
    for (size_t i = grains.size() / 2; i < grains.size(); ++i)
        difference += std::abs (grains[i] - cycle[i]);
    EXPECT_GT (difference / (double) (grains.size() / 2), 0.01) << "grains of the recording, not its single cycle";
}

TEST_F (CaptureCard, WithNoInputTheButtonSaysSoUntilASoundIsCaptured)
{
    if (deviceInputOpens())
        GTEST_SKIP() << "this machine has an input device, so a recording would start";
    // In this fixture the input bus starts disabled, so with no device the take has nothing to
    // record from.
    ASSERT_FALSE (processor.getBus (true, 0)->isEnabled());

    auto& button = card().getCaptureButton();
    click (button);
    EXPECT_EQ (button.getState(), CaptureButton::unavailable);
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::noInput);
    tick();
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::noInput) << "the message stays";

    // The unavailable button no longer reacts; a dropped sound still works and wakes it.
    card().showStatus ("marker", brand::textGrey, true);
    click (button);
    EXPECT_EQ (card().getStatusLabel().getText(), "marker");
    EXPECT_FALSE (processor.getCaptureSession().isBusy());

    // A dropped file still goes through, and the card then leaves the unavailable state.
    drop (referenceRecording ("guit_harmonics.flac"));
    tick();
    EXPECT_EQ (button.getState(), CaptureButton::captured);
}

TEST_F (CaptureCard, TheSpaceKeyRecordsTheCaptureInputWithAMovingProgressBar)
{
    if (deviceInputOpens())
        GTEST_SKIP() << "this machine has an input device, so the take would not record the capture input";

    // The bus is enabled and the processor prepared again, so the take records from the bus.
    ASSERT_TRUE (processor.getBus (true, 0)->enable (true));
    processor.prepareToPlay (sampleRate, blockSize);
    // The expected progress values imply a take of 50 blocks: 10 blocks give 0.2, 30 give 0.6, and
    // 60 fill it.
    setParameter (processor, ids::captureDuration, 0.5f);

    ASSERT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    auto& waveform = card().getWaveformDisplay();
    EXPECT_EQ (card().getCaptureButton().getState(), CaptureButton::recording);
    EXPECT_TRUE (waveform.isRecording());
    EXPECT_EQ (waveform.getRecordProgress(), 0.0f);

    // The host plays a 196 Hz tone into the capture input.
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int played = 0;
    const auto feed = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The phase comes from the running sample count, so the tone carries on without a
                // jump from one block to the next; both channels get the same value.
                const auto value = 0.4f * (float) std::sin (juce::MathConstants<double>::twoPi * 196.0 * (played + i) / sampleRate);
                block.setSample (0, i, value);
                block.setSample (1, i, value);
            }
            played += blockSize;
            processor.processBlock (block, midi);
        }
    };

    feed (10);
    tick();
    const float early = waveform.getRecordProgress();
    EXPECT_NEAR (early, 0.2f, 0.05f);
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::recording);
    feed (20);
    tick();
    EXPECT_NEAR (waveform.getRecordProgress(), 0.6f, 0.05f);

    feed (30);   // the take is full
    // The analysis finishes in the background, so the test waits for the engine's data and then
    // for the session before it ticks.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return processor.getCaptureEngine().hasData(); }, 20000));
    ASSERT_TRUE (processor.getCaptureSession().waitUntilIdle (20000));
    tick();
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::captured);
    EXPECT_EQ (card().getCaptureButton().getState(), CaptureButton::captured);
    EXPECT_FALSE (waveform.isRecording());
    EXPECT_LT (waveform.getRecordProgress(), 0.0f);
    // The finished take holds 24000 samples.
    EXPECT_EQ (waveform.getNumSamples(), 24000);
    EXPECT_NEAR (processor.getCaptureEngine().getRootFrequency(), 196.0f, 1.0f);
    EXPECT_TRUE (card().getCapturedWavetableView().hasData());
}

TEST_F (CaptureCard, AFileThatGivesNothingSaysWhyAndChangesNothingElse)
{
    drop (referenceRecording ("ambi_drone.flac"));
    tick();
    const float root = processor.getCaptureEngine().getRootFrequency();
    const auto rootText = card().getRootLabel().getText();
    // The card's and processor's state after a good drop is kept, and neither failing file may
    // change any of it.
    const int previewLength = processor.getPreviewLength();
    const auto soundCount = processor.getCapturedSoundCount();

    const test::ScopedTemporaryFolder folder;
    const auto broken = folder.folder.getChildFile ("broken.flac");
    // A file with a FLAC name and text content, which the decoder cannot read.
    ASSERT_TRUE (broken.replaceWithText ("fLaC and then nothing a decoder can use"));
    const auto silent = folder.folder.getChildFile ("silent.wav");
    // 24000 zero samples, written as a file that reads but holds only silence.
    juce::AudioBuffer<float> silence (1, 24000);
    silence.clear();
    ASSERT_TRUE (writeWav (silent, silence));
    const auto silentMessage = CaptureReadout::rejectionMessage (CaptureAnalysis::Rejection::silent);

    struct Case { juce::File file; juce::String message; };
    for (const auto& c : { Case { broken, AudioFileImport::unreadableMessage }, Case { silent, silentMessage } })
    {
        drop (c.file);
        EXPECT_EQ (card().getStatusLabel().getText(), c.message);
        // Each failure's reason is shown in the recording red and is still there three ticks
        // later.
        EXPECT_EQ (card().getStatusLabel().findColour (juce::Label::textColourId), brand::recordingRed);
        tick (3);
        EXPECT_EQ (card().getStatusLabel().getText(), c.message) << "the reason stays";

        EXPECT_EQ (processor.getCaptureEngine().getRootFrequency(), root) << c.file.getFileName();
        EXPECT_EQ (processor.getPreviewLength(), previewLength) << c.file.getFileName();
        EXPECT_EQ (processor.getCapturedSoundCount(), soundCount) << c.file.getFileName();
        EXPECT_EQ (card().getWaveformDisplay().getNumSamples(), previewLength) << c.file.getFileName();
        EXPECT_TRUE (card().getCapturedWavetableView().hasData()) << c.file.getFileName();
        EXPECT_EQ (card().getCaptureButton().getState(), CaptureButton::captured) << c.file.getFileName();
        EXPECT_EQ (card().getRootLabel().getText(), rootText) << c.file.getFileName();
    }
}

TEST_F (CaptureCard, ASoundWithoutAPitchIsCapturedAndTheCardSaysSo)
{
    // Two seconds of hiss: nothing repeats, but it is a sound a user may want to play.
    juce::AudioBuffer<float> hiss (1, 88200);
    // A fixed seed makes the hiss the same on every run.
    juce::Random random (5);
    for (int i = 0; i < hiss.getNumSamples(); ++i)
        hiss.setSample (0, i, 0.4f * (random.nextFloat() - 0.5f));
    const test::ScopedTemporaryFolder folder;
    const auto file = folder.folder.getChildFile ("hiss.wav");
    ASSERT_TRUE (writeWav (file, hiss));

    drop (file);
    tick();
    ASSERT_TRUE (processor.getCaptureEngine().hasData());
    EXPECT_FALSE (processor.getCaptureEngine().isPitched());
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::capturedNoPitch);
    EXPECT_EQ (card().getCaptureButton().getState(), CaptureButton::captured);
    // The analysis finds no pitch, yet a sound is still captured, and the card reports low
    // confidence.
    EXPECT_EQ (card().getConfidenceLabel().getText(), "CONFIDENCE  LOW");
    EXPECT_TRUE (card().getCapturedWavetableView().hasData());
    tick (3);
    EXPECT_EQ (card().getStatusLabel().getText(), CaptureSectionTexts::capturedNoPitch) << "the line stays";
}

TEST_F (CaptureCard, TheOscTabWithACapturedSoundIsDrawnAtEverySize)
{
    drop (referenceRecording ("ambi_drone.flac"));
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots");
    // Screenshots are written into the working directory, so they can be looked at after a run.
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 }, std::pair { 1920, 1248 } })
    {
        editor->setSize (width, height);
        // Waits up to 30 ticks for the cycle to be fully drawn, so each screenshot shows the
        // finished picture.
        for (int i = 0; i < 30 && card().getCapturedWavetableView().getReveal() < 1.0f; ++i)
            tick();
        const auto image = test::renderComponent (*editor);

        const auto file = folder.getChildFile ("editor-" + juce::String (width) + "x" + juce::String (height) + "-osc-captured.png");
        // The old file is deleted first because a FileOutputStream writes from the end of a file
        // that already exists.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

        // The waveform and the cycle are drawn in gold inside their boxes.
        for (juce::Component* picture : { static_cast<juce::Component*> (&card().getWaveformDisplay()),
                                          static_cast<juce::Component*> (&card().getCapturedWavetableView()) })
        {
            // The picture's bounds are turned into editor coordinates, because the rendered image
            // covers the whole editor.
            const auto area = editor->getLocalArea (picture, picture->getLocalBounds());
            int gold = 0;
            // A 2 px margin keeps each box's border out of the count; a pixel counts as gold when
            // red exceeds 110 and exceeds blue by more than 40.
            for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
                for (int x = area.getX() + 2; x < area.getRight() - 2; ++x)
                    if (const auto pixel = image.getPixelAt (x, y); pixel.getRed() > 110 && pixel.getRed() > pixel.getBlue() + 40)
                        ++gold;
            // At least half the box's width in gold pixels counts as a drawn trace.
            EXPECT_GT (gold, area.getWidth() / 2) << area.toString() << " at " << width << "x" << height;
        }
    }
}

} // namespace halvo
