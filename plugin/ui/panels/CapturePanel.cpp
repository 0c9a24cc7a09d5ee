/*
 * Draws the capture card and keeps it in step with a capture engine it reaches only through
 * optional callbacks: onCaptureButton and onPreviewClicked for clicks, and readCapture,
 * readCapturedCycle and readCapturedSound for polled state. The owner calls refresh on a steady
 * tick, and refresh turns each Readout into the status text, the root and confidence lines, the
 * waveform, the preview button and the input name. Event calls such as takeStarted, showNoInput,
 * soundArrived and soundRejected change the card straight away. Across ticks the card tracks
 * statusHeld, captureWasValid, soundCountShown and lastReadout. computeLayout depends only on the
 * card's size; resized applies its result, and paint reads the hint and dot areas from it.
 */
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

// Styles every label, sends both buttons to optional callbacks and binds modeBox to the
// captureMode parameter; modeAttachment keeps that binding alive as long as the panel.
CapturePanel::CapturePanel (juce::AudioProcessorValueTreeState& parameters)
{
    using ControlBinding::styleLabel;
    styleLabel (titleLabel, brand::accentGold, brand::font (13.0f, true), CaptureSectionTexts::title);
    styleLabel (statusLabel, brand::textGrey, brand::font (13.0f), CaptureSectionTexts::idle);
    styleLabel (rootLabel, brand::textGreyDim, brand::font (12.0f), CaptureSectionTexts::rootIdle);
    styleLabel (confidenceLabel, brand::textGreyDim, brand::font (11.0f, true), CaptureSectionTexts::confidenceIdle);
    styleLabel (inputLabel, brand::accentGoldDim, brand::font (9.0f, true), CaptureSectionTexts::inputBus);
    inputLabel.setJustificationType (juce::Justification::centredRight);
    inputLabel.setTooltip (CaptureSectionTexts::inputBusTip);

    // The card is narrow: the texts keep their whole words by narrowing a little instead.
    for (auto* label : { &titleLabel, &inputLabel, &statusLabel, &rootLabel, &confidenceLabel })
    {
        // A 2-pixel side border, plus a minimum horizontal scale of 0.6, lets a label squeeze its
        // text to 60% of its width before it has to cut words.
        label->setBorderSize (juce::BorderSize<int> (0, 2, 0, 2));
        label->setMinimumHorizontalScale (0.6f);
    }

    captureButton.onClick = [this]
    {
        // A click while no callback is set does nothing.
        if (onCaptureButton != nullptr)
            onCaptureButton();
    };

    previewButton.setButtonText (CaptureSectionTexts::previewStart);
    previewButton.setColour (juce::TextButton::buttonColourId, brand::panelRaised);
    previewButton.setColour (juce::TextButton::buttonOnColourId, brand::accentGoldDim);
    previewButton.setColour (juce::TextButton::textColourOffId, brand::accentGold);
    previewButton.setColour (juce::TextButton::textColourOnId, brand::textWhite);
    // The button stays disabled until a readout reports a preview length above zero (see
    // updatePreviewButton).
    previewButton.setEnabled (false);
    previewButton.onClick = [this]
    {
        if (onPreviewClicked != nullptr)
            onPreviewClicked();
        // Refreshing at once means the button text and the progress marker show the new preview
        // state without waiting for the next tick.
        refresh();
    };

    ControlBinding::styleChoiceBox (modeBox, brand::textWhite);
    modeAttachment = ControlBinding::bindChoiceBox (modeBox, parameters.getParameter (ids::captureMode));

    for (juce::Component* control : std::initializer_list<juce::Component*> {
             &titleLabel, &inputLabel, &captureButton, &waveformDisplay, &capturedWavetableView, &rootLabel,
             &confidenceLabel, &statusLabel, &previewButton, &modeBox })
        addAndMakeVisible (control);
}

CapturePanel::~CapturePanel() = default;

