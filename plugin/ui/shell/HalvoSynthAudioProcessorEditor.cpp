/*
 * The plugin's editor window: the constructor builds every child through its build methods, then
 * lays them out and starts a timer. resized computes an EditorLayout, rebuilds the cached capture
 * glow only when the card's size changes, places every built child and then shows only the
 * children of currentTab, refreshing those that appear; paint draws the surfaces beneath them
 * through EditorPainter. Each timer tick decays the level meter, tells panels of a replaced sound,
 * renames the preset if its record changed, refreshes every visible panel and repaints. Buttons
 * are kept from taking keyboard focus so space toggles capture and key changes reach the keyboard
 * panel; dropped files and capture results go through the processor's capture session.
 */
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include "BinaryData.h"
#include "capture/AudioFileImport.h"
#include "parameters/ParameterIds.h"
#include "parameters/RawParameterReading.h"
#include "presets/PresetFolders.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/shell/EditorPainter.h"
#include "ui/shell/WindowPlacement.h"
#include "ui/style/Brand.h"
#include "ui/widgets/ControlBinding.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    // One caption per tab; tabNames[i] labels the button whose click calls selectTab (i).
    const char* const tabNames[EditorLayout::numTabs] = { "OSC", "MIX", "FX", "MATRIX", "GLOBAL" };

} // namespace

