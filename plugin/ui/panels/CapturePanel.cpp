#include "ui/panels/CapturePanel.h"

#include "parameters/ParameterIds.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

namespace halvo
{

namespace
{
    using Rect = juce::Rectangle<int>;
    using ControlBinding::setLabel;
    using drawing::withAlphaByte;
} // namespace

CapturePanel::CapturePanel (juce::AudioProcessorValueTreeState& parameters)
{
    using ControlBinding::styleLabel;
    styleLabel (titleLabel, brand::accentGold, brand::font (13.0f, true), CaptureSectionTexts::title);
    styleLabel (statusLabel, brand::textGrey, brand::font (13.0f), CaptureSectionTexts::idle);
    styleLabel (rootLabel, brand::textGreyDim, brand::font (12.0f), CaptureSectionTexts::rootIdle);
    styleLabel (confidenceLabel, brand::textGreyDim, brand::font (11.0f, true), CaptureSectionTexts::confidenceIdle);

    previewButton.setButtonText (CaptureSectionTexts::previewStart);
    previewButton.setColour (juce::TextButton::buttonColourId, brand::panelRaised);
    previewButton.setColour (juce::TextButton::buttonOnColourId, brand::accentGoldDim);
    previewButton.setColour (juce::TextButton::textColourOffId, brand::accentGold);
    previewButton.setColour (juce::TextButton::textColourOnId, brand::textWhite);
    previewButton.setEnabled (false);
    previewButton.onClick = [this]
    {
        if (onPreviewClicked != nullptr)
            onPreviewClicked();
        refresh();
    };

    modeBox.setColour (juce::ComboBox::backgroundColourId, brand::panelRaised);
    modeBox.setColour (juce::ComboBox::textColourId, brand::textWhite);
    modeBox.setJustificationType (juce::Justification::centred);
    modeAttachment = ControlBinding::bindChoiceBox (modeBox, parameters.getParameter (ids::captureMode));

    for (juce::Component* control : { static_cast<juce::Component*> (&titleLabel), static_cast<juce::Component*> (&statusLabel),
                                      static_cast<juce::Component*> (&rootLabel), static_cast<juce::Component*> (&confidenceLabel),
                                      static_cast<juce::Component*> (&previewButton), static_cast<juce::Component*> (&modeBox) })
        addAndMakeVisible (control);
}

CapturePanel::~CapturePanel() = default;

//==============================================================================
CapturePanel::Layout CapturePanel::computeLayout (int width, int height)
{
    Layout l;
    const Rect area (0, 0, std::max (0, width), std::max (0, height));
    l.titleLabel = Rect (0, 7, area.getWidth(), 15);

    auto inner = area.reduced (14, 12);
    const int innerWidth = area.getWidth() - 28;
    inner.removeFromTop (std::min (inner.getHeight(), 22));   // room under the title

    l.waveformDisplay = inner.removeFromTop (std::max (38, inner.getHeight() * 24 / 100));
    inner.removeFromTop (4);

    // The record button is as large as the card allows, but never smaller than 54.
    const int buttonSide = std::max (54, std::min ({ innerWidth / 3, inner.getHeight() - 78, 76 }));
    const auto buttonStrip = inner.removeFromTop (std::min (inner.getHeight(), buttonSide + 4));
    l.captureButton = buttonStrip.withSizeKeepingCentre (buttonSide, buttonSide);

    l.wavetableStripArea = inner.removeFromTop (std::max (26, inner.getHeight() / 5));
    l.capturedWavetableView = l.wavetableStripArea.reduced (2, 1);

    auto readouts = inner.removeFromTop (std::min (inner.getHeight(), 18));
    l.rootLabel = readouts.removeFromLeft (innerWidth / 2);
    l.confidenceLabel = readouts;

    l.statusLabel = inner.removeFromTop (std::min (inner.getHeight(), 18));

    auto bottomRow = inner.removeFromBottom (std::min (inner.getHeight(), 28)).reduced (8, 3);
    l.modeBox = bottomRow.removeFromRight (std::min ((innerWidth - 16) / 3, 92));
    bottomRow.removeFromRight (4);
    l.previewButton = bottomRow.withSizeKeepingCentre (std::min (bottomRow.getWidth(), 174), bottomRow.getHeight());
    return l;
}

void CapturePanel::resized()
{
    layout = computeLayout (getWidth(), getHeight());
    titleLabel.setBounds (layout.titleLabel);
    rootLabel.setBounds (layout.rootLabel);
    confidenceLabel.setBounds (layout.confidenceLabel);
    statusLabel.setBounds (layout.statusLabel);
    modeBox.setBounds (layout.modeBox);
    previewButton.setBounds (layout.previewButton);
}

//==============================================================================
void CapturePanel::showStatus (const juce::String& text, juce::Colour colour, bool hold)
{
    setLabel (statusLabel, text, colour);
    if (hold)
        statusHeld = true;
}

void CapturePanel::captureStarted()
{
    statusHeld = false;
    captureWasValid = false;
}

void CapturePanel::setFileDragOver (bool isOver)
{
    if (fileDragOver != isOver)
    {
        fileDragOver = isOver;
        repaint();
    }
}

void CapturePanel::refresh()
{
    if (readCapture == nullptr)
        return;

    lastReadout = readCapture();
    updateStatus (lastReadout);
    updatePreviewButton (lastReadout);
}

void CapturePanel::updateStatus (const Readout& readout)
{
    const bool valid = readout.captureValid;

    if (! readout.recording && valid && ! captureWasValid)
        setLabel (statusLabel, CaptureSectionTexts::captured, brand::accentGold);

    if (! readout.recording && ! valid && ! statusHeld)
        setLabel (statusLabel, CaptureSectionTexts::idle, brand::textGrey);

    if (valid)
    {
        updateRootAndConfidence (readout);
    }
    else
    {
        setLabel (rootLabel, CaptureSectionTexts::rootIdle, brand::textGreyDim);
        setLabel (confidenceLabel, CaptureSectionTexts::confidenceIdle, brand::textGreyDim);
    }

    captureWasValid = valid;
}

void CapturePanel::updateRootAndConfidence (const Readout& readout)
{
    const auto root = CaptureSectionTexts::root (readout.rootFrequency, readout.confidence);
    setLabel (rootLabel, root.text, root.colour);

    const auto level = CaptureSectionTexts::confidence (readout.confidence);
    setLabel (confidenceLabel, level.text, level.colour);
}

void CapturePanel::updatePreviewButton (const Readout& readout)
{
    previewButton.setEnabled (readout.previewLength > 0);

    const juce::String text = readout.previewPlaying ? CaptureSectionTexts::previewStop
                                                     : CaptureSectionTexts::previewStart;
    if (previewButton.getButtonText() != text)
        previewButton.setButtonText (text);
}

//==============================================================================
void CapturePanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();
    // The rim is stroked inside the card, so none of it is cut off at the card's edge.
    const auto bounds = area.toFloat().reduced (0.8f);

