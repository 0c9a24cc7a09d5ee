#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/widgets/CaptureButton.h"
#include "ui/widgets/CapturedWavetableView.h"
#include "ui/widgets/WaveformDisplay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace halvo
{

/** The capture card of the OSC tab: the record button, the input takes record from, the
    waveform of the captured or dropped sound with the take's progress and the preview's
    playhead, the single cycle the voices play, the root and confidence readouts with their
    three dots, the status line, the mode box and the preview button.

    The card shows what the processor publishes about capture, read once per tick through
    readCapture; it never holds the processor. Starting a take and reading a dropped file
    belong to the capture session, which the editor drives; the editor tells the card what
    happened (takeStarted, showNoInput, soundArrived, soundRejected, showStatus) and whether an audio file is
    being dragged over the window. The card's glow is painted by the editor under it, since it
    reaches beyond the card. */
class CapturePanel final : public EditorPanel
{
public:
    /** What the card shows of the capture, as the processor publishes it. */
    struct Readout
    {
        bool recording = false;
        bool busy = false;              // a take waits to be collected, or a sound is analysed
        float recordProgress = -1.0f;   // 0..1 while a take records
        bool captureValid = false;
        float rootFrequency = 0.0f;
        float confidence = 0.0f;
        bool pitched = true;            // the root was found, not assumed for want of a pitch
        uint32_t soundCount = 0;        // moves with every new previewed sound
        int previewLength = 0;
        int previewPosition = 0;
        bool previewPlaying = false;
        bool fromInputBus = true;       // takes record the processor's own input, not a device
    };

    explicit CapturePanel (juce::AudioProcessorValueTreeState& parameters);
    ~CapturePanel() override;

    std::function<Readout()> readCapture;
    /** The previewed sound (mono), for the waveform; null while there is none. */
    std::function<const juce::AudioBuffer<float>*()> readCapturedSound;
    /** The captured single cycle the voices play, and its length; null while none is held. */
    std::function<const float*(int& length)> readCapturedCycle;
    /** The record button was pressed (the space key goes to the editor). */
    std::function<void()> onCaptureButton;
    /** The preview button was pressed. */
    std::function<void()> onPreviewClicked;

    //==============================================================================
    /** Shows a message on the status line; a held message stays until a new take or drop
        starts, instead of giving way to the idle text on the next tick. */
    void showStatus (const juce::String& text, juce::Colour colour, bool hold);
    /** A take started: the button records, the waveform waits for it, the cycle is emptied. */
    void takeStarted();
    /** Neither an input device nor the processor's input can record. */
    void showNoInput();
    /** A recorded or dropped sound reached the engine: the next valid capture is announced
        afresh and its cycle drawn; a dropped file's name is shown until then. */
    void soundArrived (const juce::String& droppedFileName);
    /** A take or a dropped file gave nothing (unreadable, silent, too short): the reason stays
        on the status line, and the card shows the sound still held, if any, again. */
    void soundRejected (const juce::String& reason);
    void setFileDragOver (bool isOver);

    bool isFileDragOver() const noexcept     { return fileDragOver; }
    bool isStatusHeld() const noexcept       { return statusHeld; }

    juce::Label& getTitleLabel() noexcept      { return titleLabel; }
    juce::Label& getInputLabel() noexcept      { return inputLabel; }
    juce::Label& getStatusLabel() noexcept     { return statusLabel; }
    juce::Label& getRootLabel() noexcept       { return rootLabel; }
    juce::Label& getConfidenceLabel() noexcept { return confidenceLabel; }
    juce::TextButton& getPreviewButton() noexcept { return previewButton; }
    juce::ComboBox& getModeBox() noexcept      { return modeBox; }
    CaptureButton& getCaptureButton() noexcept { return captureButton; }
    WaveformDisplay& getWaveformDisplay() noexcept { return waveformDisplay; }
    CapturedWavetableView& getCapturedWavetableView() noexcept { return capturedWavetableView; }

    /** Where each control goes in a card of the given size, in the card's own coordinates.
        The card is small (about 200 by 92 in the smallest window), so in a short card the
        button, the waveform and the cycle share one row and the texts get one line each; a
        taller card gives the waveform the full width and the status two lines. */
    struct Layout
    {
        juce::Rectangle<int> titleLabel, inputLabel, hintText, waveformDisplay, captureButton, capturedWavetableView;
        juce::Rectangle<int> rootLabel, confidenceLabel, confidenceDots, statusLabel;
        juce::Rectangle<int> modeBox, previewButton;
        bool compact = true;
    };

    static Layout computeLayout (int width, int height);

    void refresh() override;
    /** A restored state that brought a captured sound of its own is announced like a new
        capture at the next refresh: status, root and the cycle it plays. */
    void soundWasReplaced() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    void updateStatus (const Readout&);
    void updateRootAndConfidence (const Readout&);
    void updateWaveform (const Readout&);
    void updatePreviewButton (const Readout&);
    void updateInput (const Readout&);
    void announceCapture (const Readout&);
    void showHeldCycle (bool captureValid);
    void paintConfidenceDots (juce::Graphics&);

    juce::Label titleLabel, inputLabel, statusLabel, rootLabel, confidenceLabel;
    CaptureButton captureButton;
    WaveformDisplay waveformDisplay;
    CapturedWavetableView capturedWavetableView;
    juce::TextButton previewButton;
    juce::ComboBox modeBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> modeAttachment;

    Layout layout;
    Readout lastReadout;
    uint32_t soundCountShown = 0;
    bool fileDragOver = false;
    bool captureWasValid = false;
    bool statusHeld = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CapturePanel)
};

} // namespace halvo
