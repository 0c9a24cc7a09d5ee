#pragma once

#include "ui/panels/EditorPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace halvo
{

/** The capture card of the OSC tab: its title, the status line, the root and confidence
    readouts with their three dots, the mode box and the preview button.

    The card shows what the processor publishes about capture; it reads that once per tick
    through readCapture and never holds the processor. Starting a take and reading a dropped
    file belong to the editor, which tells the card what happened (showStatus, captureStarted)
    and whether an audio file is being dragged over the window (setFileDragOver). The card's
    glow is painted by the editor under it, since it reaches beyond the card. */
class CapturePanel final : public EditorPanel
{
public:
    /** What the card shows of the capture, as the processor publishes it. */
    struct Readout
    {
        bool recording = false;
        bool captureValid = false;
        float rootFrequency = 0.0f;
        float confidence = 0.0f;
        int previewLength = 0;
        bool previewPlaying = false;
    };

    explicit CapturePanel (juce::AudioProcessorValueTreeState& parameters);
    ~CapturePanel() override;

    std::function<Readout()> readCapture;
    /** The preview button was pressed. */
    std::function<void()> onPreviewClicked;

    /** Shows a message on the status line; a held message stays until a new take or drop
        starts, instead of giving way to the idle text on the next tick. */
    void showStatus (const juce::String& text, juce::Colour colour, bool hold);
    /** A take started or a dropped sound arrived: the next valid capture is announced afresh. */
    void captureStarted();
    void setFileDragOver (bool isOver);

    bool isFileDragOver() const noexcept     { return fileDragOver; }
    bool isStatusHeld() const noexcept       { return statusHeld; }

    juce::Label& getStatusLabel() noexcept     { return statusLabel; }
    juce::Label& getRootLabel() noexcept       { return rootLabel; }
    juce::Label& getConfidenceLabel() noexcept { return confidenceLabel; }
    juce::TextButton& getPreviewButton() noexcept { return previewButton; }
    juce::ComboBox& getModeBox() noexcept      { return modeBox; }

    /** Where each control goes in a card of the given size, in the card's own coordinates.
        The spots for the record button, the waveform and the captured cycle are kept free for
        the controls that will fill them. */
    struct Layout
    {
        juce::Rectangle<int> titleLabel, waveformDisplay, captureButton;
        juce::Rectangle<int> wavetableStripArea, capturedWavetableView;
        juce::Rectangle<int> rootLabel, confidenceLabel, statusLabel;
        juce::Rectangle<int> modeBox, previewButton;
    };

    static Layout computeLayout (int width, int height);

    void refresh() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void updateStatus (const Readout&);
    void updateRootAndConfidence (const Readout&);
    void updatePreviewButton (const Readout&);
    void paintConfidenceDots (juce::Graphics&);

    juce::Label titleLabel, statusLabel, rootLabel, confidenceLabel;
    juce::TextButton previewButton;
    juce::ComboBox modeBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> modeAttachment;

    Layout layout;
    Readout lastReadout;
    bool fileDragOver = false;
    bool captureWasValid = false;
    bool statusHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapturePanel)
};

} // namespace halvo
