#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace halvo
{

/** Every region of the editor window and every child's bounds for one window size.

    The editor lays itself out from this on every size and tab change, and paints from the
    regions it keeps; nothing here depends on which tab is showing; the tab only decides what
    is visible. All arithmetic is on whole pixels: cutting N from a side of a rectangle takes at
    most what is left, and insetting never makes a size negative. */
struct EditorLayout
{
    static constexpr int headerHeight = 56;
    static constexpr int keyboardHeight = 108;
    static constexpr int numTabs = 5;

    // Top bar.
    juce::Rectangle<int> headerArea;
    std::array<juce::Rectangle<int>, numTabs> tabButtons;
    juce::Rectangle<int> presetBoxArea, prevPresetButton, nextPresetButton, presetNameLabel;
    juce::Rectangle<int> browseButton;
    juce::Rectangle<int> levelMeterArea, headerMasterKnob, masterReadoutArea;

    // The three bands below the top bar.
    juce::Rectangle<int> upperArea, lowerArea, keyboardArea, keyboardPanel;
    /** The middle band inset; the FX, MATRIX and GLOBAL panels fill it. */
    juce::Rectangle<int> bodyArea;

    // OSC tab, upper band.
    std::array<juce::Rectangle<int>, 3> oscPanels;
    juce::Rectangle<int> subPanel, noisePanel, mixerPanel;
    std::array<juce::Rectangle<int>, 2> filterPanels;
    juce::Rectangle<int> filterRoutingBox, routeLabelArea;

    // OSC tab, the capture card (its inside is the capture panel's own).
    juce::Rectangle<int> captureArea;

    // OSC tab, lower band: the modulation row.
    juce::Rectangle<int> macroPanel, envelopePanel, lfoPanel, veloNotePanel;

    // GLOBAL tab: the voicing and arpeggiator panel over the upper part of the global panel.
    juce::Rectangle<int> globalTopArea;

    // MIX tab: the mixer enlarged over the body.
    juce::Rectangle<int> enlargedMixerPanel;

    /** Where the preset browser lies when it is open. */
    juce::Rectangle<int> presetBrowser;

    static EditorLayout compute (int width, int height);

private:
    void layOutTopBar (juce::Rectangle<int> bounds);
    void layOutUpperArea();
    void layOutLowerArea();
};

} // namespace halvo
