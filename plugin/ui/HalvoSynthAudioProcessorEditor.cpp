/*
 * The synthesizer's editor. The constructor builds the top bar, the capture panel, the filter
 * routing box and the global knobs, then lays them out and starts the timer. resized() recomputes
 * an EditorLayout, applies its bounds and shows only the current tab's controls. paint() hands the
 * layout's regions to EditorPainter, beneath the children. The timer drives the capture workflow:
 * it collects finished takes, decays the level meter, refreshes the capture labels and the preview
 * button, and for its first ticks pulls a standalone window back on screen. Space and dropped
 * files start or replace captures. The flags captureStatusHeld and captureWasValid, shared by
 * these paths, decide which status text the timer may overwrite.
 */
#include "ui/HalvoSynthAudioProcessorEditor.h"

#include "BinaryData.h"
#include "capture/AudioFileImport.h"
#include "parameters/ParameterIds.h"
#include "ui/Brand.h"
#include "ui/CaptureSectionTexts.h"
#include "ui/EditorPainter.h"
#include "ui/WindowPlacement.h"

#include <cmath>

namespace halvo
{

namespace
{
    // Entry i names tab button i. Listing more names than EditorLayout::numTabs fails to compile.
    const char* const tabNames[EditorLayout::numTabs] = { "OSC", "MIX", "FX", "MATRIX", "GLOBAL" };

    // dontSendNotification means that setting the text fires no label listener.
    void styleLabel (juce::Label& label, juce::Colour colour, juce::Font font, const juce::String& text)
    {
        label.setColour (juce::Label::textColourId, colour);
        label.setFont (font);
        label.setJustificationType (juce::Justification::centred);
        label.setText (text, juce::dontSendNotification);
    }

    // Only the text and colour change; the font and justification set by styleLabel stay.
    void setLabel (juce::Label& label, const juce::String& text, juce::Colour colour)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, colour);
    }

    /** Fills a combo box with a choice parameter's names (ids 1, 2, ...) and binds it. */
    std::unique_ptr<juce::ComboBoxParameterAttachment> bindChoiceBox (juce::ComboBox& box, juce::RangedAudioParameter* parameter)
    {
        // A parameter that is missing or not a choice gives a null attachment, and the box stays
        // empty and unbound.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
        if (choice == nullptr)
            return {};

        // Item ids start at 1 because ComboBox reserves 0 for no selection. Choice index k gets id
        // k + 1, so choices {"A", "B"} get ids 1 and 2.
        box.addItemList (choice->choices, 1);
        box.setSelectedItemIndex (choice->getIndex(), juce::dontSendNotification);
        return std::make_unique<juce::ComboBoxParameterAttachment> (*choice, box);
    }

    float parameterValue (juce::AudioProcessorValueTreeState& parameters, const char* id, float fallback)
    {
        // An unknown id gives a null pointer, and the fallback is returned instead.
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : fallback;
    }
} // namespace

//==============================================================================
HalvoSynthAudioProcessorEditor::HalvoSynthAudioProcessorEditor (HalvoSynthAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner)
{
    // Children that have no look and feel of their own draw with the editor's.
    setLookAndFeel (&lookAndFeel);
    // When the image fails to load, paintLogo draws the text logo instead.
    logo = juce::ImageCache::getFromMemory (BinaryData::halvologo_png, BinaryData::halvologo_pngSize);

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (defaultWidth, defaultHeight);
    // The editor takes keyboard focus so that keyPressed receives the space bar.
    setWantsKeyboardFocus (true);

    buildTopBar();
    // Used later by filesDropped to decode dropped audio.
    formatManager = AudioFileImport::createFormatManager();
    buildCapturePanel();
    buildFilterRouting();
    buildGlobalKnobs();

    // setSize above ran resized before any child existed, so the layout is applied again now that
    // every child is built.
    resized();
    // Started last, once everything its callback touches exists.
    startTimer (timerIntervalMs);
}

