/*
 * Drives HalvoSynthAudioProcessorEditor against a real HalvoSynthPlugin prepared at 48 kHz with
 * 256-sample blocks. The tests cover size limits, child bounds taken from EditorLayout, tab
 * switching, space-key recording, file drops into the capture card, the root and confidence
 * readouts, the meter's decay, the drag highlight, and screenshots of every tab. Tests call
 * timerCallback directly to step the editor's periodic refresh one tick at a time. They call the
 * capture session's waitUntilIdle to let background reading and analysis finish before checking
 * results. The fixture builds the editor after prepareToPlay and destroys it before
 * releaseResources.
 */
#include "capture/CaptureReadout.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "entry/HalvoSynthPlugin.h"
#include "support/PixelChecks.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScopedTemporaryFolder.h"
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
    using Rect = juce::Rectangle<int>;

    // Writes a mono 24-bit WAV of a half-amplitude sine that is sampleRate times seconds long, for
    // example 48000 samples for one second at 48 kHz. Returns false if no writer can be made or
    // the write fails.
    bool writeSineWav (const juce::File& file, double frequency, double sampleRate, double seconds)
    {
        juce::AudioBuffer<float> buffer (1, (int) (sampleRate * seconds));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate));

        std::unique_ptr<juce::OutputStream> stream = std::make_unique<juce::FileOutputStream> (file);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));
        if (writer == nullptr)
            return false;
        // In JUCE a writer that is created successfully takes ownership of its stream, so the
        // stream is released only after that point. On failure the unique_ptr still deletes it.
        stream.release();
        return writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }

    /** One cycle of a sine, to publish a capture with a chosen root and confidence. */
    void publishCapture (CaptureEngine& engine, float root, float confidence)
    {
        // Exactly one period spread over 2048 samples.
        std::vector<float> cycle (2048);
        for (size_t i = 0; i < cycle.size(); ++i)
            cycle[i] = (float) std::sin (juce::MathConstants<double>::twoPi * (double) i / (double) cycle.size());
        // A constant 4096-sample buffer stands as the sound. Root and confidence are passed in
        // directly, so the readouts in the tests follow these arguments.
        const std::vector<float> sound (4096, 0.25f);
        engine.publishAnalysis (cycle.data(), sound, 48000.0, root, confidence);
    }

    struct EditorFixture : public ::testing::Test
    {
        // The processor is prepared before the editor is built, so the editor starts against a
        // running processor.
        EditorFixture()
        {
            processor.prepareToPlay (48000.0, 256);
            editor = std::make_unique<HalvoSynthAudioProcessorEditor> (processor);
        }

        ~EditorFixture() override
        {
            // The editor goes first, then the processor releases its resources, reversing the
            // order of setup.
            editor.reset();
            processor.releaseResources();
        }

        // Renders the whole editor, children included, at scale 1, so pixel coordinates match
        // layout coordinates.
        juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }

        // The processor as hosts make it, so that it opens its editor.
        HalvoSynthPlugin processor;
        std::unique_ptr<HalvoSynthAudioProcessorEditor> editor;
    };
} // namespace

TEST_F (EditorFixture, TheProcessorOpensThisEditorAtItsDefaultSizeWithinItsLimits)
{
    // createEditor makes a second editor, separate from the fixture's. It is checked and then
    // destroyed before the constrainer is tested on the fixture's editor.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    ASSERT_NE (dynamic_cast<HalvoSynthAudioProcessorEditor*> (created.get()), nullptr);
    EXPECT_EQ (created->getWidth(), 1280);
    EXPECT_EQ (created->getHeight(), 800);
    EXPECT_TRUE (created->isResizable());
    created.reset();

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    struct Case { Rect asked; Rect given; };
    // A request above the limits clamps to 1920 by 1248, one below clamps to 1000 by 650, and one
    // in between is kept as asked.
    const Case cases[] = {
        { { 0, 0, 3000, 2000 }, { 0, 0, 1920, 1248 } },
        { { 0, 0, 500, 300 }, { 0, 0, 1000, 650 } },
        { { 0, 0, 1500, 900 }, { 0, 0, 1500, 900 } },
    };
    for (const auto& c : cases)
    {
        // Only the bottom and right edges stretch, as when the corner is dragged, so the origin
        // stays at 0, 0.
        constrainer->setBoundsForComponent (editor.get(), c.asked, false, false, true, true);
        EXPECT_EQ (editor->getBounds(), c.given) << c.asked.toString();
    }
}

