#pragma once

#include "engine/HalvoSynthAudioProcessor.h"
#include "ui/panels/CapturePanel.h"
#include "ui/panels/EnvelopePanel.h"
#include "ui/panels/FilterPanel.h"
#include "ui/panels/FxRackPanel.h"
#include "ui/panels/GlobalPanel.h"
#include "ui/panels/KeyboardPanel.h"
#include "ui/panels/LfoPanel.h"
#include "ui/panels/MacroPanel.h"
#include "ui/panels/MixerPanel.h"
#include "ui/panels/ModMatrixPanel.h"
#include "ui/panels/OscPanel.h"
#include "ui/panels/PresetBrowserPanel.h"
#include "ui/panels/SourceMiniPanel.h"
#include "ui/panels/VeloNotePanel.h"
#include "ui/panels/VoicingArpPanel.h"
#include "ui/shell/EditorLayout.h"
#include "ui/shell/ModulationWiring.h"
#include "ui/style/HalvoLookAndFeel.h"
#include "ui/widgets/HalvoKnob.h"
#include "ui/widgets/SpringLoadedTab.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace halvo
{

/** The synthesizer's editor window: a 56-pixel top bar (logo, five tabs, the preset display,
    the output meter and the master knob), a body that changes with the tab, and the keyboard
    strip at the bottom.

    The shell owns the top bar and creates the panels; each panel lays itself out inside the
    region the shell gives it and paints itself, and the shell shows and hides them with the
    tabs. One 33 ms timer refreshes the visible panels and the knobs' modulation rings, tells every panel when the whole sound
    was replaced, and repaints the window. Everything here runs on the message thread. */
class HalvoSynthAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                             public juce::DragAndDropContainer,
                                             public juce::FileDragAndDropTarget,
                                             private juce::Timer
{
public:
    static constexpr int defaultWidth = 1280;
    static constexpr int defaultHeight = 800;
    static constexpr int minimumWidth = 1000;
    static constexpr int minimumHeight = 650;
    static constexpr int maximumWidth = 1920;
    static constexpr int maximumHeight = 1248;
    static constexpr int timerIntervalMs = 33;

    enum Tab : int { oscTab = 0, mixTab, fxTab, matrixTab, globalTab };

    explicit HalvoSynthAudioProcessorEditor (HalvoSynthAudioProcessor&);
    ~HalvoSynthAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    /** The computer keys play the on-screen keyboard while the editor has the focus. */
    bool keyStateChanged (bool isKeyDown) override;
    void parentHierarchyChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The 33 ms tick; public so that a test can step the editor without a message loop. */
    void timerCallback() override;

    //==============================================================================
    /** Starts a take through the processor's capture session (from the processor's input bus
        when it has channels, else the default input device), or asks a running one to stop.
        The space key and the record button. */
    void toggleCapture();

    /** Moves the standalone application's window onto a display when most of it is off
        screen or its top is above the display's usable area. */
    void clampStandaloneWindowOnScreen();

    /** The preset browser: BROWSE or a press on the preset name opens it. */
    void openPresetBrowser();
    /** "<" and ">": the previous or next preset of the whole catalogue from the current one
        (a program starts from its factory file), wrapping at both ends; the browser's search
        and filters play no part. A preset that no longer loads is skipped, and the browser's
        status line says so. */
    void stepPreset (int delta);
    /** A preset was loaded: the panels that show the transpose follow, and the top bar. */
    void onPresetLoaded (const PresetInfo& info);

    void selectTab (int tabIndex);
    int getCurrentTab() const noexcept { return currentTab; }

    //==============================================================================
    // What tests read and drive.
    const EditorLayout& getLayout() const noexcept { return layout; }
    float getLevelMeterValue() const noexcept { return levelMeterValue; }

    juce::TextButton& getTabButton (int index) { return tabButtons[(size_t) index]; }
    juce::Label& getPresetNameLabel() noexcept { return presetNameLabel; }
    juce::ComboBox& getFilterRoutingBox() noexcept { return filterRoutingBox; }
    HalvoKnob* getHeaderMasterKnob() const noexcept { return headerMasterKnob.get(); }

    CapturePanel& getCapturePanel() noexcept { return *capturePanel; }
    OscPanel& getOscPanel (int index) noexcept { return *oscPanels[(size_t) index]; }
    SourceMiniPanel& getSubPanel() noexcept { return *subPanel; }
    SourceMiniPanel& getNoisePanel() noexcept { return *noisePanel; }
    MixerPanel& getMixerPanel() noexcept { return *mixerPanel; }
    FilterPanel& getFilterPanel (int index) noexcept { return *filterPanels[(size_t) index]; }
    EnvelopePanel& getEnvelopePanel() noexcept { return *envelopePanel; }
    LfoPanel& getLfoPanel() noexcept { return *lfoPanel; }
    MacroPanel& getMacroPanel() noexcept { return *macroPanel; }
    VeloNotePanel& getVeloNotePanel() noexcept { return *veloNotePanel; }
    ModMatrixPanel& getModMatrixPanel() noexcept { return *modMatrixPanel; }
    GlobalPanel& getGlobalPanel() noexcept { return *globalPanel; }
    VoicingArpPanel& getVoicingArpPanel() noexcept { return *voicingArpPanel; }
    FxRackPanel& getFxRackPanel() noexcept { return *fxRackPanel; }
    KeyboardPanel& getKeyboardPanel() noexcept { return *keyboardPanel; }
    PresetBrowserPanel& getPresetBrowser() noexcept { return *presetBrowser; }
    PresetManager& getPresetManager() noexcept { return *presetManager; }
    juce::TextButton& getPreviousPresetButton() noexcept { return prevPresetButton; }
    juce::TextButton& getNextPresetButton() noexcept { return nextPresetButton; }
    juce::TextButton& getBrowseButton() noexcept { return browseButton; }
    juce::File getCurrentPresetFile() const { return processor.getCurrentPresetRecord().get().file; }
    ModulationWiring& getModulationWiring() noexcept { return modulation; }

private:
    //==============================================================================
    void buildTopBar();
    void buildCapturePanel();
    void buildSoundPanels();
    void buildFilterRouting();
    void buildModRow();
    void buildModMatrix();
    void buildFxRack();
    void buildGlobalPanel();
    void buildKeyboard();
    void buildPresetSystem();
    /** The top bar names the processor's current preset. */
    void showCurrentPreset();
    void keepKeyboardFocusOnEditor();

    RouteEditing makeRouteEditing();
    /** Every panel the shell holds, for the timer and the tabs. */
    std::vector<EditorPanel*> panels() const;
    void applyLayoutToChildren();
    void applyTabVisibility();
    void tellPanelsIfTheSoundWasReplaced();

    //==============================================================================
    HalvoSynthAudioProcessor& processor;
    HalvoLookAndFeel lookAndFeel;
    juce::Image logo;
    juce::Image captureGlow;
    juce::TooltipWindow tooltipWindow { this, 600 };

    /** A source chip held over a tab opens it, so that chips reach knobs on every tab. */
    std::array<SpringLoadedTab, EditorLayout::numTabs> tabButtons;
    int currentTab = oscTab;

    juce::TextButton prevPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    juce::TextButton browseButton { "MENU" };
    juce::Label presetNameLabel;
    std::unique_ptr<HalvoKnob> headerMasterKnob;

    juce::ComboBox filterRoutingBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> filterRoutingAttachment;

    ModulationWiring modulation;
    std::unique_ptr<CapturePanel> capturePanel;
    std::array<std::unique_ptr<OscPanel>, 3> oscPanels;
    std::unique_ptr<SourceMiniPanel> subPanel, noisePanel;
    std::unique_ptr<MixerPanel> mixerPanel;
    std::array<std::unique_ptr<FilterPanel>, 2> filterPanels;
    std::unique_ptr<EnvelopePanel> envelopePanel;
    std::unique_ptr<LfoPanel> lfoPanel;
    std::unique_ptr<MacroPanel> macroPanel;
    std::unique_ptr<VeloNotePanel> veloNotePanel;
    std::unique_ptr<ModMatrixPanel> modMatrixPanel;
    std::unique_ptr<FxRackPanel> fxRackPanel;
    std::unique_ptr<GlobalPanel> globalPanel;
    std::unique_ptr<VoicingArpPanel> voicingArpPanel;
    std::unique_ptr<KeyboardPanel> keyboardPanel;
    std::unique_ptr<PresetManager> presetManager;
    std::unique_ptr<PresetBrowserPanel> presetBrowser;
    uint32_t presetRecordChangesSeen = 0;
    /** Opens the browser on a press of the preset name. */
    std::unique_ptr<juce::MouseListener> presetNamePress;
    /** What the capture card was last handed to copy, held so that it cannot change meanwhile. */
    std::shared_ptr<const juce::AudioBuffer<float>> shownCapturedAudio;
    std::shared_ptr<const CaptureEngine::Sound> shownCapturedSound;

    EditorLayout layout;

    uint32_t soundReplacedCountSeen = 0;
    float levelMeterValue = 0.0f;
    int windowClampTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvoSynthAudioProcessorEditor)
};

} // namespace halvo