//==============================================================================
HalvoSynthAudioProcessorEditor::HalvoSynthAudioProcessorEditor (HalvoSynthAudioProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      modulation (*this, makeRouteEditing()),
      soundReplacedCountSeen (owner.getSoundReplacedCount())
{
    // Set before any child is built, so every child added afterwards draws with it.
    setLookAndFeel (&lookAndFeel);
    // The logo is shrunk once here; paint only ever draws this small copy.
    logo = EditorPainter::scaleLogoForHeader (juce::ImageCache::getFromMemory (BinaryData::halvologo_png,
                                                                               BinaryData::halvologo_pngSize));

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    // setSize already runs resized while no panel exists yet, which is why layout and panel lists
    // skip null panels.
    setSize (defaultWidth, defaultHeight);
    setWantsKeyboardFocus (true);

    buildTopBar();
    buildCapturePanel();
    buildSoundPanels();
    buildFilterRouting();
    buildModRow();
    buildModMatrix();
    buildFxRack();
    buildGlobalPanel();
    buildKeyboard();
    buildPresetSystem();
    // Runs after every build method, because it only reaches components already in the tree.
    keepKeyboardFocusOnEditor();

    // Lays out again now that every child exists, then the timer starts the periodic refreshes.
    resized();
    startTimer (timerIntervalMs);
}

HalvoSynthAudioProcessorEditor::~HalvoSynthAudioProcessorEditor()
{
    // The look and feel is a member: no child may still be drawn with it once members start
    // going, so it is taken off before anything is destroyed.
    stopTimer();
    // The listener object is destroyed with the editor's members, so it comes off the label first;
    // onArrival is cleared because the session outlives the editor and would otherwise call into
    // it.
    presetNameLabel.removeMouseListener (presetNamePress.get());
    processor.getCaptureSession().onArrival = nullptr;
    setLookAndFeel (nullptr);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::buildTopBar()
{
    for (int i = 0; i < EditorLayout::numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        // Every tab gets its caption and starts toggled on only if it is the current tab.
        ControlBinding::styleTab (tab, tabNames[i], i == currentTab);
        tab.onClick = [this, i] { selectTab (i); };
        addAndMakeVisible (tab);
    }

    prevPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };
    browseButton.onClick = [this] { openPresetBrowser(); };
    for (auto* button : { &prevPresetButton, &nextPresetButton, &browseButton })
    {
        button->setColour (juce::TextButton::textColourOffId, brand::accentGold);
        addAndMakeVisible (*button);
    }
    browseButton.setButtonText ("BROWSE");

    ControlBinding::styleLabel (presetNameLabel, brand::textWhite, brand::font (13.0f, true), {});
    addAndMakeVisible (presetNameLabel);

    // The header knob exists only if the master gain parameter is found; later uses check it
    // against null.
    if (auto* masterGain = processor.getParameters().getParameter (ids::masterGain))
    {
        headerMasterKnob = std::make_unique<HalvoKnob> (*masterGain, juce::String(), HalvoKnob::Size::Large);
        headerMasterKnob->setShowValue (false);   // the top bar writes the value beside it
        addAndMakeVisible (*headerMasterKnob);
        modulation.offerTarget (*headerMasterKnob);
    }
}

void HalvoSynthAudioProcessorEditor::buildCapturePanel()
{
    capturePanel = std::make_unique<CapturePanel> (processor.getParameters());
    // Each call builds a fresh readout from the capture engine, the capture session and the
    // processor.
    capturePanel->readCapture = [this]
    {
        const auto& engine = processor.getCaptureEngine();
        const auto& session = processor.getCaptureSession();
        CapturePanel::Readout readout;
        readout.recording = session.isRecording();
        readout.busy = session.isBusy();
        readout.recordProgress = session.getRecordProgress();
        readout.captureValid = engine.hasData();
        readout.rootFrequency = engine.getRootFrequency();
        readout.confidence = engine.getConfidence();
        readout.pitched = engine.isPitched();
        readout.soundCount = processor.getCapturedSoundCount();
        readout.previewLength = processor.getPreviewLength();
        readout.previewPosition = processor.getPreviewReadPosition();
        readout.previewPlaying = processor.isPreviewPlaying();
        readout.fromInputBus = session.currentInput() == CaptureSession::Input::inputBus;
        return readout;
    };
    // The card copies what these hand it at once; the copies they point into stay unchanged for
    // as long as the editor holds them, though a host may restore sounds on its own thread.
    // The card copies what these hand it at once; the copies they point into stay unchanged for
    // as long as the editor holds them, though a host may restore sounds on its own thread.
    capturePanel->readCapturedSound = [this]
    {
        // The copy is kept in a member so the pointer returned stays valid until the next call
        // replaces it.
        shownCapturedAudio = processor.getPreviewedSoundCopy();
        return shownCapturedAudio.get();
    };
    capturePanel->readCapturedCycle = [this] (int& length) -> const float*
    {
        // Held in a member for the same reason: cycle.data() stays valid until the next call;
        // length is written only when a sound exists.
        shownCapturedSound = processor.getCaptureEngine().getCurrentSound();
        if (shownCapturedSound == nullptr)
            return nullptr;
        length = (int) shownCapturedSound->cycle.size();
        return shownCapturedSound->cycle.data();
    };
    capturePanel->onCaptureButton = [this] { toggleCapture(); };
    capturePanel->onPreviewClicked = [this] { processor.togglePreview(); };
    addAndMakeVisible (*capturePanel);

    // The session outlives the editor; its news reaches the card only while the editor is open.
    processor.getCaptureSession().onArrival = [this] (const CaptureSession::Arrival& arrival)
    {
        // A non-empty error message means the sound was rejected; otherwise it arrived, named by
        // its file for a file arrival and with an empty name for any other source.
        if (arrival.errorMessage.isNotEmpty())
            capturePanel->soundRejected (arrival.errorMessage);
        else
            capturePanel->soundArrived (arrival.source == CaptureSession::Arrival::Source::file
                                            ? arrival.file.getFileName() : juce::String());
    };
}

void HalvoSynthAudioProcessorEditor::buildSoundPanels()
{
    auto& parameters = processor.getParameters();
    // One peak reader shared by the oscillator, sub, noise and filter panels.
    const auto outputPeak = [this] { return processor.getOutputPeak(); };

    const char* const oscTitles[] = { "OSC A", "OSC B", "OSC C" };
    for (size_t i = 0; i < oscPanels.size(); ++i)
    {
        auto& panel = oscPanels[i];
        // ids::osc[i] and oscTitles[i] pair by index, so panel i controls oscillator i.
        panel = std::make_unique<OscPanel> (parameters, ids::osc[i], oscTitles[i], modulation.registry());
        panel->readOutputPeak = outputPeak;
        // The cycle the oscillator plays at a table and position, at as many points as the
        // panel asks for, from its fullest band-limited level.
        panel->readCycle = [this] (int table, float position, std::vector<float>& cycle)
        {
            // The table is clamped into the library's range, so an out-of-range index reads the
            // first or last table.
            const auto& morph = processor.getWavetableLibrary().get (juce::jlimit (0, WavetableLibrary::numTables - 1, table));
            // The cycle's length is spread evenly over the points asked for; the max with 1 avoids
            // dividing by zero when the vector is empty, which then returns false.
            const float step = (float) Wavetable::cycleLength / (float) std::max<size_t> (1, cycle.size());
            for (size_t k = 0; k < cycle.size(); ++k)
                cycle[k] = morph.lookupMorphed (position, 0, step * (float) k);
            return ! cycle.empty();
        };
        // Added hidden; applyTabVisibility decides when it shows.
        addChildComponent (*panel);
    }

    subPanel = std::make_unique<SourceMiniPanel> (parameters, ids::subOscLevel, "SUB", SourceMiniPanel::Kind::sub,
                                                  modulation.registry());
    noisePanel = std::make_unique<SourceMiniPanel> (parameters, ids::noiseLevel, "NOISE", SourceMiniPanel::Kind::noise,
                                                    modulation.registry());
    for (auto* panel : { subPanel.get(), noisePanel.get() })
    {
        panel->readOutputPeak = outputPeak;
        addChildComponent (*panel);
    }

    mixerPanel = std::make_unique<MixerPanel> (parameters);
    addChildComponent (*mixerPanel);

    const char* const filterTitles[] = { "FILTER 1", "FILTER 2" };
    for (size_t i = 0; i < filterPanels.size(); ++i)
    {
        auto& panel = filterPanels[i];
        panel = std::make_unique<FilterPanel> (parameters, ids::filter[i], filterTitles[i], modulation.registry());
        panel->readOutputPeak = outputPeak;
        panel->readSampleRate = [this] { return processor.getSampleRate(); };
        addChildComponent (*panel);
    }
}

void HalvoSynthAudioProcessorEditor::buildFilterRouting()
{
    ControlBinding::styleChoiceBox (filterRoutingBox, brand::accentGold);
    filterRoutingAttachment = ControlBinding::bindChoiceBox (filterRoutingBox, processor.getParameters().getParameter (ids::filterRouting));
    addAndMakeVisible (filterRoutingBox);
}

void HalvoSynthAudioProcessorEditor::buildModRow()
{
    auto& parameters = processor.getParameters();

    macroPanel = std::make_unique<MacroPanel> (parameters, modulation.registry());
    addChildComponent (*macroPanel);
    veloNotePanel = std::make_unique<VeloNotePanel>();
    addChildComponent (*veloNotePanel);

    envelopePanel = std::make_unique<EnvelopePanel> (parameters, modulation.registry());
    envelopePanel->readOutputPeak = [this] { return processor.getOutputPeak(); };
    addChildComponent (*envelopePanel);

    // The drawn shapes are the processor's; every callback takes the LFO number 1 to 10 and
    // ignores any other.
    lfoPanel = std::make_unique<LfoPanel> (parameters, modulation.registry());
    // LFOs are numbered 1 to numLfos: outside that, readers give phase 0, no points or inactive,
    // and setters do nothing.
    const auto isLfo = [] (int n) { return n >= 1 && n <= numLfos; };
    // The callbacks capture the processor by reference, not the editor.
    auto& p = processor;
    lfoPanel->getPhase = [&p, isLfo] (int n) { return isLfo (n) ? p.getLfoPhase (n) : 0.0f; };
    lfoPanel->getPoints = [&p, isLfo] (int n) { return isLfo (n) ? p.getLfoPoints (n) : std::vector<LfoPoint>(); };
    lfoPanel->isCustomActive = [&p, isLfo] (int n) { return isLfo (n) && p.isLfoCustomActive (n); };
    lfoPanel->setPoints = [&p, isLfo] (int n, const std::vector<LfoPoint>& points)
    {
        if (isLfo (n))
            p.setLfoPoints (n, points);
    };
    lfoPanel->setCustomActive = [&p, isLfo] (int n, bool active)
    {
        if (isLfo (n))
            p.setLfoCustomActive (n, active);
    };
    // The drawn shape is saved with the sound but is no parameter: a host learns of it here,
    // once per drawing gesture, so that it knows the project changed.
    lfoPanel->onShapeEditFinished = [&p]
    {
        p.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
    };
    lfoPanel->selectLfo (0);   // the nodes the processor holds now
    addChildComponent (*lfoPanel);
}

// Called twice, once for the modulation helper and once for the matrix panel; each gets its own
// callbacks over the same processor.
RouteEditing HalvoSynthAudioProcessorEditor::makeRouteEditing()
{
    // Every operation publishes the changed routes to the audio thread.
    auto& p = processor;
    RouteEditing editing;
    editing.routes = [&p] { return p.getModRoutes(); };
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
    // The modulation helper is given the matrix panel it works alongside.
    modulation.setMatrixPanel (modMatrixPanel.get());
    addChildComponent (*modMatrixPanel);
}

void HalvoSynthAudioProcessorEditor::buildFxRack()
{
    auto& p = processor;
    fxRackPanel = std::make_unique<FxRackPanel> (
        p.getParameters(),
        [&p] (int from, int to)
        {
            // The slot is moved first, then the host is told, so it sees the new order.
            p.moveRackSlot (from, to);
            // The order is saved with the sound but is no parameter: the host learns of it here.
            p.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
        },
        [&p] { return p.getRackOrder(); },
        modulation.registry());
    addChildComponent (*fxRackPanel);
}

void HalvoSynthAudioProcessorEditor::buildGlobalPanel()
{
    globalPanel = std::make_unique<GlobalPanel> (processor.getParameters(), modulation.registry());
    addChildComponent (*globalPanel);
    voicingArpPanel = std::make_unique<VoicingArpPanel> (processor.getParameters(), modulation.registry());
    addChildComponent (*voicingArpPanel);
}

void HalvoSynthAudioProcessorEditor::buildKeyboard()
{
    auto& p = processor;
    keyboardPanel = std::make_unique<KeyboardPanel> (p.getKeyboardState(), p.getParameters(),
                                                     [&p] (const juce::MidiMessage& message) { p.queueEditorMidi (message, 0); });
    addAndMakeVisible (*keyboardPanel);
}

void HalvoSynthAudioProcessorEditor::buildPresetSystem()
{
    // The catalogue is shared and read in the background: the editor never waits for it.
    presetManager = std::make_unique<PresetManager> (processor, processor.getPresetCatalogue(), &processor.getCurrentPresetRecord());
    // A loaded preset goes through onPresetLoaded; the second callback only re-reads the name.
    presetBrowser = std::make_unique<PresetBrowserPanel> (*presetManager,
                                                          [this] (const PresetInfo& info) { onPresetLoaded (info); },
                                                          [this] (const PresetInfo&) { showCurrentPreset(); });
    addChildComponent (*presetBrowser);

    // The sound's own name, whatever the editor before this one showed.
    showCurrentPreset();

    // A press anywhere on the name label opens the browser; the editor owns this listener through
    // presetNamePress.
    struct PressOpensBrowser final : juce::MouseListener
    {
        explicit PressOpensBrowser (HalvoSynthAudioProcessorEditor& e) : editor (e) {}
        void mouseDown (const juce::MouseEvent&) override { editor.openPresetBrowser(); }
        HalvoSynthAudioProcessorEditor& editor;
    };
    presetNamePress = std::make_unique<PressOpensBrowser> (*this);
    // false: presses on the label's children are not listened to.
    presetNameLabel.addMouseListener (presetNamePress.get(), false);
    presetNameLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void HalvoSynthAudioProcessorEditor::showCurrentPreset()
{
    auto& record = processor.getCurrentPresetRecord();
    // The change count is noted first, so the next timer tick finds nothing new to show.
    presetRecordChangesSeen = record.getChangeCount();
    presetNameLabel.setText (record.get().displayText(), juce::dontSendNotification);
}

void HalvoSynthAudioProcessorEditor::openPresetBrowser()
{
    if (presetBrowser == nullptr)
        return;

    // Opened, then laid out again, so the browser gets its bounds and applyTabVisibility brings it
    // in front of the tab's panels.
    presetBrowser->open();
    resized();
}

void HalvoSynthAudioProcessorEditor::onPresetLoaded (const PresetInfo&)
{
    showCurrentPreset();
    if (keyboardPanel != nullptr)
        keyboardPanel->refreshTransposeLabel();
    repaint();
}

void HalvoSynthAudioProcessorEditor::stepPreset (int delta)
{
    if (presetManager == nullptr)
        return;

    // Held here: a preset that fails to load changes the manager's listing.
    const auto listing = presetManager->getListing();
    const auto& presets = listing->presets;
    const int count = (int) presets.size();
    if (count == 0)
        return;

    // From the current preset's file; a program, which has none, from the factory preset of
    // its name; anything else from before the first (or after the last) entry.
    const auto current = processor.getCurrentPresetRecord().get();
    const auto isCurrent = [&current] (const PresetInfo& info)
    {
        // A current preset with a file matches by file; one without (the default File) matches
        // only a factory entry of the same name.
        return current.file != juce::File() ? info.file == current.file : (info.isFactory && info.name == current.name);
    };
    const auto found = std::find_if (presets.begin(), presets.end(), isCurrent);
    // When nothing matches, stepping forwards starts at -1 so the first step lands on entry 0, and
    // stepping back starts at count so it lands on the last.
    int index = found != presets.end() ? (int) (found - presets.begin()) : (delta > 0 ? -1 : count);

    juce::StringArray skipped;
    // At most count attempts, so each entry is tried once; the first success ends the loop, and if
    // all fail the current sound stays.
    for (int attempt = 0; attempt < count; ++attempt)
    {
        // Wraps in both directions: with 5 presets, index 0 and delta -1 give (-1 % 5 + 5) % 5 =
        // 4.
        index = ((index + delta) % count + count) % count;
        const auto& target = presets[(size_t) index];
        if (presetManager->load (target.file))
        {
            onPresetLoaded (target);
            break;
        }
        // Failures are collected and reported together after the loop.
        skipped.add ("\"" + target.name + "\"");
    }

    // Said once: the catalogue has forgotten the files that failed.
    if (! skipped.isEmpty())
        presetBrowser->showStatus ("Skipped " + skipped.joinIntoString (", ") + ": could not be loaded.", true);
}

void HalvoSynthAudioProcessorEditor::keepKeyboardFocusOnEditor()
{
    // A clicked button would otherwise take the focus and answer the space bar itself; the
    // editor keeps it, so that space always records and the computer keys always play.
    std::function<void (juce::Component&)> visit = [&visit] (juce::Component& component)
    {
        // Only buttons lose their focus; every other component keeps its own setting.
        if (dynamic_cast<juce::Button*> (&component) != nullptr)
            component.setWantsKeyboardFocus (false);
        for (auto* child : component.getChildren())
            visit (*child);
    };
    visit (*this);
}

std::vector<EditorPanel*> HalvoSynthAudioProcessorEditor::panels() const
{
    // Panels not built yet (resized runs while the constructor is still at work) are skipped.
    std::vector<EditorPanel*> built;
    // Every panel that may be built, so the timer and sound-replacement notices reach all of them.
    EditorPanel* const all[] = { capturePanel.get(), oscPanels[0].get(), oscPanels[1].get(), oscPanels[2].get(),
                                 subPanel.get(), noisePanel.get(), mixerPanel.get(), filterPanels[0].get(),
                                 filterPanels[1].get(), macroPanel.get(), envelopePanel.get(), lfoPanel.get(),
                                 veloNotePanel.get(), modMatrixPanel.get(), fxRackPanel.get(), globalPanel.get(),
                                 voicingArpPanel.get(), keyboardPanel.get() };
    for (auto* panel : all)
        if (panel != nullptr)
            built.push_back (panel);
    return built;
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::selectTab (int tabIndex)
{
    // Out-of-range indices are clamped: 7 selects the last tab, -1 the first.
    currentTab = juce::jlimit (0, EditorLayout::numTabs - 1, tabIndex);
    for (int i = 0; i < EditorLayout::numTabs; ++i)
        tabButtons[(size_t) i].setToggleState (i == currentTab, juce::dontSendNotification);

    // Laid out again because the mixer's bounds depend on the tab, then repainted for the tab's
    // own surfaces.
    resized();
    repaint();
}

void HalvoSynthAudioProcessorEditor::resized()
{
    layout = EditorLayout::compute (getWidth(), getHeight());
    // The glow is rebuilt only when the card's size changes; moving the card reuses it. The first
    // call always builds it, since the empty image is 0 wide and the wanted width is at least
    // twice the margin.
    if (captureGlow.getWidth() != layout.captureArea.getWidth() + 2 * EditorPainter::captureGlowMargin
        || captureGlow.getHeight() != layout.captureArea.getHeight() + 2 * EditorPainter::captureGlowMargin)
        captureGlow = EditorPainter::renderCaptureGlow (layout.captureArea);
    // Bounds are set before visibility, so a panel that appears refreshes at its new size.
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

    // The mixer is the same panel on both tabs: compact on OSC, enlarged over the MIX tab.
    const std::pair<juce::Component*, juce::Rectangle<int>> regions[] = {
        { capturePanel.get(), layout.captureArea },
        { oscPanels[0].get(), layout.oscPanels[0] },
        { oscPanels[1].get(), layout.oscPanels[1] },
        { oscPanels[2].get(), layout.oscPanels[2] },
        { subPanel.get(), layout.subPanel },
        { noisePanel.get(), layout.noisePanel },
        { mixerPanel.get(), currentTab == mixTab ? layout.enlargedMixerPanel : layout.mixerPanel },
        { filterPanels[0].get(), layout.filterPanels[0] },
        { filterPanels[1].get(), layout.filterPanels[1] },
        { macroPanel.get(), layout.macroPanel },
        { envelopePanel.get(), layout.envelopePanel },
        { lfoPanel.get(), layout.lfoPanel },
        { veloNotePanel.get(), layout.veloNotePanel },
        { modMatrixPanel.get(), layout.bodyArea },
        { fxRackPanel.get(), layout.bodyArea },
        { globalPanel.get(), layout.bodyArea },
        { voicingArpPanel.get(), layout.globalTopArea },
        { keyboardPanel.get(), layout.keyboardPanel },
    };
    // Children not built yet keep no bounds; the next resized places them.
    for (const auto& [panel, region] : regions)
        if (panel != nullptr)
            panel->setBounds (region);

    if (presetBrowser != nullptr)
        presetBrowser->setBounds (layout.presetBrowser);
}

void HalvoSynthAudioProcessorEditor::applyTabVisibility()
{
    const auto showOn = [] (juce::Component* component, bool shown)
    {
        if (component == nullptr)
            return;

        // Worked out before setVisible, since afterwards every shown component is visible.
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
    for (auto& panel : oscPanels)
        showOn (panel.get(), currentTab == oscTab);
    showOn (subPanel.get(), currentTab == oscTab);
    showOn (noisePanel.get(), currentTab == oscTab);
    showOn (mixerPanel.get(), currentTab == oscTab || currentTab == mixTab);
    for (auto& panel : filterPanels)
        showOn (panel.get(), currentTab == oscTab);
    showOn (macroPanel.get(), currentTab == oscTab);
    showOn (envelopePanel.get(), currentTab == oscTab);
    showOn (lfoPanel.get(), currentTab == oscTab);
    showOn (veloNotePanel.get(), currentTab == oscTab);
    showOn (modMatrixPanel.get(), currentTab == matrixTab);
    showOn (fxRackPanel.get(), currentTab == fxTab);
    showOn (globalPanel.get(), currentTab == globalTab);
    showOn (voicingArpPanel.get(), currentTab == globalTab);   // over the global panel's upper part

    // An open browser lies over whatever the tab shows.
    if (presetBrowser != nullptr && presetBrowser->isVisible())
        presetBrowser->toFront (false);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Painted in layers: background, top bar, the current tab's surfaces, then the keyboard strip.
    g.fillAll (brand::backgroundBlack);

    // The master gain is read raw from the parameters; valueOr gives 0 when it cannot be read.
    EditorPainter::paintTopBar (g, layout, logo, levelMeterValue,
                                raw::valueOr (processor.getParameters().getRawParameterValue (ids::masterGain), 0.0f));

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

    // The meter falls to 78% each tick unless the input is louder: 1.0 becomes 0.78, then about
    // 0.61, while a new peak takes over at once.
    levelMeterValue = std::max (levelMeterValue * 0.78f, processor.getCaptureSession().getInputLevel());

    tellPanelsIfTheSoundWasReplaced();
    // A program chosen by the host or a restored state names the sound too.
    if (processor.getCurrentPresetRecord().getChangeCount() != presetRecordChangesSeen)
        showCurrentPreset();
    // Only visible panels refresh; hidden ones refresh when they appear.
    for (auto* panel : panels())
        if (panel->isVisible())
            panel->refresh();

    // Refreshed every tick, as are the mod rings.
    modulation.refreshModRings();
    repaint();
}

void HalvoSynthAudioProcessorEditor::tellPanelsIfTheSoundWasReplaced()
{
    const auto count = processor.getSoundReplacedCount();
    // Nothing happens unless the processor's count moved since the last notice.
    if (count == soundReplacedCountSeen)
        return;

    soundReplacedCountSeen = count;
    // Every built panel is told, visible or not, so a hidden panel is already up to date when it
    // appears.
    for (auto* panel : panels())
        panel->soundWasReplaced();
}

//==============================================================================
bool HalvoSynthAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Keys other than space are not handled here and pass on.
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    toggleCapture();
    return true;
}

bool HalvoSynthAudioProcessorEditor::keyStateChanged (bool)
{
    // Every change of key state goes to the keyboard panel, which reports whether it used it.
    return keyboardPanel != nullptr && keyboardPanel->handleComputerKeys();
}

void HalvoSynthAudioProcessorEditor::toggleCapture()
{
    // Each outcome of the take has its own card message.
    switch (processor.getCaptureSession().toggleTake())
    {
        case CaptureSession::TakeOutcome::stopping:
            capturePanel->showStatus (CaptureSectionTexts::processing, brand::textGrey, false);
            break;
        case CaptureSession::TakeOutcome::noInput:
            capturePanel->showNoInput();
            break;
        case CaptureSession::TakeOutcome::recording:
            capturePanel->takeStarted();
            break;
    }
}

//==============================================================================
bool HalvoSynthAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // True as soon as any one dropped file is a supported audio file.
    for (const auto& path : files)
        if (AudioFileImport::isSupportedAudioFile (path))
            return true;
    return false;
}

void HalvoSynthAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    // The card is highlighted only for a drag that carries a supported file.
    capturePanel->setFileDragOver (isInterestedInFileDrag (files));
}

void HalvoSynthAudioProcessorEditor::fileDragMove (const juce::StringArray&, int, int) {}

void HalvoSynthAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    capturePanel->setFileDragOver (false);
}

void HalvoSynthAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // The highlight goes off first, whatever happens to the drop.
    capturePanel->setFileDragOver (false);

    // The file is read and analysed off the message thread; the session's arrival tells the
    // card how it went. A recording that is running goes on.
    const auto drop = processor.getCaptureSession().dropFiles (files);
    // An accepted drop shows the processing status until the session reports; a refused one shows
    // the session's message in red.
    if (drop.accepted)
        capturePanel->showStatus (CaptureSectionTexts::processing, brand::textGrey, false);
    else
        capturePanel->showStatus (drop.message, brand::recordingRed, true);
}

//==============================================================================
void HalvoSynthAudioProcessorEditor::parentHierarchyChanged()
{
    // Checked whenever the editor changes parents, such as when it gets its window.
    clampStandaloneWindowOnScreen();
}

void HalvoSynthAudioProcessorEditor::clampStandaloneWindowOnScreen()
{
    // Inside a host the host places its own windows.
    if (juce::JUCEApplicationBase::getInstance() == nullptr)
        return;

    // The editor is its own top-level component until it sits in a window; then there is nothing
    // to move.
    auto* window = getTopLevelComponent();
    if (window == nullptr || window == this)
        return;

    const auto bounds = window->getScreenBounds();
    std::vector<WindowPlacement::Display> displays;
    // Each display is copied into the fields WindowPlacement works with: total area, user area and
    // whether it is the main display.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.push_back ({ display.totalArea, display.userArea, display.isMain });

    const auto placed = WindowPlacement::placeOnScreen (bounds, displays);
    // The window is moved only when the placement differs, and only its top-left corner changes;
    // its size stays.
    if (placed != bounds)
        window->setTopLeftPosition (placed.getPosition());
}

} // namespace halvo
