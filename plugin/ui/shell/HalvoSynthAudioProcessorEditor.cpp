#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include "BinaryData.h"
#include "capture/AudioFileImport.h"
#include "parameters/ParameterIds.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/shell/EditorPainter.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/style/Brand.h"
#include "ui/widgets/ControlBinding.h"

#include <cmath>

namespace halvo
{

namespace
{
    const char* const tabNames[EditorLayout::numTabs] = { "OSC", "MIX", "FX", "MATRIX", "GLOBAL" };

    float parameterValue (juce::AudioProcessorValueTreeState& parameters, const char* id, float fallback)
    {
        const auto* value = parameters.getRawParameterValue (id);
        return value != nullptr ? value->load() : fallback;
    }
} // namespace

//==============================================================================
HalvoSynthAudioProcessorEditor::HalvoSynthAudioProcessorEditor (HalvoSynthAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      modulation (*this, makeRouteEditing()),
      soundReplacedCountSeen (owner.getSoundReplacedCount())
{
    setLookAndFeel (&lookAndFeel);
    logo = EditorPainter::scaleLogoForHeader (juce::ImageCache::getFromMemory (BinaryData::halvologo_png,
                                                                               BinaryData::halvologo_pngSize));

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    setSize (defaultWidth, defaultHeight);
    setWantsKeyboardFocus (true);

    buildTopBar();
    formatManager = AudioFileImport::createFormatManager();
    buildCapturePanel();
    buildFilterRouting();
    buildModMatrix();
    buildGlobalPanel();

    // Last, once every knob exists.
    modulation.wireAllModTargets();

    resized();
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
        tab.setClickingTogglesState (false);
        tab.setColour (juce::TextButton::textColourOffId, brand::textGrey);
        tab.setColour (juce::TextButton::textColourOnId, brand::textWhite);
        tab.setColour (juce::TextButton::buttonColourId, brand::panelRaised);
        tab.setColour (juce::TextButton::buttonOnColourId, brand::accentGoldDim);
        tab.setToggleState (i == currentTab, juce::dontSendNotification);
        tab.onClick = [this, i] { selectTab (i); };
        addAndMakeVisible (tab);
    }

    // The preset buttons and the name's press come alive with the preset browser.
    for (auto* button : { &prevPresetButton, &nextPresetButton, &browseButton })
    {
        button->setColour (juce::TextButton::textColourOffId, brand::accentGold);
        addAndMakeVisible (*button);
    }
    browseButton.setButtonText ("BROWSE");

    ControlBinding::styleLabel (presetNameLabel, brand::textWhite, brand::font (13.0f, true), "INIT  -  HALVO Audio");
    addAndMakeVisible (presetNameLabel);

    if (auto* masterGain = processor.getParameters().getParameter (ids::masterGain))
    {
        headerMasterKnob = std::make_unique<HalvoKnob> (*masterGain, juce::String(), HalvoKnob::Size::Large);
        headerMasterKnob->setParamId (ids::masterGain);
        headerMasterKnob->setShowValue (false);   // the top bar writes the value beside it
        addAndMakeVisible (*headerMasterKnob);
    }
}

void HalvoSynthAudioProcessorEditor::buildCapturePanel()
{
    capturePanel = std::make_unique<CapturePanel> (processor.getParameters());
    capturePanel->readCapture = [this]
    {
        const auto& engine = processor.getCaptureEngine();
        CapturePanel::Readout readout;
        readout.recording = processor.getAudioInputCapture().getState() == AudioInputCapture::recording
                         || processor.getInputBusRecorder().getState() == InputBusRecorder::recording;
        readout.captureValid = engine.hasData();
        readout.rootFrequency = engine.getRootFrequency();
        readout.confidence = engine.getConfidence();
        readout.previewLength = processor.getPreviewLength();
        readout.previewPlaying = processor.isPreviewPlaying();
        return readout;
    };
    capturePanel->onPreviewClicked = [this] { processor.togglePreview(); };
    addAndMakeVisible (*capturePanel);
}

void HalvoSynthAudioProcessorEditor::buildFilterRouting()
{
    filterRoutingBox.setColour (juce::ComboBox::backgroundColourId, brand::panelRaised);
    filterRoutingBox.setColour (juce::ComboBox::textColourId, brand::accentGold);
    filterRoutingBox.setJustificationType (juce::Justification::centred);
    filterRoutingAttachment = ControlBinding::bindChoiceBox (filterRoutingBox, processor.getParameters().getParameter (ids::filterRouting));
    addAndMakeVisible (filterRoutingBox);
}

RouteEditing HalvoSynthAudioProcessorEditor::makeRouteEditing()
{
    // Every operation publishes the changed routes to the audio thread.
    auto& p = processor;
    RouteEditing editing;
    editing.routes = [&p]() -> const std::vector<UserModRoute>& { return p.getModRoutes(); };
    editing.createFromDrop = [&p] (const juce::String& key, const juce::String& id) { return p.createRouteFromDrop (key, id); };
    editing.setDepthForParameter = [&p] (const juce::String& id, float depth) { return p.setRouteDepthForParameter (id, depth); };
    editing.setDepth = [&p] (int position, float depth) { p.setRouteDepth (position, depth); };
    editing.remove = [&p] (int position) { p.removeRoute (position); };
    editing.removeAt = [&p] (const std::vector<int>& positions) { p.removeRoutes (positions); };
    return editing;
}

void HalvoSynthAudioProcessorEditor::buildModMatrix()
{
    modMatrixPanel = std::make_unique<ModMatrixPanel> (makeRouteEditing());
    // The published routes are already changed; the rings follow at once rather than a tick later.
    modMatrixPanel->onRoutesChanged = [this] { modulation.refreshModRings(); };
    modulation.setMatrixPanel (modMatrixPanel.get());
    addChildComponent (*modMatrixPanel);
}

void HalvoSynthAudioProcessorEditor::buildGlobalPanel()
{
    globalPanel = std::make_unique<GlobalPanel> (processor.getParameters());
    addChildComponent (*globalPanel);
}

std::vector<EditorPanel*> HalvoSynthAudioProcessorEditor::panels() const
{
    // Panels not built yet (resized runs while the constructor is still at work) are skipped.
    std::vector<EditorPanel*> built;
    for (EditorPanel* panel : { static_cast<EditorPanel*> (capturePanel.get()), static_cast<EditorPanel*> (modMatrixPanel.get()),
                                static_cast<EditorPanel*> (globalPanel.get()) })
        if (panel != nullptr)
            built.push_back (panel);
    return built;
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::selectTab (int tabIndex)
{
    currentTab = juce::jlimit (0, EditorLayout::numTabs - 1, tabIndex);
    for (int i = 0; i < EditorLayout::numTabs; ++i)
        tabButtons[(size_t) i].setToggleState (i == currentTab, juce::dontSendNotification);

    resized();
    repaint();
}

void HalvoSynthAudioProcessorEditor::resized()
{
    layout = EditorLayout::compute (getWidth(), getHeight());
    if (captureGlow.getWidth() != layout.captureArea.getWidth() + 2 * EditorPainter::captureGlowMargin
        || captureGlow.getHeight() != layout.captureArea.getHeight() + 2 * EditorPainter::captureGlowMargin)
        captureGlow = EditorPainter::renderCaptureGlow (layout.captureArea);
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

    const std::pair<juce::Component*, juce::Rectangle<int>> regions[] = {
        { capturePanel.get(), layout.captureArea },
        { modMatrixPanel.get(), layout.bodyArea },
        { globalPanel.get(), layout.bodyArea },
    };
    for (const auto& [panel, region] : regions)
        if (panel != nullptr)
            panel->setBounds (region);
}

void HalvoSynthAudioProcessorEditor::applyTabVisibility()
{
    const auto showOn = [] (juce::Component* component, bool shown)
    {
        if (component == nullptr)
            return;

        const bool appears = shown && ! component->isVisible();
        component->setVisible (shown);
        if (shown)
            component->toFront (false);

        // A panel that appears shows the present at once, not a tick later.
        if (auto* panel = dynamic_cast<EditorPanel*> (component); panel != nullptr && appears)
            panel->refresh();
    };

    showOn (&filterRoutingBox, currentTab == oscTab);
    showOn (capturePanel.get(), currentTab == oscTab);
    showOn (modMatrixPanel.get(), currentTab == matrixTab);
    showOn (globalPanel.get(), currentTab == globalTab);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (brand::backgroundBlack);

    EditorPainter::paintTopBar (g, layout, logo, levelMeterValue,
                                parameterValue (processor.getParameters(), ids::masterGain, 0.0f));

    if (currentTab == mixTab)
        EditorPainter::paintMixTabFrame (g, layout);
    else if (currentTab == oscTab)
        EditorPainter::paintOscTabSurfaces (g, layout, captureGlow);

    EditorPainter::paintKeyboardStrip (g, layout);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::timerCallback()
{
    // A window restored off screen is pulled back once the window manager has placed it.
    if (windowClampTicks <= 29)
    {
        ++windowClampTicks;
        clampStandaloneWindowOnScreen();
    }

    processor.collectFinishedCapture();

    levelMeterValue = std::max (levelMeterValue * 0.78f, processor.getAudioInputCapture().getInputLevel());

    tellPanelsIfTheSoundWasReplaced();
    for (auto* panel : panels())
        if (panel->isVisible())
            panel->refresh();

    modulation.refreshModRings();
    repaint();
}

void HalvoSynthAudioProcessorEditor::tellPanelsIfTheSoundWasReplaced()
{
    const auto count = processor.getSoundReplacedCount();
    if (count == soundReplacedCountSeen)
        return;

    soundReplacedCountSeen = count;
    for (auto* panel : panels())
        panel->soundWasReplaced();
}

//==============================================================================
bool HalvoSynthAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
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
        capturePanel->showStatus (CaptureSectionTexts::processing, brand::textGrey, false);
        return;
    }

    auto& parameters = processor.getParameters();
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
            const int length = std::max (1, (int) std::ceil (duration * rate));
            started = busRecorder.start (length, rate);
        }

