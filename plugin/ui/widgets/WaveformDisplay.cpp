/*
 * Keeps a copy of a waveform and reduces it to one min/max pair per pixel column plus a closed
 * outline path, rebuilt when the samples or the size change. paint draws the grid, then either a
 * placeholder text or the envelope bars coloured by confidence, then a preview playhead, a record
 * progress bar and a border that follows the state. The setters repaint only on a visible change,
 * and a negative progress value hides its marker.
 */
#include "ui/widgets/WaveformDisplay.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/CapturePalette.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    const juce::Colour kWaveformFair { 0xFFD9B96B };   // the gold of a fairly sure analysis

    // Progress is repainted only after it moves more than half a percent of the 0 to 1 range.
    constexpr float kProgressStep = 0.005f;
    constexpr float kConfidenceStep = 0.01f;
    // At height 100, a sample of 1.0 reaches 45 px above the centre line at 50, leaving 5 px to
    // the edge.
    constexpr float kAmplitudeScale = 0.45f;   // full scale reaches this share of the height

    /** A progress value is worth showing when it moves visibly or starts or stops. */
    bool progressChanged (float shown, float next)
    {
        // Going from 0.002 to -0.001 moves less than the step but crosses zero, so the marker
        // still gets hidden.
        return std::abs (next - shown) > kProgressStep || (shown < 0.0f) != (next < 0.0f);
    }

    juce::Colour waveformColour (float confidence)
    {
        // Confidence of 0.75 and up is full gold, 0.5 up to 0.75 is the fair gold, and anything
        // lower is the dim gold.
        if (confidence >= 0.75f)
            return CapturePalette::accentGold;
        return confidence >= 0.5f ? kWaveformFair : CapturePalette::accentGoldDim;
    }
} // namespace

WaveformDisplay::WaveformDisplay()
{
    setOpaque (false);
}

void WaveformDisplay::setWaveform (const float* data, int count)
{
    // A null pointer or a count below 1 clears the display instead of storing anything.
    if (data == nullptr || count < 1)
    {
        clearWaveform();
        return;
    }

    // The samples are copied, so the caller's buffer need not outlive the call.
    samples.assign (data, data + count);
    rebuildEnvelope();
    repaint();
}

void WaveformDisplay::clearWaveform()
{
    samples.clear();
    rebuildEnvelope();
    repaint();
}

void WaveformDisplay::setRecording (bool isRecording)
{
    if (recording != isRecording)
    {
        recording = isRecording;
        repaint();
    }
}

void WaveformDisplay::setRecordProgress (float progress)
{
    if (progressChanged (recordProgress, progress))
    {
        recordProgress = progress;
        repaint();
    }
}

void WaveformDisplay::setPreviewProgress (float progress)
{
    if (progressChanged (previewProgress, progress))
    {
        previewProgress = progress;
        repaint();
    }
}

void WaveformDisplay::setConfidence (float newConfidence)
{
    // Clamped to 0..1 before comparing, so out-of-range input settles at one end.
    const auto next = juce::jlimit (0.0f, 1.0f, newConfidence);

    // A step across a colour boundary is always shown, however small.
    if (std::abs (next - confidence) > kConfidenceStep || waveformColour (next) != waveformColour (confidence))
    {
        confidence = next;
        repaint();
    }
}

