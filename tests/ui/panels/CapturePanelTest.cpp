/*
 * Tests the capture card's panel: its layout at a range of window sizes, its three confidence
 * dots, and its status line for pitched, unsure, unpitched and rejected captures. The layout test
 * sizes the panel to the capture area that EditorLayout computes. It then checks each control's
 * bounds, minimum size and overlaps, and whether its longest texts fit. The behaviour tests
 * replace the panel's readCapture and readCapturedCycle callbacks with lambdas returning a chosen
 * readout and then call refresh. This way the panel's state follows from that readout alone, with
 * no capture running.
 */
#include "capture/CaptureReadout.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "support/EditorTestSupport.h"
#include "support/PixelChecks.h"
#include "ui/panels/CapturePanel.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/shell/EditorLayout.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;
} // namespace

/** The longest text a label shows must fit its width, narrowed at most to the label's own
    limit, on as many lines as its height holds. */
void expectTextFits (const juce::Label& label, const juce::String& text, const juce::String& where)
{
    const auto font = label.getFont();
    const auto border = label.getBorderSize();
    // Usable width leaves out the label's border on both sides.
    const float width = (float) (label.getWidth() - border.getLeftAndRight());
    // Whole lines that fit in the bordered height, at least one. A 40 px label with no border and
    // a 14 px font holds 2 lines.
    const int lines = std::max (1, (int) ((float) (label.getHeight() - border.getTopAndBottom()) / font.getHeight()));
    // The label may squeeze text down to its minimum horizontal scale, so the narrowest it can
    // draw is the natural width times that scale.
    const float needed = font.getStringWidthFloat (text) * label.getMinimumHorizontalScale();
    // The room allowed is the width times the line count.
    EXPECT_LE (needed, width * (float) lines) << where << ": \"" << text << "\" on " << lines << " line(s)";
}