    if (! started)
    {
        capturePanel->showStatus (CaptureSectionTexts::noInput, brand::accentGold, true);
        return;
    }

    capturePanel->captureStarted();
    capturePanel->showStatus (CaptureSectionTexts::recording, brand::textWhite, false);
}

//==============================================================================
bool HalvoSynthAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (AudioFileImport::isSupportedAudioFile (path))
            return true;
    return false;
}

void HalvoSynthAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    capturePanel->setFileDragOver (isInterestedInFileDrag (files));
}

void HalvoSynthAudioProcessorEditor::fileDragMove (const juce::StringArray&, int, int) {}

void HalvoSynthAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    capturePanel->setFileDragOver (false);
}

void HalvoSynthAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    capturePanel->setFileDragOver (false);

    auto dropped = AudioFileImport::readDroppedAudio (files, *formatManager);
    if (! dropped.loaded())
    {
        capturePanel->showStatus (dropped.errorMessage(), brand::recordingRed, true);
        return;
    }

    // A recording that is running goes on; the dropped sound replaces the captured one now.
    capturePanel->captureStarted();
    processor.loadCapturedSound (dropped.mono, dropped.sampleRate);
    capturePanel->showStatus (CaptureSectionTexts::loaded (dropped.file.getFileName()), brand::textWhite, false);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::parentHierarchyChanged()
{
    clampStandaloneWindowOnScreen();
}

void HalvoSynthAudioProcessorEditor::clampStandaloneWindowOnScreen()
{
    // Inside a host the host places its own windows.
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        return;

    auto* window = getTopLevelComponent();
    if (window == nullptr || window == this)
        return;

    const auto bounds = window->getScreenBounds();
    std::vector<WindowPlacement::Display> displays;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.push_back ({ display.totalArea, display.userArea, display.isMain });

    const auto placed = WindowPlacement::placeOnScreen (bounds, displays);
    if (placed != bounds)
        window->setTopLeftPosition (placed.getPosition());
}

} // namespace halvo