//==============================================================================
void WaveformDisplay::rebuildEnvelope()
{
    // 64-bit, so that n * i below cannot overflow for long recordings in wide displays.
    const auto columns = (juce::int64) getWidth();
    const auto n = (juce::int64) samples.size();

    outline.clear();

    // Before the first layout the width is 0; empty envelopes then make paint skip the bars.
    if (columns < 1 || n < 1)
    {
        minEnvelope.clear();
        maxEnvelope.clear();
        return;
    }

    minEnvelope.assign ((size_t) columns, 0.0f);
    maxEnvelope.assign ((size_t) columns, 0.0f);

    // Column i covers the samples from floor (n * i / columns) to ceil (n * (i + 1) / columns),
    // worked out in integers so that no column loses its last sample to rounding.
    for (juce::int64 i = 0; i < columns; ++i)
    {
        const auto start = std::min ((n * i) / columns, n - 1);
        // With 10 samples in 4 columns, the ranges are 0-3, 2-5, 5-8 and 7-10, so neighbours share
        // a sample where a boundary falls inside one. With fewer samples than columns, each column
        // still gets one sample.
        const auto end = std::min ((n * (i + 1) + columns - 1) / columns, n);

        if (end <= start)
            continue;

        const auto [lowest, highest] = std::minmax_element (samples.begin() + start, samples.begin() + end);
        minEnvelope[(size_t) i] = *lowest;
        maxEnvelope[(size_t) i] = *highest;
    }

    // The outline runs from the centre line along the maxima, and back along the minima.
    const float cy = 0.5f * (float) getHeight();
    const float scale = kAmplitudeScale * (float) getHeight();
    outline.preallocateSpace ((int) (3 * (2 * columns + 2)));
    outline.startNewSubPath (0.0f, cy);
    for (juce::int64 i = 0; i < columns; ++i)
        outline.lineTo ((float) i, cy - maxEnvelope[(size_t) i] * scale);
    // Walks back from the last column to the first, so the outline closes on itself.
    for (auto i = columns; --i >= 0;)
        outline.lineTo ((float) i, cy - minEnvelope[(size_t) i] * scale);
    outline.closeSubPath();
}

void WaveformDisplay::resized()
{
    // Rebuilt so there is again one envelope entry per pixel and the outline fits the new height.
    if (hasWaveform())
        rebuildEnvelope();
}

//==============================================================================
void WaveformDisplay::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const float cy = 0.5f * (float) h;
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (CapturePalette::backgroundBlack);
    g.fillRoundedRectangle (bounds, 4.0f);

    // Grid: the zero line and the quarters.
    g.setColour (CapturePalette::gridLine);
    g.fillRect (0, h / 2, w, 1);
    // The quarter lines keep 4 px from the top and bottom, so they are drawn only when h exceeds
    // 8.
    if (h - 4 > 4)
    {
        g.setColour (drawing::withAlphaByte (CapturePalette::gridLine, 0x80));
        for (const int x : { w / 4, w / 2, (3 * w) / 4 })
            g.fillRect (x, 4, 1, h - 8);
    }

    if (! hasWaveform())
    {
        g.setColour (drawing::withAlphaByte (CapturePalette::labelGrey, 0x80));
        g.setFont (brand::font (12.0f));
        g.drawFittedText (recording ? "RECORDING..." : "PRESS CAPTURE TO RECORD", getLocalBounds(),
                          juce::Justification::centred, 1, 0.5f);
    }
    else if (! maxEnvelope.empty())
    {
        const auto colour = waveformColour (confidence);
        const float scale = kAmplitudeScale * (float) h;
        const auto columns = (int) maxEnvelope.size();

        g.setColour (colour);
        for (int i = 0; i < columns; ++i)
        {
            const float top = maxEnvelope[(size_t) i];
            const float bottom = minEnvelope[(size_t) i];
            // A column whose minimum equals its maximum has no height and draws no bar.
            if (top > bottom)
                g.fillRect (juce::Rectangle<float> ((float) i, cy - top * scale, 1.0f, (top - bottom) * scale));
        }

        // A faint fill between the two outlines (made with the envelope).
        g.setColour (drawing::withAlphaByte (colour, 0x1A));
        g.fillPath (outline);
    }

    if (previewProgress >= 0.0f && hasWaveform())
    {
        const float x = juce::jmin (previewProgress, 1.0f) * (float) w;
        g.setColour (CapturePalette::accentGoldBright);
        g.drawLine (x, 4.0f, x, (float) h - 4.0f, 1.5f);
    }

    if (recordProgress >= 0.0f)
    {
        // The bar is 3 px tall, or the whole height in a component shorter than that.
        const float barHeight = (float) std::min (3, h);
        const juce::Rectangle<float> bar (2.0f, (float) h - barHeight, (float) std::max (w - 4, 0), barHeight);
        g.setColour (CapturePalette::panelDark);
        g.fillRect (bar);
        g.setColour (CapturePalette::recordingRed);
        g.fillRect (bar.withWidth (bar.getWidth() * juce::jmin (recordProgress, 1.0f)));
    }

    g.setColour (recording ? CapturePalette::recordingRed : (hasWaveform() ? CapturePalette::accentGoldDim : CapturePalette::gridLine));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 4.0f, 1.0f);
}

} // namespace halvo