TEST_F (EditorFixture, ChildrenFollowTheLayoutAtEverySize)
{
    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 }, std::pair { 1920, 1248 } })
    {
        editor->setSize (width, height);
        const auto& layout = editor->getLayout();
        EXPECT_EQ (layout.headerArea.getWidth(), width);

        for (int i = 0; i < EditorLayout::numTabs; ++i)
        {
            EXPECT_EQ (editor->getTabButton (i).getBounds(), layout.tabButtons[(size_t) i]);
            EXPECT_EQ (editor->getTabButton (i).getWidth(), 58);
        }
        EXPECT_EQ (editor->getPresetNameLabel().getBounds(), layout.presetNameLabel);
        ASSERT_NE (editor->getHeaderMasterKnob(), nullptr);
        EXPECT_EQ (editor->getHeaderMasterKnob()->getBounds(), layout.headerMasterKnob);
        EXPECT_EQ (editor->getFilterRoutingBox().getBounds(), layout.filterRoutingBox);
        EXPECT_EQ (editor->getCapturePanel().getBounds(), layout.captureArea);
        // The matrix, global and FX panels all share bodyArea. Which one is visible depends on the
        // current tab.
        EXPECT_EQ (editor->getModMatrixPanel().getBounds(), layout.bodyArea);
        EXPECT_EQ (editor->getGlobalPanel().getBounds(), layout.bodyArea);
        EXPECT_EQ (editor->getFxRackPanel().getBounds(), layout.bodyArea);
        EXPECT_EQ (editor->getKeyboardPanel().getBounds(), layout.keyboardPanel);
    }

    editor->setSize (1280, 800);
    // These match the reference rectangles that EditorLayoutTest pins for the default size.
    EXPECT_EQ (editor->getPresetNameLabel().getBounds(), Rect (600, 14, 392, 28));
    EXPECT_EQ (editor->getHeaderMasterKnob()->getBounds(), Rect (1168, 11, 34, 34));
    // Nothing is loaded yet: the display names the fresh sound.
    EXPECT_EQ (editor->getPresetNameLabel().getText(), "Init");
}

TEST_F (EditorFixture, TabsSwitchTheBodyAndExactlyOneIsOn)
{
    auto* transpose = editor->getGlobalPanel().getTransposeKnob();
    auto* globalMaster = editor->getGlobalPanel().getMasterKnob();
    ASSERT_NE (transpose, nullptr);
    ASSERT_NE (globalMaster, nullptr);
    EXPECT_EQ (transpose->getSuffix(), " st");
    EXPECT_EQ (globalMaster->getSuffix(), " dB");
    // The header master knob hides its value text.
    EXPECT_FALSE (editor->getHeaderMasterKnob()->getShowValue());

    struct Case { int tab; const char* text; bool oscControls; bool globalKnobs; };
    // The order visits the other tabs first and ends on OSC, so switching back to the starting tab
    // is also checked.
    const Case cases[] = {
        { 4, "GLOBAL", false, true },
        { 1, "MIX", false, false },
        { 2, "FX", false, false },
        { 3, "MATRIX", false, false },
        { 0, "OSC", true, false },
    };

    EXPECT_EQ (editor->getCurrentTab(), 0);
    for (const auto& c : cases)
    {
        auto& button = editor->getTabButton (c.tab);
        EXPECT_EQ (button.getButtonText(), c.text);
        // Calling onClick directly runs the tab's handler without any mouse event.
        ASSERT_TRUE (button.onClick != nullptr);
        button.onClick();

        EXPECT_EQ (editor->getCurrentTab(), c.tab) << c.text;
        for (int i = 0; i < EditorLayout::numTabs; ++i)
            EXPECT_EQ (editor->getTabButton (i).getToggleState(), i == c.tab) << c.text << " button " << i;

        // Only OSC shows the routing box and capture card, and only GLOBAL shows the global and
        // voicing panels. The keyboard and header knob stay visible on every tab.
        EXPECT_EQ (editor->getFilterRoutingBox().isVisible(), c.oscControls) << c.text;
        EXPECT_EQ (editor->getCapturePanel().isVisible(), c.oscControls) << c.text;
        EXPECT_EQ (editor->getGlobalPanel().isVisible(), c.globalKnobs) << c.text;
        EXPECT_EQ (editor->getModMatrixPanel().isVisible(), c.tab == 3) << c.text;
        EXPECT_EQ (editor->getFxRackPanel().isVisible(), c.tab == 2) << c.text;
        EXPECT_EQ (editor->getVoicingArpPanel().isVisible(), c.globalKnobs) << c.text;
        EXPECT_TRUE (editor->getKeyboardPanel().isVisible()) << c.text;
        EXPECT_TRUE (editor->getHeaderMasterKnob()->isVisible()) << c.text;
    }

    editor->getTabButton (4).onClick();
    // The voicing panel lies below the global panel's title, the three knobs below it.
    EXPECT_EQ (editor->getVoicingArpPanel().getBounds(), Rect (24, 104, 1232, 325));
    // getLocalArea maps each knob's bounds from its nested parent into editor coordinates.
    EXPECT_EQ (editor->getLocalArea (transpose, transpose->getLocalBounds()), Rect (565, 447, 209, 221));
    EXPECT_EQ (editor->getLocalArea (globalMaster, globalMaster->getLocalBounds()), Rect (1031, 447, 209, 221));

    // A resize keeps the tab.
    editor->setSize (1000, 650);
    EXPECT_EQ (editor->getCurrentTab(), 4);
    EXPECT_TRUE (editor->getGlobalPanel().isVisible());
}

