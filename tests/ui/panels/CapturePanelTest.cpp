#include "engine/HalvoSynthAudioProcessor.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "ui/panels/CapturePanel.h"
#include "ui/shell/EditorLayout.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;
} // namespace

TEST (CapturePanel, ControlsStackInsideTheCardInOrder)
{
    // The card of the largest window, the one with room for every control.
    const auto card = EditorLayout::compute (1920, 1248).captureArea;
    const auto l = CapturePanel::computeLayout (card.getWidth(), card.getHeight());
    const Rect inside (0, 0, card.getWidth(), card.getHeight());

    const Rect stack[] = { l.waveformDisplay, l.wavetableStripArea, l.rootLabel, l.statusLabel, l.previewButton };
    for (const auto& control : stack)
    {
        EXPECT_TRUE (inside.contains (control)) << control.toString();
        EXPECT_GT (control.getHeight(), 0) << control.toString();
    }

    for (size_t i = 1; i < std::size (stack); ++i)
        EXPECT_GE (stack[i].getY(), stack[i - 1].getBottom()) << i;

    EXPECT_EQ (l.captureButton.getWidth(), l.captureButton.getHeight());
    EXPECT_GE (l.captureButton.getWidth(), 54);
    EXPECT_LE (l.captureButton.getWidth(), 76);
    EXPECT_GE (l.captureButton.getY(), l.waveformDisplay.getBottom());
    EXPECT_EQ (l.rootLabel.getY(), l.confidenceLabel.getY());
    EXPECT_EQ (l.rootLabel.getRight(), l.confidenceLabel.getX());
    EXPECT_EQ (l.modeBox.getY(), l.previewButton.getY());
    EXPECT_LE (l.previewButton.getRight() + 4, l.modeBox.getX());
    EXPECT_EQ (l.titleLabel, Rect (0, 7, card.getWidth(), 15));
}

TEST (CapturePanel, ConfidenceDotsLightUpWithTheCapture)
{
    HalvoSynthAudioProcessor processor;
    CapturePanel panel (processor.getParameters());
    const auto card = EditorLayout::compute (1920, 1248).captureArea;
    panel.setSize (card.getWidth(), card.getHeight());
    const auto label = panel.getConfidenceLabel().getBounds();
    ASSERT_GT (label.getWidth(), 0);

    struct Case { bool valid; float confidence; int lit; };
    const Case cases[] = { { false, 0.9f, 0 }, { true, 0.2f, 1 }, { true, 0.6f, 2 }, { true, 0.9f, 3 } };
    const juce::Colour litColours[] = { brand::accentGoldDim, brand::accentAmber, brand::accentGoldBright };

    for (const auto& c : cases)
    {
        panel.readCapture = [c]
        {
            CapturePanel::Readout readout;
            readout.captureValid = c.valid;
            readout.rootFrequency = 440.0f;
            readout.confidence = c.confidence;
            return readout;
        };
        panel.refresh();
        const auto image = test::renderComponent (panel);

        for (int dot = 0; dot < 3; ++dot)
        {
            const auto centre = image.getPixelAt (label.getCentreX() - 21 + 14 * dot + 4, label.getBottom() - 1 + 4);
            if (dot < c.lit)
                EXPECT_LE (test::colourDistance (centre, litColours[dot]), 4) << "dot " << dot << " at " << c.confidence;
            else
                EXPECT_GT (test::colourDistance (centre, litColours[dot]), 40) << "dot " << dot << " at " << c.confidence;
        }
    }
}

} // namespace halvo
