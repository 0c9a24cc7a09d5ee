#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace halvo
{

/** The strip above the record button that shows the captured sound.

    It keeps its own copy of the samples and draws them as one column per pixel, each from
    the lowest to the highest sample that falls under it. Over the picture it shows how far a
    take has got and where a preview is playing. Every setter for what changes while a take
    runs repaints only when the picture would change visibly, so the editor may call them on
    every tick. */
class WaveformDisplay : public juce::Component
{
public:
    WaveformDisplay();

    /** Shows a copy of count samples; a null pointer or a count below 1 clears the display. */
    void setWaveform (const float* data, int count);
    void clearWaveform();

    bool hasWaveform() const noexcept        { return ! samples.empty(); }
    int getNumSamples() const noexcept       { return (int) samples.size(); }

    /** Whether a take is running: the hint and the border say so. */
    void setRecording (bool isRecording);
    /** How far the take has got, 0 to 1, or -1 when none is running. */
    void setRecordProgress (float progress);
    /** Where the preview is playing, 0 to 1, or -1 when it is not. */
    void setPreviewProgress (float progress);
    /** How sure the analysis is of the sound's pitch, 0 to 1: the waveform's colour. */
    void setConfidence (float confidence);

    /** The values as last shown: a change too small to see is not taken. */
    bool isRecording() const noexcept        { return recording; }
    float getRecordProgress() const noexcept { return recordProgress; }
    float getPreviewProgress() const noexcept { return previewProgress; }
    float getConfidence() const noexcept     { return confidence; }

    /** Recomputes each pixel column's lowest and highest sample for the current width. */
    void rebuildEnvelope();
    const std::vector<float>& getMinEnvelope() const noexcept { return minEnvelope; }
    const std::vector<float>& getMaxEnvelope() const noexcept { return maxEnvelope; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::vector<float> samples;
    std::vector<float> minEnvelope, maxEnvelope;
    juce::Path outline;   // the envelope's outline, made with it rather than on every paint

    bool recording = false;
    float recordProgress = -1.0f;
    float previewProgress = -1.0f;
    float confidence = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformDisplay)
};

} // namespace halvo