//==============================================================================
CapturePanel::Layout CapturePanel::computeLayout (int width, int height)
{
    constexpr int textRow = 14, controlRow = 18, largestButton = 76;
    const int w = std::max (0, width), h = std::max (0, height);
    // The side margin is 10 pixels from a width of 230, otherwise 7.
    const int side = w >= 230 ? 10 : 7;

    Layout l;
    // Below 220 pixels of height the card switches to single-line texts and has no hint row.
    l.compact = h < 220;

    const auto placeBottomRow = [&l, w] (Rect row)
    {
        // The mode box takes a third of the card width, kept between 70 and 96: w = 240 gives 80,
        // w = 300 gives 96, and w = 180 gives 70.
        l.modeBox = row.removeFromRight (std::min (96, std::max (70, w / 3)));
        row.removeFromRight (4);
        // The preview button is centred in what is left of the row and is at most 174 wide.
        l.previewButton = row.withSizeKeepingCentre (std::min (row.getWidth(), 174), row.getHeight());
    };

    // The input's name shares the title's row, narrowing the title a little in a small card.
    const auto inputWidth = [] (Rect row) { return std::min (84, row.getWidth() * 2 / 5); };

    const auto placeButtonAndCycle = [&l] (Rect row, int largest)
    {
        // The button is square. Its side is the smallest of the row height, the given largest size
        // and a third of the row width, so a 120 x 60 row with largest = 56 gets a 40-pixel
        // button.
        const int button = std::min ({ row.getHeight(), largest, row.getWidth() / 3 });
        l.captureButton = row.removeFromLeft (button).withSizeKeepingCentre (button, button);
        row.removeFromLeft (6);
        return row;
    };

    if (l.compact)
    {
        // One line per text and one row for the three pictures: the whole card is needed.
        const int top = h >= 110 ? 4 : 1, bottom = h >= 110 ? 4 : 2;
        auto area = Rect (side, top, std::max (0, w - 2 * side), std::max (0, h - top - bottom));
        // Spare is the height left after three text rows and one control row (60 pixels). Each of
        // the six gaps gets (spare − 28) / 6, clamped to 0..4. For h = 200 the area is 192, spare
        // is 132 and the gap is 4. For h = 100 the area is 97, spare is 37 and the gap is 1. Any
        // negative result becomes 0.
        const int spare = area.getHeight() - (3 * textRow + controlRow);
        const int gap = juce::jlimit (0, 4, (spare - 28) / 6);

        l.titleLabel = area.removeFromTop (textRow);
        // The input name takes two fifths of the title row, up to 84 pixels.
        l.inputLabel = l.titleLabel.removeFromRight (inputWidth (l.titleLabel));
        area.removeFromTop (gap);
        placeBottomRow (area.removeFromBottom (controlRow));
        area.removeFromBottom (gap);
        l.statusLabel = area.removeFromBottom (textRow);
        area.removeFromBottom (gap);

        auto readouts = area.removeFromBottom (textRow);
        area.removeFromBottom (gap);
        // Root 55%, a fixed 26-pixel strip for the dots at the right, and the confidence word in
        // between.
        l.rootLabel = readouts.removeFromLeft (readouts.getWidth() * 55 / 100);
        l.confidenceDots = readouts.removeFromRight (26);
        l.confidenceLabel = readouts;

        // The button is at most 56 pixels here. The rest of the row is split 58% to the waveform,
        // a 4-pixel gap, and the remainder to the cycle view.
        auto pictures = placeButtonAndCycle (area, 56);
        l.waveformDisplay = pictures.removeFromLeft (pictures.getWidth() * 58 / 100);
        pictures.removeFromLeft (4);
        l.capturedWavetableView = pictures;
        return l;
    }

    // A tall card: the waveform across the width, the button beside the cycle, the readouts on
    // a line each, and two lines for the status.
    auto area = Rect (side, 6, std::max (0, w - 2 * side), std::max (0, h - 12));
    constexpr int gap = 4;
    l.titleLabel = area.removeFromTop (15);
    l.inputLabel = l.titleLabel.removeFromRight (inputWidth (l.titleLabel));
    // Only this branch gives hintText a size. In the compact branch it stays empty, and paint then
    // skips the hint.
    l.hintText = area.removeFromTop (12);
    area.removeFromTop (gap);

    // The bottom row here is 20 pixels, two more than in the compact card.
    placeBottomRow (area.removeFromBottom (controlRow + 2));
    area.removeFromBottom (gap);
    l.statusLabel = area.removeFromBottom (2 * textRow);
    area.removeFromBottom (gap);

    auto confidence = area.removeFromBottom (textRow);
    l.confidenceDots = confidence.removeFromRight (30);
    l.confidenceLabel = confidence;
    l.rootLabel = area.removeFromBottom (textRow);
    area.removeFromBottom (gap);

    // The waveform takes 45% of the height left after one gap: an area 204 high gives (204 − 4) ×
    // 45 / 100 = 90.
    l.waveformDisplay = area.removeFromTop ((area.getHeight() - gap) * 45 / 100);
    area.removeFromTop (gap);
    // Everything left goes to the button, up to 76 pixels, with the cycle view beside it.
    l.capturedWavetableView = placeButtonAndCycle (area, largestButton);
    return l;
}