TEST_F (EditorFixture, TheSpaceKeyStartsAndStopsARecordingAndOtherKeysPassThrough)
{
    // Returning false lets keys other than space pass on to the host.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    auto& device = processor.getAudioInputCapture();
    auto& bus = processor.getInputBusRecorder();
    // A take counts as running if either the input device capture or the bus recorder is
    // recording.
    const auto recording = [&] { return device.getState() == AudioInputCapture::recording || bus.getState() == InputBusRecorder::recording; };

    // Without an input device of its own the take falls back to the processor's input bus, so
    // with that bus switched on a recording starts on any machine.
    auto* inputBus = processor.getBus (true, 0);
    ASSERT_NE (inputBus, nullptr);
    ASSERT_TRUE (inputBus->enable (true));
    // Preparing again after enabling the bus means the processor runs with the bus switched on
    // before the take starts.
    processor.prepareToPlay (48000.0, 256);

    ASSERT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    ASSERT_TRUE (recording());
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::recording);

    // A timer tick during a take must not overwrite the recording status.
    editor->timerCallback();
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::recording) << "the tick leaves a running take alone";

    // The second space stops the take and hands it off for processing.
    ASSERT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (recording());
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::processing);

    // The capture session collects and analyses the take. No block ran while the bus
    // recorded, so the take is empty: nothing is captured and the card says why.
    ASSERT_TRUE (processor.getCaptureSession().waitUntilIdle (10000));
    editor->timerCallback();
    EXPECT_EQ (device.getState(), AudioInputCapture::idle);
    EXPECT_EQ (bus.getState(), InputBusRecorder::idle);
    EXPECT_FALSE (processor.getCaptureEngine().hasData());
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(),
               CaptureReadout::rejectionMessage (CaptureAnalysis::Rejection::empty));
    device.closeDevice();
}

TEST_F (EditorFixture, WithoutAnyInputTheRecordButtonSaysSoAndTheMessageStays)
{
    {
        // If a take can start here, this machine has a real input and the no-input path cannot be
        // reached, so the test is skipped.
        AudioInputCapture probe;
        if (probe.startTake (0.1f, 1.0f, -60.0f))
            GTEST_SKIP() << "this machine has an input device, so a recording would start";
    }

    // The input bus is off unless the host switches it on.
    auto* inputBus = processor.getBus (true, 0);
    ASSERT_NE (inputBus, nullptr);
    ASSERT_FALSE (inputBus->isEnabled());

    ASSERT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::noInput);
    // The message is held, which is why the timer tick below leaves it on screen.
    EXPECT_TRUE (editor->getCapturePanel().isStatusHeld());

    editor->timerCallback();
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::noInput);
}