HalvoSynthAudioProcessorEditor::~HalvoSynthAudioProcessorEditor()
{
    // The look and feel is a member: no child may still be drawn with it once members start
    // going, so it is taken off before anything is destroyed.
    stopTimer();
    setLookAndFeel (nullptr);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::buildTopBar()
{
    for (int i = 0; i < EditorLayout::numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.setButtonText (tabNames[i]);
        // The toggle state is set only by selectTab, which keeps exactly one tab lit.
        tab.setClickingTogglesState (false);
        tab.setColour (juce::TextButton::textColourOffId, brand::textGrey);
        tab.setColour (juce::TextButton::textColourOnId, brand::textWhite);
        tab.setColour (juce::TextButton::buttonColourId, brand::panelRaised);
        tab.setColour (juce::TextButton::buttonOnColourId, brand::accentGoldDim);
        tab.setToggleState (i == currentTab, juce::dontSendNotification);
        // i is captured by value, so each button selects its own tab.
        tab.onClick = [this, i] { selectTab (i); };
        addAndMakeVisible (tab);
    }

    // The preset buttons and the name's press come alive with the preset browser.
    for (auto* button : { &prevPresetButton, &nextPresetButton, &browseButton })
    {
        button->setColour (juce::TextButton::textColourOffId, brand::accentGold);
        addAndMakeVisible (*button);
    }
    // Only BROWSE gets a text here; the previous and next buttons are left without one.
    browseButton.setButtonText ("BROWSE");

    // The name shown until a preset is loaded.
    styleLabel (presetNameLabel, brand::textWhite, brand::font (13.0f, true), "INIT  -  HALVO Audio");
    addAndMakeVisible (presetNameLabel);

    // A missing parameter leaves the knob null, and applyLayoutToChildren skips it.
    if (auto* masterGain = processor.getParameters().getParameter (ids::masterGain))
    {
        headerMasterKnob = std::make_unique<HalvoKnob> (*masterGain, juce::String(), HalvoKnob::Size::Large);
        headerMasterKnob->setShowValue (false);   // the top bar writes the value beside it
        addAndMakeVisible (*headerMasterKnob);
    }
}

void HalvoSynthAudioProcessorEditor::buildCapturePanel()
{
    styleLabel (captureTitleLabel, brand::accentGold, brand::font (13.0f, true), CaptureSectionTexts::title);
    styleLabel (captureStatusLabel, brand::textGrey, brand::font (13.0f), CaptureSectionTexts::idle);
    styleLabel (captureRootLabel, brand::textGreyDim, brand::font (12.0f), CaptureSectionTexts::rootIdle);
    styleLabel (captureConfidenceLabel, brand::textGreyDim, brand::font (11.0f, true), CaptureSectionTexts::confidenceIdle);

    previewButton.setButtonText (CaptureSectionTexts::previewStart);
    previewButton.setColour (juce::TextButton::buttonColourId, brand::panelRaised);
    previewButton.setColour (juce::TextButton::buttonOnColourId, brand::accentGoldDim);
    previewButton.setColour (juce::TextButton::textColourOffId, brand::accentGold);
    previewButton.setColour (juce::TextButton::textColourOnId, brand::textWhite);
    // Stays disabled until updatePreviewButton finds a preview longer than zero.
    previewButton.setEnabled (false);
    previewButton.onClick = [this] { togglePreview(); };

    captureModeBox.setColour (juce::ComboBox::backgroundColourId, brand::panelRaised);
    captureModeBox.setColour (juce::ComboBox::textColourId, brand::textWhite);
    captureModeBox.setJustificationType (juce::Justification::centred);
    captureModeAttachment = bindChoiceBox (captureModeBox, processor.getParameters().getParameter (ids::captureMode));

    for (auto* control : captureControls())
        addAndMakeVisible (control);
}

// The same list serves for adding the controls and for hiding them. A control added here is shown
// and hidden with the OSC tab.
std::array<juce::Component*, 6> HalvoSynthAudioProcessorEditor::captureControls()
{
    return { &captureTitleLabel, &captureStatusLabel, &captureRootLabel, &captureConfidenceLabel,
             &previewButton, &captureModeBox };
}

void HalvoSynthAudioProcessorEditor::buildFilterRouting()
{
    filterRoutingBox.setColour (juce::ComboBox::backgroundColourId, brand::panelRaised);
    filterRoutingBox.setColour (juce::ComboBox::textColourId, brand::accentGold);
    filterRoutingBox.setJustificationType (juce::Justification::centred);
    filterRoutingAttachment = bindChoiceBox (filterRoutingBox, processor.getParameters().getParameter (ids::filterRouting));
    addAndMakeVisible (filterRoutingBox);
}

void HalvoSynthAudioProcessorEditor::buildGlobalKnobs()
{
    auto& parameters = processor.getParameters();
    // addChildComponent leaves each knob hidden until applyTabVisibility shows it on the GLOBAL
    // tab. A missing parameter yields a null knob.
    const auto makeKnob = [this] (juce::RangedAudioParameter* parameter, const char* label, const char* suffix)
    {
        std::unique_ptr<HalvoKnob> knob;
        if (parameter != nullptr)
        {
            knob = std::make_unique<HalvoKnob> (*parameter, label, HalvoKnob::Size::Large);
            knob->setSuffix (suffix);
            addChildComponent (*knob);
        }
        return knob;
    };

    transposeKnob = makeKnob (parameters.getParameter (ids::globalTranspose), "TRANSPOSE", " st");
    // The master gain gets two knobs, this one and the top bar's, both attached to the same
    // parameter.
    globalMasterKnob = makeKnob (parameters.getParameter (ids::masterGain), "MASTER", " dB");
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::selectTab (int tabIndex)
{
    // An out-of-range index is clamped: with five tabs, selectTab(7) selects index 4 and
    // selectTab(-1) selects 0.
    currentTab = juce::jlimit (0, EditorLayout::numTabs - 1, tabIndex);
    for (int i = 0; i < EditorLayout::numTabs; ++i)
        tabButtons[(size_t) i].setToggleState (i == currentTab, juce::dontSendNotification);

    // The layout and the visibility are redone for the new tab, and the body is repainted because
    // paint() draws per tab.
    resized();
    repaint();
}

void HalvoSynthAudioProcessorEditor::resized()
{
    // The layout is kept as a member because paint() reads the same regions.
    layout = EditorLayout::compute (getWidth(), getHeight());
    applyLayoutToChildren();
    applyTabVisibility();
}

void HalvoSynthAudioProcessorEditor::applyLayoutToChildren()
{
    for (size_t i = 0; i < tabButtons.size(); ++i)
        tabButtons[i].setBounds (layout.tabButtons[i]);

    prevPresetButton.setBounds (layout.prevPresetButton);
    nextPresetButton.setBounds (layout.nextPresetButton);
    presetNameLabel.setBounds (layout.presetNameLabel);
    browseButton.setBounds (layout.browseButton);
    if (headerMasterKnob != nullptr)
        headerMasterKnob->setBounds (layout.headerMasterKnob);

    filterRoutingBox.setBounds (layout.filterRoutingBox);

    captureTitleLabel.setBounds (layout.captureTitleLabel);
    captureRootLabel.setBounds (layout.captureRootLabel);
    captureConfidenceLabel.setBounds (layout.captureConfidenceLabel);
    captureStatusLabel.setBounds (layout.captureStatusLabel);
    captureModeBox.setBounds (layout.captureModeBox);
    previewButton.setBounds (layout.previewButton);

    if (transposeKnob != nullptr)
        transposeKnob->setBounds (layout.transposeKnob);
    if (globalMasterKnob != nullptr)
        globalMasterKnob->setBounds (layout.globalMasterKnob);
}

void HalvoSynthAudioProcessorEditor::applyTabVisibility()
{
    // The routing box and the capture controls appear only on the OSC tab, and the two knobs only
    // on GLOBAL. FX and MATRIX show neither.
    const bool oscTabShown = currentTab == oscTab;
    filterRoutingBox.setVisible (oscTabShown);
    for (auto* control : captureControls())
        control->setVisible (oscTabShown);

    for (auto* knob : { transposeKnob.get(), globalMasterKnob.get() })
        if (knob != nullptr)
            knob->setVisible (currentTab == globalTab);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Background first, then the painter's surfaces; the child components are drawn over all of
    // it.
    g.fillAll (brand::backgroundBlack);

    // The readout shows 0 dB when the master gain parameter cannot be found.
    EditorPainter::paintTopBar (g, layout, logo, levelMeterValue,
                                parameterValue (processor.getParameters(), ids::masterGain, 0.0f));

    switch (currentTab)
    {
        case mixTab:
            EditorPainter::paintMixTabFrame (g, layout);
            break;
        case globalTab:
            EditorPainter::paintGlobalTabFrame (g, layout);
            break;
        case oscTab:
        {
            auto& engine = processor.getCaptureEngine();
            // Built on each paint from the engine's live values. The label's bounds go along so
            // the confidence dots hang beneath it.
            EditorPainter::paintOscTabSurfaces (g, layout, { fileDragOver, captureConfidenceLabel.getBounds(),
                                                             engine.hasData(), engine.getConfidence() });
            break;
        }
        default:
            break;   // the FX and MATRIX panels paint the whole body themselves
    }

    // Drawn last in every tab, over the tab surfaces.
    EditorPainter::paintKeyboardStrip (g, layout);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::timerCallback()
{
    // A window restored off screen is pulled back once the window manager has placed it.
    if (windowClampTicks <= 29)
    {
        // The count runs from 0 up to 30, so the timer clamps on its first 30 ticks only. After
        // that parentHierarchyChanged is the only trigger.
        ++windowClampTicks;
        clampStandaloneWindowOnScreen();
    }

    // Collected before the labels are updated, so a take that finished shows on this same tick.
    processor.collectFinishedCapture();

    // Without louder input the meter falls by a factor of 0.78 per tick, so 0.5 becomes 0.39 and
    // then about 0.304. A louder input jumps straight to its level.
    levelMeterValue = std::max (levelMeterValue * 0.78f, processor.getAudioInputCapture().getInputLevel());

    updateCaptureStatus();
    updatePreviewButton();
    repaint();
}

void HalvoSynthAudioProcessorEditor::updateCaptureStatus()
{
    // A take from either recorder counts as recording.
    const bool recording = processor.getAudioInputCapture().getState() == AudioInputCapture::recording
                        || processor.getInputBusRecorder().getState() == InputBusRecorder::recording;
    const bool valid = processor.getCaptureEngine().hasData();

    // "Captured" is written only on the tick where data turns valid. Later messages are therefore
    // not overwritten on every tick while the data stays valid.
    if (! recording && valid && ! captureWasValid)
        setLabel (captureStatusLabel, CaptureSectionTexts::captured, brand::accentGold);

    // The idle text returns only while no message is held. A held message, such as no input or a
    // failed drop, stays until a new take or drop releases it.
    if (! recording && ! valid && ! captureStatusHeld)
        setLabel (captureStatusLabel, CaptureSectionTexts::idle, brand::textGrey);

    // While data is valid, the root and confidence are rewritten every tick; otherwise they fall
    // back to their idle texts.
    if (valid)
    {
        updateRootAndConfidence();
    }
    else
    {
        setLabel (captureRootLabel, CaptureSectionTexts::rootIdle, brand::textGreyDim);
        setLabel (captureConfidenceLabel, CaptureSectionTexts::confidenceIdle, brand::textGreyDim);
    }

    // Remembered so the next tick can tell when the data turns valid.
    captureWasValid = valid;
}

void HalvoSynthAudioProcessorEditor::updateRootAndConfidence()
{
    const auto& engine = processor.getCaptureEngine();
    const float confidence = engine.getConfidence();

    // Both the text and the colour depend on the frequency and on the confidence.
    const auto root = CaptureSectionTexts::root (engine.getRootFrequency(), confidence);
    setLabel (captureRootLabel, root.text, root.colour);

    const auto level = CaptureSectionTexts::confidence (confidence);
    setLabel (captureConfidenceLabel, level.text, level.colour);
}

void HalvoSynthAudioProcessorEditor::updatePreviewButton()
{
    // Enabled only when a preview of nonzero length exists.
    previewButton.setEnabled (processor.getPreviewLength() > 0);

    const juce::String text = processor.isPreviewPlaying() ? CaptureSectionTexts::previewStop
                                                           : CaptureSectionTexts::previewStart;
    if (previewButton.getButtonText() != text)
        previewButton.setButtonText (text);
}

void HalvoSynthAudioProcessorEditor::showCaptureStatus (const juce::String& text, juce::Colour colour, bool hold)
{
    setLabel (captureStatusLabel, text, colour);
    // A false hold leaves an earlier hold in place. Only toggleCapture and filesDropped clear it.
    if (hold)
        captureStatusHeld = true;
}

//==============================================================================
bool HalvoSynthAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys travel on to other key listeners and parents.
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    toggleCapture();
    return true;
}

void HalvoSynthAudioProcessorEditor::toggleCapture()
{
    auto& inputCapture = processor.getAudioInputCapture();
    auto& busRecorder = processor.getInputBusRecorder();

    // A second press ends the take early; the timer collects it.
    if (inputCapture.requestEnd() || busRecorder.stopEarly())
    {
        // Not held, so the timer replaces this text once the result arrives. Because of ||,
        // stopEarly is tried only when the input capture had no take to end.
        showCaptureStatus (CaptureSectionTexts::processing, brand::textGrey, false);
        return;
    }

    auto& parameters = processor.getParameters();
    // Duration is kept between 0.1 and 60 s, default 2 s; gain between 0 and 2, default 1; gate
    // between -80 and -20 dB, default -60. The defaults apply when a parameter is missing.
    const float duration = juce::jlimit (0.1f, 60.0f, parameterValue (parameters, ids::captureDuration, 2.0f));
    const float gain = juce::jlimit (0.0f, 2.0f, parameterValue (parameters, ids::captureInputGain, 1.0f));
    const float gateDb = juce::jlimit (-80.0f, -20.0f, parameterValue (parameters, ids::captureNoiseGate, -60.0f));

    bool started = inputCapture.startTake (duration, gain, gateDb);

    // Without an input device of its own the recorder falls back to the processor's input bus,
    // which the host (or the standalone's audio settings) may feed.
    if (! started && busRecorder.getState() == InputBusRecorder::idle)
        if (const auto* bus = processor.getBus (true, 0); bus != nullptr && bus->getNumberOfChannels() > 0)
        {
            const double rate = processor.getSampleRate();
            // The length in samples is rounded up and is at least 1. 2 s at 48000 Hz gives 96000,
            // and a sample rate of 0 gives 1.
            const int length = std::max (1, (int) std::ceil (duration * rate));
            started = busRecorder.start (length, rate);
        }

    if (! started)
    {
        // Held, so the timer does not replace it with the idle text.
        showCaptureStatus (CaptureSectionTexts::noInput, brand::accentGold, true);
        return;
    }

    // Both flags are cleared, so the timer writes "captured" when this take's data arrives, even
    // if an older capture was already valid.
    captureStatusHeld = false;
    captureWasValid = false;
    showCaptureStatus (CaptureSectionTexts::recording, brand::textWhite, false);
}

void HalvoSynthAudioProcessorEditor::togglePreview()
{
    processor.togglePreview();
    // The button is updated at once rather than on the next tick.
    updatePreviewButton();
}

//==============================================================================
bool HalvoSynthAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One supported path is enough for the drag to be accepted.
    for (const auto& path : files)
        if (AudioFileImport::isSupportedAudioFile (path))
            return true;
    return false;
}

void HalvoSynthAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    // The card is highlighted only for a drag that carries a supported file.
    fileDragOver = isInterestedInFileDrag (files);
    repaint();
}

