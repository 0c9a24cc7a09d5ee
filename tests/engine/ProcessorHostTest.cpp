/*
 * Checks what the processor reports to a host. The instance from createPluginFilter is a
 * HalvoSynthAudioProcessor with a fixed name, MIDI answers, zero tail and an editor, while one
 * built directly reports no editor and creates none. Both expose one enabled stereo output and one
 * disabled capture input, and accept only mono or stereo on each side.
 */
#include "engine/HalvoSynthAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{

using Set = juce::AudioChannelSet;

TEST (ProcessorHost, FixedAnswersToTheHost)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    // The dynamic_cast confirms that the factory returns the synth's own processor type.
    ASSERT_NE (dynamic_cast<halvo::HalvoSynthAudioProcessor*> (processor.get()), nullptr);

    EXPECT_EQ (processor->getName(), "HALVO SYNTHESIZER");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (processor->hasEditor());
}

// Programs without a screen build the bare processor; the framework asks that its two answers
// about an editor agree.
TEST (ProcessorHost, TheBareProcessorHasNoEditor)
{
    halvo::HalvoSynthAudioProcessor processor;

    EXPECT_FALSE (processor.hasEditor());
    // The unique_ptr frees anything createEditor might return; the bare processor must return
    // null, in line with hasEditor() being false.
    EXPECT_EQ (std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditor()), nullptr);
}

TEST (ProcessorHost, BusesAreAStereoOutputAndADisabledCaptureInput)
{
    halvo::HalvoSynthAudioProcessor processor;

    // Exactly one bus in each direction, so index 0 below is the only bus.
    ASSERT_EQ (processor.getBusCount (false), 1);
    ASSERT_EQ (processor.getBusCount (true), 1);

    auto* output = processor.getBus (false, 0);
    EXPECT_EQ (output->getName(), "Output");
    EXPECT_EQ (output->getCurrentLayout(), Set::stereo());
    EXPECT_TRUE (output->isEnabled());

    auto* input = processor.getBus (true, 0);
    EXPECT_EQ (input->getName(), "Capture Input");
    // The input's default layout is stereo, but the bus starts disabled.
    EXPECT_EQ (input->getDefaultLayout(), Set::stereo());
    EXPECT_FALSE (input->isEnabled());
}

TEST (ProcessorHost, BusLayoutsAcceptMonoOrStereoOnly)
{
    halvo::HalvoSynthAudioProcessor processor;

    struct Case
    {
        Set input;
        Set output;
        bool supported;
    };

    // Mono or stereo output is accepted with a disabled, mono or stereo input; 5.1 or quadraphonic
    // on either side is refused, and so is a disabled output.
    const Case cases[] = {
        { Set::disabled(), Set::stereo(), true },
        { Set::disabled(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::create5point1(), Set::stereo(), false },
        { Set::disabled(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::stereo(), Set::quadraphonic(), false },
    };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported)
            << "input " << c.input.getDescription() << ", output " << c.output.getDescription();
    }

    // A layout with no input bus at all is also accepted.
    juce::AudioProcessor::BusesLayout withoutInputBus;
    withoutInputBus.outputBuses.add (Set::stereo());
    EXPECT_TRUE (processor.isBusesLayoutSupported (withoutInputBus));
}

} // namespace
