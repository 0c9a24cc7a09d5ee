/*
 * Checks that dragging the editor's on-screen MOD wheel changes the sound through the processor's
 * modulation routing. The filter cutoff starts low at 300 and is routed from MODWHEEL at full
 * depth. A held note's brightness is measured before and after the drag.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // The on-screen MOD wheel, pushed up with the mouse, opens a filter the wheel is routed to.
    TEST (ModWheelPlays, TheOnScreenWheelPushedUpOpensTheFilterItIsRoutedTo)
    {
        HalvoSynthAudioProcessor processor;
        test::setParameter (processor, ids::filter[0].cutoff, 300.0f);
        ASSERT_TRUE (processor.createRouteFromDrop ("MODWHEEL", ids::filter[0].cutoff));
        // Route 0 is the only route, so depth 1.0 lets a full wheel apply the whole sweep.
        processor.setRouteDepth (0, 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        HalvoSynthAudioProcessorEditor editor (processor);
        test::ShownOnDesktop shown (editor);
        test::DesktopMouse mouse (editor);

        juce::MidiBuffer noteOn;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, 45, 0.8f), 0);
        // These ten blocks are discarded, so the measurement below starts after the note's onset.
        test::renderLeftChannel (processor, 10, blockSize, noteOn);
        const double down = test::brightness (test::renderLeftChannel (processor, 20, blockSize));

        auto& wheel = editor.getKeyboardPanel().getModWheel();
        // The drag ends 20 pixels above the wheel's top, past its range, so it should pin at
        // exactly 1.0.
        mouse.drag (wheel, { wheel.getWidth() / 2, wheel.getHeight() - 2 }, wheel, { wheel.getWidth() / 2, -20 });
        ASSERT_EQ (wheel.getValue(), 1.0);

        // Ten more blocks are discarded so the measurement follows the wheel's change rather than
        // straddling it.
        test::renderLeftChannel (processor, 10, blockSize);
        const double up = test::brightness (test::renderLeftChannel (processor, 20, blockSize));
        EXPECT_GT (up, 4.0 * down);
    }
} // namespace
} // namespace halvo