void CapturePanel::resized()
{
    // The layout is stored because paint and paintConfidenceDots read its hint and dot areas.
    layout = computeLayout (getWidth(), getHeight());

    // A short card has single lines; a tall one gives the status two.
    titleLabel.setFont (brand::font (layout.compact ? 12.0f : 13.0f, true));
    statusLabel.setFont (brand::font (layout.compact ? 11.0f : 12.0f));
    rootLabel.setFont (brand::font (layout.compact ? 11.0f : 12.0f));
    confidenceLabel.setFont (brand::font (layout.compact ? 10.0f : 11.0f, true));

    titleLabel.setBounds (layout.titleLabel);
    inputLabel.setBounds (layout.inputLabel);
    captureButton.setBounds (layout.captureButton);
    waveformDisplay.setBounds (layout.waveformDisplay);
    capturedWavetableView.setBounds (layout.capturedWavetableView);
    rootLabel.setBounds (layout.rootLabel);
    confidenceLabel.setBounds (layout.confidenceLabel);
    statusLabel.setBounds (layout.statusLabel);
    modeBox.setBounds (layout.modeBox);
    previewButton.setBounds (layout.previewButton);
}

//==============================================================================
void CapturePanel::showStatus (const juce::String& text, juce::Colour colour, bool hold)
{
    // Only hold sets statusHeld. Passing false never clears an earlier hold; takeStarted and
    // soundArrived clear it.
    setLabel (statusLabel, text, colour);
    if (hold)
        statusHeld = true;
}

void CapturePanel::takeStarted()
{
    // Clearing captureWasValid makes the first valid readout after this take go through
    // announceCapture again.
    statusHeld = false;
    captureWasValid = false;
    setLabel (statusLabel, CaptureSectionTexts::recording, brand::textWhite);
    captureButton.setState (CaptureButton::recording);
    waveformDisplay.clearWaveform();
    waveformDisplay.setRecording (true);
    waveformDisplay.setRecordProgress (0.0f);
    capturedWavetableView.clear();
}

void CapturePanel::showNoInput()
{
    // Holding the message keeps updateStatus's idle branch from writing over it.
    showStatus (CaptureSectionTexts::noInput, brand::accentGold, true);
    captureButton.setState (CaptureButton::unavailable);
}

void CapturePanel::soundArrived (const juce::String& droppedFileName)
{
    // The hold is released and the cycle view stays cleared until a valid readout announces the
    // new sound; a progress of −1 removes the progress marker.
    statusHeld = false;
    captureWasValid = false;
    capturedWavetableView.clear();
    waveformDisplay.setRecording (false);
    waveformDisplay.setRecordProgress (-1.0f);

    // With an empty name the status label keeps whatever it showed.
    if (droppedFileName.isNotEmpty())
        setLabel (statusLabel, CaptureSectionTexts::loaded (droppedFileName), brand::textWhite);
}

void CapturePanel::soundRejected (const juce::String& reason)
{
    // The rejection reason is held in red until the next take or sound.
    showStatus (reason, brand::recordingRed, true);
    waveformDisplay.setRecording (false);
    waveformDisplay.setRecordProgress (-1.0f);

    // A take cleared the pictures when it started; the sound before it is still the one heard.
    const auto readout = readCapture != nullptr ? readCapture() : Readout {};
    // The button goes back to the state of the sound before the take, read fresh from the engine.
    captureButton.setState (readout.captureValid ? CaptureButton::captured : CaptureButton::idle);
    // Making the shown count differ from the engine's forces updateWaveform to reload the sound on
    // the next refresh.
    soundCountShown = readout.soundCount - 1;   // the waveform is drawn again on the next tick
    showHeldCycle (readout.captureValid);
}

void CapturePanel::setFileDragOver (bool isOver)
{
    // It repaints only on a change; paintOverChildren draws the overlay from this flag.
    if (fileDragOver != isOver)
    {
        fileDragOver = isOver;
        repaint();
    }
}