    g.setColour (juce::Colour (0xFF181818));
    g.fillRoundedRectangle (bounds, 6.0f);

    // The rim fades from bright gold at the top to a darker dim gold at the bottom.
    const auto dim = brand::accentGoldDim;
    const auto scaled = [] (juce::uint8 channel) { return (juce::uint8) juce::roundToInt (channel * 0.8333333f); };
    const auto rimBottom = juce::Colour (scaled (dim.getRed()), scaled (dim.getGreen()), scaled (dim.getBlue()), dim.getAlpha());
    g.setGradientFill (juce::ColourGradient (brand::accentGoldBright, bounds.getCentreX(), bounds.getY(),
                                             rimBottom, bounds.getCentreX(), bounds.getBottom(), false));
    g.drawRoundedRectangle (bounds, 8.0f, 1.6f);

    g.setColour (withAlphaByte (brand::accentGoldDim, 0xD9));
    g.setFont (brand::font (8.5f, true));
    g.drawText ("RECORD  or  DROP A SOUND", Rect (0, 24, area.getWidth(), 12), juce::Justification::centred, false);

    if (fileDragOver)
    {
        g.setColour (withAlphaByte (brand::accentGoldBright, 0x1A));
        g.fillRoundedRectangle (area.toFloat(), 8.0f);
        g.setColour (brand::accentGoldBright);
        g.drawRoundedRectangle (area.toFloat().reduced (1.5f), 8.0f, 3.0f);
        g.setFont (brand::font (15.0f, true));
        g.drawText ("RELEASE TO CAPTURE", area, juce::Justification::centred, false);
    }

    paintConfidenceDots (g);
}

void CapturePanel::paintConfidenceDots (juce::Graphics& g)
{
    const auto label = confidenceLabel.getBounds();
    if (label.getWidth() <= 0)
        return;

    const juce::Colour lit[] = { brand::accentGoldDim, brand::accentAmber, brand::accentGoldBright };
    const int litDots = lastReadout.captureValid ? CaptureSectionTexts::litConfidenceDots (lastReadout.confidence) : 0;
    const float centre = (float) label.getCentreX();
    const float top = (float) (label.getBottom() - 1);

    for (int dot = 0; dot < 3; ++dot)
    {
        g.setColour (dot < litDots ? lit[dot] : withAlphaByte (brand::textGreyDim, 0x66));
        g.fillEllipse (centre - 21.0f + 14.0f * (float) dot, top, 8.0f, 8.0f);
    }
}

} // namespace halvo