TEST (CapturePanel, EveryControlIsVisibleAndUsableAtEveryWindowSize)
{
    // Sets up JUCE's GUI support for the components made below.
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvoSynthAudioProcessor processor;
    CapturePanel panel (processor.getParameters());

    // Common window sizes plus the two lopsided extremes: tall and narrow, and wide and short.
    const std::pair<int, int> windows[] = { { 1000, 650 }, { 1100, 700 }, { 1280, 800 }, { 1440, 900 },
                                            { 1600, 1000 }, { 1920, 1248 }, { 1000, 1248 }, { 1920, 650 } };
    for (const auto& [windowWidth, windowHeight] : windows)
    {
        const auto card = EditorLayout::compute (windowWidth, windowHeight).captureArea;
        panel.setSize (card.getWidth(), card.getHeight());
        const auto where = juce::String (windowWidth) + "x" + juce::String (windowHeight) + ", card " + card.toString();
        // Bounds are checked in the panel's own coordinates, so the card's origin is dropped.
        const Rect inside (0, 0, card.getWidth(), card.getHeight());

        // Each minimum is the smallest size that still counts as usable; a control squeezed below
        // it fails even if it is visible.
        struct Control { const char* name; juce::Component& component; int minWidth; int minHeight; };
        const Control controls[] = {
            { "title", panel.getTitleLabel(), 100, 14 },
            { "record button", panel.getCaptureButton(), 28, 28 },
            { "waveform", panel.getWaveformDisplay(), 60, 24 },
            { "captured cycle", panel.getCapturedWavetableView(), 44, 24 },
            { "root", panel.getRootLabel(), 80, 14 },
            { "confidence", panel.getConfidenceLabel(), 50, 14 },
            { "status", panel.getStatusLabel(), 150, 14 },
            { "mode box", panel.getModeBox(), 60, 18 },
            { "preview button", panel.getPreviewButton(), 90, 18 },
        };

        for (const auto& control : controls)
        {
            const auto bounds = control.component.getBounds();
            EXPECT_TRUE (control.component.isVisible()) << control.name << " at " << where;
            EXPECT_TRUE (inside.contains (bounds)) << control.name << " " << bounds.toString() << " at " << where;
            EXPECT_GE (bounds.getWidth(), control.minWidth) << control.name << " at " << where;
            EXPECT_GE (bounds.getHeight(), control.minHeight) << control.name << " at " << where;
        }

        // Each pair is checked once (j starts after i), and no two controls may overlap.
        for (size_t i = 0; i < std::size (controls); ++i)
            for (size_t j = i + 1; j < std::size (controls); ++j)
                EXPECT_FALSE (controls[i].component.getBounds().intersects (controls[j].component.getBounds()))
                    << controls[i].name << " overlaps " << controls[j].name << " at " << where;

        // The record button must stay square at every size.
        EXPECT_EQ (panel.getCaptureButton().getWidth(), panel.getCaptureButton().getHeight()) << where;

        // The dots sit beside the confidence text, clear of every control.
        const auto dots = CapturePanel::computeLayout (card.getWidth(), card.getHeight()).confidenceDots;
        EXPECT_TRUE (inside.contains (dots)) << where;
        EXPECT_GE (dots.getHeight(), 10) << where;
        for (const auto& control : controls)
            EXPECT_FALSE (dots.intersects (control.component.getBounds())) << "the dots overlap the " << control.name << " at " << where;

        expectTextFits (panel.getTitleLabel(), CaptureSectionTexts::title, where);
        // A long sample reading stands in for the widest text the root label shows.
        expectTextFits (panel.getRootLabel(), "ROOT  C#3 -49c  138.6 Hz", where);
        expectTextFits (panel.getConfidenceLabel(), "CONFIDENCE  HIGH", where);
        for (const auto* status : { CaptureSectionTexts::idle, CaptureSectionTexts::captured, CaptureSectionTexts::recording,
                                    CaptureSectionTexts::noInput, "Could not read that audio file.",
                                    CaptureSectionTexts::capturedNoPitch, CaptureSectionTexts::capturedUnsure })
            expectTextFits (panel.getStatusLabel(), status, where);
        // Each rejection message must fit the status label as well.
        for (const auto rejection : { CaptureAnalysis::Rejection::empty, CaptureAnalysis::Rejection::tooShort,
                                      CaptureAnalysis::Rejection::silent })
            expectTextFits (panel.getStatusLabel(), CaptureReadout::rejectionMessage (rejection), where);
    }
}

TEST (CapturePanel, ConfidenceDotsLightUpWithTheCapture)
{
    HalvoSynthAudioProcessor processor;
    CapturePanel panel (processor.getParameters());
    const auto card = EditorLayout::compute (1920, 1248).captureArea;
    panel.setSize (card.getWidth(), card.getHeight());
    // The dots share the width in three equal columns. Dot n is sampled at (2n+1)/6 of the width,
    // so dots 60 px wide starting at x 0 are sampled at 10, 30 and 50.
    const auto dots = CapturePanel::computeLayout (card.getWidth(), card.getHeight()).confidenceDots;
    ASSERT_GT (dots.getWidth(), 0);

    struct Case { bool valid; float confidence; int lit; };
    // An invalid capture lights no dot even at 0.9. Otherwise confidences of 0.2, 0.6 and 0.9
    // light one, two and three dots.
    const Case cases[] = { { false, 0.9f, 0 }, { true, 0.2f, 1 }, { true, 0.6f, 2 }, { true, 0.9f, 3 } };
    // Each dot has its own lit colour, indexed by its position.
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
            const auto centre = image.getPixelAt (dots.getX() + dots.getWidth() * (2 * dot + 1) / 6, dots.getCentreY());
            // A lit dot must be within 4 of its colour, and an unlit one more than 40 away, so a
            // dimmed look cannot pass as lit.
            if (dot < c.lit)
                EXPECT_LE (test::colourDistance (centre, litColours[dot]), 4) << "dot " << dot << " at " << c.confidence;
            else
                EXPECT_GT (test::colourDistance (centre, litColours[dot]), 40) << "dot " << dot << " at " << c.confidence;
        }
    }
}