//==============================================================================
void CapturePanel::refresh()
{
    const float dt = secondsSincePreviousRefresh();
    // Animations move on even when readCapture is not set.
    captureButton.advanceAnimation (dt);
    capturedWavetableView.advanceReveal (dt);

    if (readCapture == nullptr)
        return;

    // The readout is kept because paintConfidenceDots draws from it between refreshes.
    lastReadout = readCapture();
    updateStatus (lastReadout);
    updateWaveform (lastReadout);
    updatePreviewButton (lastReadout);
    updateInput (lastReadout);
}

void CapturePanel::updateInput (const Readout& readout)
{
    const auto* name = readout.fromInputBus ? CaptureSectionTexts::inputBus : CaptureSectionTexts::inputDevice;
    // Comparing first avoids setting the same text and tooltip again on every tick.
    if (inputLabel.getText() != name)
    {
        inputLabel.setText (name, juce::dontSendNotification);
        inputLabel.setTooltip (readout.fromInputBus ? CaptureSectionTexts::inputBusTip : CaptureSectionTexts::inputDeviceTip);
    }
}

void CapturePanel::soundWasReplaced()
{
    // A sound count different from the one shown means a new sound, so the next updateStatus
    // announces it again.
    if (readCapture != nullptr && readCapture().soundCount != soundCountShown)
        captureWasValid = false;
}

void CapturePanel::updateStatus (const Readout& readout)
{
    const bool valid = readout.captureValid;

    // Recording wins over everything. A change from invalid to valid announces once. A valid
    // capture that was already announced leaves the status alone.
    if (readout.recording)
    {
        captureButton.setState (CaptureButton::recording);
        waveformDisplay.setRecording (true);
    }
    else if (valid && ! captureWasValid)
    {
        announceCapture (readout);
    }
    else if (! valid && ! statusHeld && ! readout.busy)
    {
        // A take being analysed keeps "Processing..." until its sound arrives.
        captureButton.setState (CaptureButton::idle);
        // This idle text is written only when nothing is held and the engine is not busy.
        setLabel (statusLabel, CaptureSectionTexts::idle, brand::textGrey);
        waveformDisplay.setRecording (false);
    }

    if (valid)
    {
        updateRootAndConfidence (readout);
    }
    else
    {
        setLabel (rootLabel, CaptureSectionTexts::rootIdle, brand::textGreyDim);
        setLabel (confidenceLabel, CaptureSectionTexts::confidenceIdle, brand::textGreyDim);
    }

    // While recording, the progress is clamped to 0..1; otherwise −1 hides it.
    waveformDisplay.setRecordProgress (readout.recording ? juce::jlimit (0.0f, 1.0f, readout.recordProgress) : -1.0f);
    // This is saved last, so the next call can see whether the capture just became valid.
    captureWasValid = valid;
}

void CapturePanel::announceCapture (const Readout& readout)
{
    captureButton.setState (CaptureButton::captured);
    const auto status = CaptureSectionTexts::capturedStatus (readout.pitched, readout.confidence);
    setLabel (statusLabel, status.text, status.colour);
    waveformDisplay.setRecording (false);
    waveformDisplay.setRecordProgress (-1.0f);
    showHeldCycle (true);
}

void CapturePanel::showHeldCycle (bool captureValid)
{
    int length = 0;
    // readCapturedCycle writes the cycle length through its argument. A null cycle, or no valid
    // capture, clears the view.
    const float* cycle = captureValid && readCapturedCycle != nullptr ? readCapturedCycle (length) : nullptr;
    if (cycle != nullptr)
        capturedWavetableView.showCycle (cycle, length);
    else
        capturedWavetableView.clear();
}

void CapturePanel::updateRootAndConfidence (const Readout& readout)
{
    const auto root = CaptureSectionTexts::root (readout.rootFrequency, readout.confidence);
    setLabel (rootLabel, root.text, root.colour);

    const auto level = CaptureSectionTexts::confidence (readout.confidence);
    setLabel (confidenceLabel, level.text, level.colour);

    waveformDisplay.setConfidence (readout.confidence);
}

