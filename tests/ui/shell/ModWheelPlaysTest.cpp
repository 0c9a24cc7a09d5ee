#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** The energy of the first difference against the signal's: higher for a brighter sound. */
    double brightness (const std::vector<float>& signal)
    {
        double energy = 0.0, edges = 0.0;
        for (size_t i = 1; i < signal.size(); ++i)
        {
            energy += (double) signal[i] * signal[i];
            edges += ((double) signal[i] - signal[i - 1]) * ((double) signal[i] - signal[i - 1]);
        }
        return edges / std::max (energy, 1.0e-12);
    }

    // The on-screen MOD wheel, pushed up with the mouse, opens a filter the wheel is routed to.
    TEST (ModWheelPlays, TheOnScreenWheelPushedUpOpensTheFilterItIsRoutedTo)
    {
        HalvoSynthAudioProcessor processor;
        test::setParameter (processor, ids::filter[0].cutoff, 300.0f);
        ASSERT_TRUE (processor.createRouteFromDrop ("MODWHEEL", ids::filter[0].cutoff));
        processor.setRouteDepth (0, 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);

        HalvoSynthAudioProcessorEditor editor (processor);
        test::ShownOnDesktop shown (editor);
        test::DesktopMouse mouse (editor);

        juce::MidiBuffer noteOn;
        noteOn.addEvent (juce::MidiMessage::noteOn (1, 45, 0.8f), 0);
        test::renderLeftChannel (processor, 10, blockSize, noteOn);
        const double down = brightness (test::renderLeftChannel (processor, 20, blockSize));

        auto& wheel = editor.getKeyboardPanel().getModWheel();
        mouse.drag (wheel, { wheel.getWidth() / 2, wheel.getHeight() - 2 }, wheel, { wheel.getWidth() / 2, -20 });
        ASSERT_EQ (wheel.getValue(), 1.0);

        test::renderLeftChannel (processor, 10, blockSize);
        const double up = brightness (test::renderLeftChannel (processor, 20, blockSize));
        EXPECT_GT (up, 4.0 * down);
    }
} // namespace
} // namespace halvo