TEST (CapturePanel, TheStatusLineSaysWhetherThePitchWasFound)
{
    HalvoSynthAudioProcessor processor;

    struct Case { const char* name; bool pitched; float confidence; const char* text; juce::Colour colour; };
    // Confidences of 0.9 and 0.5 read as captured in gold, and 0.3 reads as unsure in amber. A
    // missing pitch gives the no-pitch text in amber.
    const Case cases[] = {
        { "clear pitch", true, 0.9f, CaptureSectionTexts::captured, brand::accentGold },
        { "medium confidence", true, 0.5f, CaptureSectionTexts::captured, brand::accentGold },
        { "unsure pitch", true, 0.3f, CaptureSectionTexts::capturedUnsure, brand::accentAmber },
        { "no pitch at all", false, 0.0f, CaptureSectionTexts::capturedNoPitch, brand::accentAmber },
    };

    for (const auto& c : cases)
    {
        // A new panel for each case, so no status from an earlier case carries over.
        CapturePanel panel (processor.getParameters());
        panel.readCapture = [c]
        {
            CapturePanel::Readout readout;
            readout.captureValid = true;
            readout.rootFrequency = 261.6f;
            readout.confidence = c.confidence;
            readout.pitched = c.pitched;
            return readout;
        };
        panel.refresh();
        // A second refresh with the same readout must leave the status as it is.
        panel.refresh();
        EXPECT_EQ (panel.getStatusLabel().getText(), c.text) << c.name;
        EXPECT_EQ (panel.getStatusLabel().findColour (juce::Label::textColourId), c.colour) << c.name;
        // Every case is a valid capture, so the button shows captured even when the pitch is
        // unsure or missing.
        EXPECT_EQ (panel.getCaptureButton().getState(), CaptureButton::captured) << c.name;
    }
}

// soundHeld true means a capture is still held when the new take is rejected; false means nothing
// is held.
TEST (CapturePanel, ARejectedSoundSaysWhyAndTheCardShowsTheSoundStillHeld)
{
    HalvoSynthAudioProcessor processor;
    const auto reason = CaptureReadout::rejectionMessage (CaptureAnalysis::Rejection::silent);
    const std::vector<float> cycle (2048, 0.5f);

    for (const bool soundHeld : { true, false })
    {
        CapturePanel panel (processor.getParameters());
        // Captured by reference, so the lambda reports recording as the test flips it between
        // refreshes.
        bool recording = false;
        panel.readCapture = [soundHeld, &recording]
        {
            CapturePanel::Readout readout;
            readout.recording = recording;
            readout.captureValid = soundHeld;
            readout.rootFrequency = 440.0f;
            readout.confidence = 1.0f;
            return readout;
        };
        panel.readCapturedCycle = [&cycle, soundHeld] (int& length) -> const float*
        {
            length = (int) cycle.size();
            // When nothing is held this returns nullptr, with the length still set.
            return soundHeld ? cycle.data() : nullptr;
        };

        // The steps follow a take: refresh while idle, start the take, refresh while recording,
        // then stop and reject it.
        panel.refresh();
        panel.takeStarted();
        recording = true;
        panel.refresh();
        recording = false;
        panel.soundRejected (reason);
        // Later refreshes must not replace the rejection message with the status the readout alone
        // would give.
        for (int tick = 0; tick < 3; ++tick)
            panel.refresh();

        EXPECT_EQ (panel.getStatusLabel().getText(), reason) << soundHeld;
        EXPECT_EQ (panel.getStatusLabel().findColour (juce::Label::textColourId), brand::recordingRed) << soundHeld;
        // After the rejection the button goes back to captured when a sound is held, and to idle
        // when none is.
        EXPECT_EQ (panel.getCaptureButton().getState(), soundHeld ? CaptureButton::captured : CaptureButton::idle) << soundHeld;
        // The captured cycle view keeps data only when a cycle is still held.
        EXPECT_EQ (panel.getCapturedWavetableView().hasData(), soundHeld) << soundHeld;
        EXPECT_FALSE (panel.getWaveformDisplay().isRecording()) << soundHeld;
    }
}

} // namespace halvo