TEST_F (EditorFixture, DroppedFilesAreCapturedOrExplained)
{
    const test::ScopedTemporaryFolder folder;
    const auto tone = folder.folder.getChildFile ("tone.wav");
    ASSERT_TRUE (writeSineWav (tone, 220.0, 48000.0, 1.0));
    const auto text = folder.folder.getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("not a sound"));
    const auto broken = folder.folder.getChildFile ("broken.wav");
    // The file starts with the RIFF tag, but nothing after it is valid audio.
    ASSERT_TRUE (broken.replaceWithText ("RIFF but nothing after it"));

    struct Failure { juce::String path; juce::String message; };
    // The text file is refused as not audio. The .wav that cannot be parsed is reported as
    // unreadable.
    const Failure failures[] = {
        { text.getFullPathName(), "That file is not an audio file." },
        { broken.getFullPathName(), "Could not read that audio file." },
    };
    for (const auto& failure : failures)
    {
        editor->filesDropped ({ failure.path }, 10, 10);
        ASSERT_TRUE (processor.getCaptureSession().waitUntilIdle (10000));
        EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), failure.message);
        // Failure messages are shown in the recording red.
        EXPECT_EQ (editor->getCapturePanel().getStatusLabel().findColour (juce::Label::textColourId), brand::recordingRed);
        editor->timerCallback();
        EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), failure.message) << "a failure stays on screen";
        EXPECT_FALSE (processor.getCaptureEngine().hasData());
    }

    // A text file first is passed over for the sound after it. The file is read and analysed
    // off the message thread; the card says so meanwhile.
    editor->filesDropped ({ text.getFullPathName(), tone.getFullPathName() }, 10, 10);
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::processing);
    ASSERT_TRUE (processor.getCaptureSession().waitUntilIdle (10000));
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), "Loaded tone.wav ...");
    EXPECT_FALSE (editor->getCapturePanel().isStatusHeld()) << "the failure's message gives way";
    ASSERT_TRUE (processor.getCaptureEngine().hasData());
    // The one-second tone at 48 kHz gives a preview 48000 samples long.
    EXPECT_EQ (processor.getPreviewLength(), 48000);

    // The next tick turns the "Loaded" message into the captured status, shown in gold with the
    // analysed root and confidence.
    editor->timerCallback();
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::captured);
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().findColour (juce::Label::textColourId), brand::accentGold);
    // 220 Hz reads as A3 with no cents offset.
    EXPECT_EQ (editor->getCapturePanel().getRootLabel().getText(), "ROOT  A3  220.0 Hz");
    EXPECT_EQ (editor->getCapturePanel().getConfidenceLabel().getText(), "CONFIDENCE  HIGH");

    auto& preview = editor->getCapturePanel().getPreviewButton();
    EXPECT_TRUE (preview.isEnabled());
    EXPECT_EQ (preview.getButtonText(), CaptureSectionTexts::previewStart);
    // Each click toggles preview playback on the processor and swaps the button text.
    preview.onClick();
    EXPECT_TRUE (processor.isPreviewPlaying());
    EXPECT_EQ (preview.getButtonText(), CaptureSectionTexts::previewStop);
    preview.onClick();
    EXPECT_FALSE (processor.isPreviewPlaying());
    EXPECT_EQ (preview.getButtonText(), CaptureSectionTexts::previewStart);
}

