#pragma once

#include "engine/HalvoSynthAudioProcessor.h"
#include "ui/EditorLayout.h"
#include "ui/HalvoKnob.h"
#include "ui/HalvoLookAndFeel.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace halvo
{

/** The synthesizer's editor window: a 56-pixel top bar (logo, five tabs, the preset display,
    the output meter and the master knob), a body that changes with the tab, and the keyboard
    strip at the bottom.

    The shell owns every control. Panels that are not part of this window yet are simply
    absent: the layout still computes their regions and everything that would use them checks
    first. A 33 ms timer hands finished recordings to the capture engine, keeps the capture
    readouts and the meter current and repaints the window. Everything here runs on the
    message thread. */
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
    void parentHierarchyChanged() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The 33 ms tick; public so that a test can step the editor without a message loop. */
    void timerCallback() override;

    //==============================================================================
    /** Starts a recording from the default input (or the processor's input bus when no input
        device opens), or asks a running one to stop. The space key and the record button. */
    void toggleCapture();

    /** Moves the standalone application's window onto a display when most of it is off
        screen or its top is above the display's usable area. */
    void clampStandaloneWindowOnScreen();

    void selectTab (int tabIndex);
    int getCurrentTab() const noexcept { return currentTab; }

    //==============================================================================
    // What tests and the panels that come later read.
    const EditorLayout& getLayout() const noexcept { return layout; }
    float getLevelMeterValue() const noexcept { return levelMeterValue; }
    bool isFileDragOver() const noexcept { return fileDragOver; }
    bool isCaptureStatusHeld() const noexcept { return captureStatusHeld; }

    juce::TextButton& getTabButton (int index) { return tabButtons[(size_t) index]; }
    juce::TextButton& getPreviewButton() noexcept { return previewButton; }
    juce::Label& getPresetNameLabel() noexcept { return presetNameLabel; }
    juce::Label& getCaptureStatusLabel() noexcept { return captureStatusLabel; }
    juce::Label& getCaptureRootLabel() noexcept { return captureRootLabel; }
    juce::Label& getCaptureConfidenceLabel() noexcept { return captureConfidenceLabel; }
    juce::ComboBox& getCaptureModeBox() noexcept { return captureModeBox; }
    juce::ComboBox& getFilterRoutingBox() noexcept { return filterRoutingBox; }
    HalvoKnob* getHeaderMasterKnob() const noexcept { return headerMasterKnob.get(); }
    HalvoKnob* getTransposeKnob() const noexcept { return transposeKnob.get(); }
    HalvoKnob* getGlobalMasterKnob() const noexcept { return globalMasterKnob.get(); }

private:
    //==============================================================================
    void buildTopBar();
    void buildCapturePanel();
    void buildFilterRouting();
    void buildGlobalKnobs();

    std::array<juce::Component*, 6> captureControls();
    void applyLayoutToChildren();
    void applyTabVisibility();

    void updateCaptureStatus();
    void updateRootAndConfidence();
    void updatePreviewButton();

    /** Shows a capture message; held messages keep the timer from restoring the idle text. */
    void showCaptureStatus (const juce::String& text, juce::Colour colour, bool hold);

    void togglePreview();

    //==============================================================================
    HalvoSynthAudioProcessor& processor;
    HalvoLookAndFeel lookAndFeel;
    juce::Image logo;
    juce::TooltipWindow tooltipWindow { this, 600 };

    std::array<juce::TextButton, EditorLayout::numTabs> tabButtons;
    int currentTab = oscTab;

    juce::TextButton prevPresetButton { "<" };
    juce::TextButton nextPresetButton { ">" };
    juce::TextButton browseButton { "MENU" };
    juce::Label presetNameLabel;
    std::unique_ptr<HalvoKnob> headerMasterKnob;

    juce::ComboBox filterRoutingBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> filterRoutingAttachment;

    std::unique_ptr<HalvoKnob> transposeKnob, globalMasterKnob;

    EditorLayout layout;

    juce::TextButton previewButton;
    juce::ComboBox captureModeBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> captureModeAttachment;
    juce::Label captureTitleLabel, captureStatusLabel, captureRootLabel, captureConfidenceLabel;

    std::unique_ptr<juce::AudioFormatManager> formatManager;
    bool fileDragOver = false;
    float levelMeterValue = 0.0f;
    bool captureWasValid = false;
    bool captureStatusHeld = false;
    int windowClampTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvoSynthAudioProcessorEditor)
};

} // namespace halvo