// Nothing to do here: the highlight does not depend on the drag position.
void HalvoSynthAudioProcessorEditor::fileDragMove (const juce::StringArray&, int, int) {}

void HalvoSynthAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    fileDragOver = false;
    repaint();
}

void HalvoSynthAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // The highlight is cleared before reading, so it also goes when the read fails.
    fileDragOver = false;
    repaint();

    auto dropped = AudioFileImport::readDroppedAudio (files, *formatManager);
    if (! dropped.loaded())
    {
        // Held, so the error stays until a new take or a new drop.
        showCaptureStatus (dropped.errorMessage(), brand::recordingRed, true);
        return;
    }

    // A recording that is running goes on; the dropped sound replaces the captured one now.
    captureStatusHeld = false;
    captureWasValid = false;

    // The dropped audio goes to the processor as mono samples with their sample rate.
    processor.loadCapturedSound (dropped.mono, dropped.sampleRate);

    showCaptureStatus (CaptureSectionTexts::loaded (dropped.file.getFileName()), brand::textWhite, false);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::parentHierarchyChanged()
{
    // Runs when the editor is placed in a window, so a window restored off screen is pulled back
    // at once.
    clampStandaloneWindowOnScreen();
}

void HalvoSynthAudioProcessorEditor::clampStandaloneWindowOnScreen()
{
    // Inside a host the host places its own windows.
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        return;

    // When the editor is its own top-level component, there is no window to move.
    auto* window = getTopLevelComponent();
    if (window == nullptr || window == this)
        return;

    const auto bounds = window->getScreenBounds();
    std::vector<WindowPlacement::Display> displays;
    // The desktop's displays are copied into WindowPlacement's own type, so the placement can be
    // computed without a desktop.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.push_back ({ display.totalArea, display.userArea, display.isMain });

    const auto placed = WindowPlacement::placeOnScreen (bounds, displays);
    // Only the position changes, and only when the placement differs from the current bounds; the
    // size is kept.
    if (placed != bounds)
        window->setTopLeftPosition (placed.getPosition());
}

} // namespace halvo