TEST_F (EditorFixture, RootAndConfidenceReadoutsFollowTheCapture)
{
    struct Case { float root; float confidence; const char* rootText; juce::Colour rootColour; const char* level; juce::Colour levelColour; };
    // A confidence of 0.9 reads HIGH in gold, 0.6 and 0.5 read MED in amber, and 0.3 reads LOW
    // with both labels grey. 443.1 Hz is 1200 times log2 of 443.1 over 440, about +12 cents from
    // A4. 254 Hz lies about +49 cents above B3, which is nearer than C4 at about -51.
    const Case cases[] = {
        { 440.0f, 0.9f, "ROOT  A4  440.0 Hz", brand::accentGold, "CONFIDENCE  HIGH", brand::accentGold },
        { 440.0f, 0.6f, "ROOT  A4  440.0 Hz", brand::accentGold, "CONFIDENCE  MED", brand::accentAmber },
        { 443.1f, 0.3f, "ROOT  A4 +12c  443.1 Hz", brand::textGrey, "CONFIDENCE  LOW", brand::textGrey },
        { 254.0f, 0.5f, "ROOT  B3 +49c  254.0 Hz", brand::accentGold, "CONFIDENCE  MED", brand::accentAmber },
    };

    for (const auto& c : cases)
    {
        publishCapture (processor.getCaptureEngine(), c.root, c.confidence);
        // Readouts change only on a tick, which copies the engine's state into the labels.
        editor->timerCallback();
        EXPECT_EQ (editor->getCapturePanel().getRootLabel().getText(), c.rootText);
        EXPECT_EQ (editor->getCapturePanel().getRootLabel().findColour (juce::Label::textColourId), c.rootColour) << c.rootText;
        EXPECT_EQ (editor->getCapturePanel().getConfidenceLabel().getText(), c.level) << c.rootText;
        EXPECT_EQ (editor->getCapturePanel().getConfidenceLabel().findColour (juce::Label::textColourId), c.levelColour) << c.rootText;
    }

    // Clearing the engine returns every readout to its idle text on the next tick.
    processor.getCaptureEngine().clear();
    editor->timerCallback();
    EXPECT_EQ (editor->getCapturePanel().getRootLabel().getText(), "ROOT  ---");
    EXPECT_EQ (editor->getCapturePanel().getConfidenceLabel().getText(), "CONFIDENCE");
    EXPECT_EQ (editor->getCapturePanel().getStatusLabel().getText(), CaptureSectionTexts::idle);
}

TEST_F (EditorFixture, TheOutputMeterShowsTheInputLevelAndFallsBy078PerTick)
{
    auto& input = processor.getAudioInputCapture();
    std::vector<float> loud (256, 0.5f), silent (256, 0.0f);
    const float* loudChannel[] = { loud.data() };
    const float* silentChannel[] = { silent.data() };

    // Feeds one block straight into the device callback. A constant 0.5 signal gives a level above
    // 0.4.
    input.audioDeviceIOCallbackWithContext (loudChannel, 1, nullptr, 0, 256, {});
    const float level = input.getInputLevel();
    ASSERT_GT (level, 0.4f);

    editor->timerCallback();
    // On the first tick the meter takes the input level exactly.
    EXPECT_FLOAT_EQ (editor->getLevelMeterValue(), level);

    // The input falls silent: its own meter decays to nothing, the editor's by 0.78 a tick.
    for (int i = 0; i < 200; ++i)
        input.audioDeviceIOCallbackWithContext (silentChannel, 1, nullptr, 0, 256, {});
    ASSERT_LT (input.getInputLevel(), 1.0e-6f);

    editor->timerCallback();
    // Once the input is silent, each tick multiplies the editor's value by 0.78. After 19 ticks,
    // 0.78 to the power 19 is about 0.009, which is below 0.01 even for a level of 1.
    EXPECT_NEAR (editor->getLevelMeterValue(), level * 0.78f, 1.0e-6f);
    // Ticks 1 to 18 add eighteen ticks to the one above, nineteen in all.
    for (int tick = 1; tick < 19; ++tick)
        editor->timerCallback();
    EXPECT_LT (editor->getLevelMeterValue(), 0.01f);
}

