#pragma once

#include "engine/HalvoSynthAudioProcessor.h"
#include "support/EditorTestSupport.h"
#include "support/SignalAnalysis.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <cmath>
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

    /** Plays the processor on for about the given time; the left channel. */
    std::vector<float> render (double seconds)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> left;
        for (int b = 0; b < (int) std::ceil (seconds * sampleRate / blockSize); ++b)
        {
            midi.clear();   // the processor adds the keyboard's notes to it
            processor.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }
        return left;
    }

    /** The pitch of the last 100 ms of a rendering of one saw (zero crossings). */
    static double pitchAtTheEnd (const std::vector<float>& samples)
    {
        const int n = std::min ((int) samples.size(), 4800);
        return frequencyFromZeroCrossings (samples.data() + samples.size() - (size_t) n, n, sampleRate);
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