void CapturePanel::updateWaveform (const Readout& readout)
{
    // soundCount serves as a change counter, so a new sound is drawn even when its length matches
    // the old one.
    if (readout.soundCount != soundCountShown)
    {
        // A new sound, even one as long as the last, replaces the picture.
        soundCountShown = readout.soundCount;
        const auto* sound = readCapturedSound != nullptr ? readCapturedSound() : nullptr;
        // Only channel 0 is drawn, and at most previewLength samples of it. A buffer with no
        // channels clears the picture.
        const int length = sound != nullptr && sound->getNumChannels() > 0
                             ? std::min (readout.previewLength, sound->getNumSamples()) : 0;
        if (length > 0)
            waveformDisplay.setWaveform (sound->getReadPointer (0), length);
        else
            waveformDisplay.clearWaveform();
    }

    const bool playing = readout.previewPlaying && readout.previewLength > 0;
    // The check that previewLength is above zero keeps this from dividing by zero. A position of
    // 22050 in a length of 44100 draws the marker at 0.5.
    waveformDisplay.setPreviewProgress (playing ? juce::jlimit (0.0f, 1.0f, (float) readout.previewPosition / (float) readout.previewLength)
                                                : -1.0f);
}

void CapturePanel::updatePreviewButton (const Readout& readout)
{
    // Preview is possible only when the engine reports something to play.
    previewButton.setEnabled (readout.previewLength > 0);

    const juce::String text = readout.previewPlaying ? CaptureSectionTexts::previewStop
                                                     : CaptureSectionTexts::previewStart;
    // The text is set only on a change, so it is not reassigned on every tick.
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
    // Each colour channel is scaled to five sixths and alpha is kept, so a channel of 180 becomes
    // 150.
    const auto scaled = [] (juce::uint8 channel) { return (juce::uint8) juce::roundToInt (channel * 0.8333333f); };
    const auto rimBottom = juce::Colour (scaled (dim.getRed()), scaled (dim.getGreen()), scaled (dim.getBlue()), dim.getAlpha());
    g.setGradientFill (juce::ColourGradient (brand::accentGoldBright, bounds.getCentreX(), bounds.getY(),
                                             rimBottom, bounds.getCentreX(), bounds.getBottom(), false));
    g.drawRoundedRectangle (bounds, 8.0f, 1.6f);

    // The hint appears only in the tall layout.
    if (! layout.hintText.isEmpty())
    {
        g.setColour (withAlphaByte (brand::accentGoldDim, 0xD9));
        g.setFont (brand::font (8.5f, true));
        g.drawText ("RECORD  or  DROP A SOUND", layout.hintText, juce::Justification::centred, false);
    }

    paintConfidenceDots (g);
}

void CapturePanel::paintOverChildren (juce::Graphics& g)
{
    // The drop overlay covers the controls: the whole card is the target.
    if (! fileDragOver)
        return;

    // The controls are dimmed so that the words read clearly over them.
    const auto area = getLocalBounds();
    // A half-transparent dark layer, then a faint gold wash over it.
    g.setColour (withAlphaByte (brand::backgroundBlack, 0x80));
    g.fillRoundedRectangle (area.toFloat(), 8.0f);
    g.setColour (withAlphaByte (brand::accentGoldBright, 0x1A));
    g.fillRoundedRectangle (area.toFloat(), 8.0f);
    g.setColour (brand::accentGoldBright);
    g.drawRoundedRectangle (area.toFloat().reduced (1.5f), 8.0f, 3.0f);
    g.setFont (brand::font (15.0f, true));
    g.drawText ("RELEASE TO CAPTURE", area, juce::Justification::centred, false);
}

void CapturePanel::paintConfidenceDots (juce::Graphics& g)
{
    const auto area = layout.confidenceDots.toFloat();
    if (area.isEmpty())
        return;

    const juce::Colour lit[] = { brand::accentGoldDim, brand::accentAmber, brand::accentGoldBright };
    // The number of lit dots comes from the confidence and is zero without a valid capture. The
    // colour follows the dot's position: dim gold, then amber, then bright gold.
    const int litDots = lastReadout.captureValid ? CaptureSectionTexts::litConfidenceDots (lastReadout.confidence) : 0;
    const float spacing = area.getWidth() / 3.0f;
    // The diameter is at most 8, the spacing minus 2 and the height minus 4. A 26 x 14 compact
    // strip gives spacing 8.67 and diameter 6.67; a 30 x 14 tall strip gives 8.
    const float diameter = std::min ({ 8.0f, spacing - 2.0f, area.getHeight() - 4.0f });

    for (int dot = 0; dot < 3; ++dot)
    {
        g.setColour (dot < litDots ? lit[dot] : withAlphaByte (brand::textGreyDim, 0x66));
        // Each dot is centred in its own third of the strip.
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter)
                           .withCentre ({ area.getX() + spacing * ((float) dot + 0.5f), area.getCentreY() }));
    }
}

} // namespace halvo
