// The capture card names the input a take records from, and the header's meter follows it.

#include "engine/HalvoSynthAudioProcessor.h"
#include "support/ScopedHome.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/shell/EditorLayout.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace halvo
{
namespace
{
    // Prepares the processor at 48000 Hz with 256-sample blocks before the editor is built, so the
    // editor starts from a prepared processor.
    struct CaptureInputCard : public ::testing::Test
    {
        CaptureInputCard()
        {
            processor.prepareToPlay (48000.0, 256);
            editor = std::make_unique<HalvoSynthAudioProcessorEditor> (processor);
        }

        // The editor is released explicitly here, before any of the fixture's members are
        // destroyed.
        ~CaptureInputCard() override { editor.reset(); }

        /** The capture input switched on or off as a host or the standalone's audio settings
            would, and the audio it then hears. */
        void connectInputBus (bool connected)
        {
            // The bus is switched and the processor prepared again, so the change takes effect
            // before the editor looks at it.
            ASSERT_TRUE (processor.getBus (true, 0)->enable (connected));
            processor.prepareToPlay (48000.0, 256);
        }

        void playInput (float level)
        {
            juce::AudioBuffer<float> block (2, 256);
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (block.getWritePointer (channel), level, 256);
            juce::MidiBuffer midi;
            processor.processBlock (block, midi);
        }

        juce::Label& inputLabel() { return editor->getCapturePanel().getInputLabel(); }

        // Declared first, so the test home exists before the processor and editor are built and
        // outlasts them both.
        test::ScopedHome home;
        HalvoSynthAudioProcessor processor;
        std::unique_ptr<HalvoSynthAudioProcessorEditor> editor;
    };

    TEST_F (CaptureInputCard, TheCardNamesTheInputATakeRecordsFrom)
    {
        // Off, then on, then off again, so the label is shown to switch back as well as forth.
        const struct { bool busConnected; const char* name; const char* tip; } cases[] = {
            { false, CaptureSectionTexts::inputDevice, CaptureSectionTexts::inputDeviceTip },
            { true, CaptureSectionTexts::inputBus, CaptureSectionTexts::inputBusTip },
            { false, CaptureSectionTexts::inputDevice, CaptureSectionTexts::inputDeviceTip },
        };

        for (const auto& c : cases)
        {
            connectInputBus (c.busConnected);
            // One timer tick is enough for the card to read which input a take would use.
            editor->timerCallback();
            EXPECT_EQ (inputLabel().getText(), c.name) << "input bus connected: " << c.busConnected;
            EXPECT_EQ (inputLabel().getTooltip(), c.tip);
            EXPECT_TRUE (inputLabel().isVisible());
        }
    }

    TEST_F (CaptureInputCard, TheHeadersMeterFollowsTheInputBusWhenTakesRecordIt)
    {
        connectInputBus (true);
        playInput (0.5f);
        editor->timerCallback();
        // The meter must report the bus level of 0.5 to within 1e-6.
        EXPECT_NEAR (editor->getLevelMeterValue(), 0.5f, 1.0e-6f);
    }

    TEST (CaptureInputLabel, FitsBesideTheTitleInEveryCard)
    {
        // This test has no fixture, so it starts the JUCE GUI support itself before building a
        // panel.
        const juce::ScopedJuceInitialiser_GUI gui;
        HalvoSynthAudioProcessor processor;
        CapturePanel panel (processor.getParameters());

        // Besides the three usual windows, two mix a small width with a large height and a large
        // width with a small height.
        const std::pair<int, int> windows[] = { { 1000, 650 }, { 1280, 800 }, { 1920, 1248 }, { 1000, 1248 }, { 1920, 650 } };
        for (const auto& [width, height] : windows)
        {
            // The panel is given exactly the card area the editor's layout computes for each
            // window.
            const auto card = EditorLayout::compute (width, height).captureArea;
            panel.setSize (card.getWidth(), card.getHeight());
            const auto where = juce::String (width) + "x" + juce::String (height);
            const auto& label = panel.getInputLabel();

            EXPECT_TRUE (panel.getLocalBounds().contains (label.getBounds())) << where;
            EXPECT_FALSE (label.getBounds().intersects (panel.getTitleLabel().getBounds())) << where;
            for (const auto* name : { CaptureSectionTexts::inputBus, CaptureSectionTexts::inputDevice })
            {
                const auto font = label.getFont();
                // The space left for text is the label's width minus its left and right borders.
                const float room = (float) (label.getWidth() - label.getBorderSize().getLeftAndRight());
                // Each input name, squeezed by the label's minimum horizontal scale, must fit in
                // that space, so neither name needs cutting.
                EXPECT_LE (font.getStringWidthFloat (name) * label.getMinimumHorizontalScale(), room) << name << " at " << where;
            }
        }
    }
} // namespace
} // namespace halvo