TEST_F (EditorFixture, OnlyAudioFilesLightTheCaptureCard)
{
    // One audio file is enough for the drag to be of interest, and an upper-case extension is
    // accepted.
    EXPECT_FALSE (editor->isInterestedInFileDrag ({ "/tmp/notes.txt" }));
    EXPECT_TRUE (editor->isInterestedInFileDrag ({ "/tmp/notes.txt", "/tmp/LOOP.WAV" }));

    const auto cardCentre = editor->getLayout().captureArea.getCentre();
    // Samples 20 pixels above the card's centre before any drag, as a reference.
    const auto before = snapshot().getPixelAt (cardCentre.x, cardCentre.y - 20);

    editor->fileDragEnter ({ "/tmp/notes.txt" }, 0, 0);
    EXPECT_FALSE (editor->getCapturePanel().isFileDragOver());

    editor->fileDragEnter ({ "/tmp/kick.flac" }, 0, 0);
    EXPECT_TRUE (editor->getCapturePanel().isFileDragOver());
    const auto during = snapshot().getPixelAt (cardCentre.x, cardCentre.y - 20);
    EXPECT_GT (during.getRed(), before.getRed()) << "the card is washed with gold";
    EXPECT_GT (during.getRed(), during.getBlue());

    editor->fileDragExit ({ "/tmp/kick.flac" });
    EXPECT_FALSE (editor->getCapturePanel().isFileDragOver());
    // After the drag leaves, the pixel returns exactly to its earlier value.
    EXPECT_EQ (snapshot().getPixelAt (cardCentre.x, cardCentre.y - 20), before);

    editor->fileDragEnter ({ "/tmp/kick.flac" }, 0, 0);
    // A drop ends the drag highlight even when the file does not exist. The wait lets the session
    // settle before the test ends.
    editor->filesDropped ({ "/tmp/does-not-exist.flac" }, 0, 0);
    EXPECT_FALSE (editor->getCapturePanel().isFileDragOver());
    EXPECT_TRUE (processor.getCaptureSession().waitUntilIdle (10000));
}

TEST_F (EditorFixture, RendersEveryTabAtTheDefaultAndTheSmallestSize)
{
    // The pictures are left in the test's working folder for a person to look at.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots");
    ASSERT_TRUE (folder.createDirectory());

    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 } })
    {
        editor->setSize (width, height);
        for (int tab = 0; tab < EditorLayout::numTabs; ++tab)
        {
            editor->selectTab (tab);
            const auto image = snapshot();
            ASSERT_EQ (image.getWidth(), width);

            // Names follow the size and the tab text, for example editor-1280x800-osc.png.
            const auto file = folder.getChildFile ("editor-" + juce::String (width) + "x" + juce::String (height)
                                                   + "-" + editor->getTabButton (tab).getButtonText().toLowerCase() + ".png");
            // JUCE's FileOutputStream appends to an existing file, so the old picture is deleted
            // first.
            file.deleteFile();
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

            const auto& layout = editor->getLayout();
            // Probes the header fill, its bottom separator row at y 55, the keyboard strip and the
            // preset box. All of these must hold on every tab and at both sizes.
            EXPECT_LE (test::colourDistance (image.getPixelAt (width / 2, 3), brand::panelHeader), 2) << "top bar";
            EXPECT_LE (test::colourDistance (image.getPixelAt (width / 2, 55), brand::separator), 2) << "top bar's lower edge";
            EXPECT_LE (test::colourDistance (image.getPixelAt (3, height - 3), brand::panelHeader), 2) << "keyboard strip";
            EXPECT_LE (test::colourDistance (image.getPixelAt (layout.presetNameLabel.getX() + 2, layout.presetBoxArea.getY() + 3),
                                       brand::panelRaised), 3) << "preset box";

            // The logo is painted in gold: somewhere in its box the red channel clearly leads.
            int goldPixels = 0;
            // This scans the same region where EditorPainterTest finds the logo box, starting at x
            // 16 and y 17.
            for (int y = 16; y < 40; ++y)
                for (int x = 16; x < 110; ++x)
                    if (const auto pixel = image.getPixelAt (x, y); pixel.getRed() > 120 && pixel.getRed() > pixel.getBlue() + 50)
                        ++goldPixels;
            EXPECT_GT (goldPixels, 100) << "logo at tab " << tab;
        }
    }

    // The MIX and GLOBAL tabs frame their body.
    editor->setSize (1280, 800);
    // (Left of the enlarged mixer, which covers the middle of the MIX tab.)
    const auto bodyPixel = [this] (int tab)
    {
        editor->selectTab (tab);
        return snapshot().getPixelAt (50, 300);
    };
    EXPECT_LE (test::colourDistance (bodyPixel (1), brand::panelDark), 2);
    EXPECT_LE (test::colourDistance (bodyPixel (4), brand::panelDark), 2);
}

} // namespace halvo
