#pragma once

#include "engine/HalvoSynthAudioProcessor.h"
#include "support/EditorTestSupport.h"
#include "support/SignalAnalysis.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace halvo::test
{

/** A prepared processor and its editor shown in a window of its own, played with the
    desktop's mouse, as a musician meets it. */
class ShownEditor : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;

    ShownEditor()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        editor = std::make_unique<HalvoSynthAudioProcessorEditor> (processor);
        shown = std::make_unique<ShownOnDesktop> (*editor);
        mouse = std::make_unique<DesktopMouse> (*editor);
    }

    ~ShownEditor() override
    {
        mouse.reset();
        shown.reset();
        editor.reset();
    }

    void click (juce::Component& component)
    {
        const auto centre = component.getLocalBounds().getCentre();
        mouse->press (component, centre);
        mouse->release (component, centre);
    }

    /** The loudness of the second half of a rendering, where a note has settled. */
    static double settledRms (const std::vector<float>& samples)
    {
        const auto half = samples.size() / 2;
        return rms (samples.data() + half, (int) (samples.size() - half));
    }

    HalvoSynthAudioProcessor processor;
    std::unique_ptr<HalvoSynthAudioProcessorEditor> editor;
    std::unique_ptr<ShownOnDesktop> shown;
    std::unique_ptr<DesktopMouse> mouse;
};

} // namespace halvo::test
