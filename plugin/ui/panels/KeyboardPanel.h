#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/widgets/ScaleKeyboard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace halvo
{

/** The strip at the foot of the window, always showing: the pitch and modulation wheels, the
    transpose buttons with their readout, the key and scale the keyboard marks, and the
    on-screen keyboard, played with the mouse or the computer's keys.

    The keyboard plays into the processor's keyboard state; the wheels send their MIDI through
    sendMidi (the processor's queue for editor MIDI), so nothing here touches the processor. */
class KeyboardPanel final : public EditorPanel
{
public:
    /** The keys the keyboard shows, five octaves around middle C. */
    static constexpr int lowestKey = 36, highestKey = 96;
    /** The computer's "a" plays middle C. */
    static constexpr int computerKeyOctave = 5;
    static constexpr int transposeLimit = 48;

    KeyboardPanel (juce::MidiKeyboardState& keyboardState, juce::AudioProcessorValueTreeState& parameters,
                   std::function<void (const juce::MidiMessage&)> sendMidi);
    ~KeyboardPanel() override;

    /** Changes the global transpose by n semitones, clamped to +-48, as one change gesture. */
    void addSemitones (int n);

    /** "+12 st", "-5 st", "0 st" for the current transpose. */
    void refreshTransposeLabel();

    /** Plays or releases notes for the computer keys held now; the editor passes on the key
        changes it receives while it has the focus. Returns whether a note started or ended. */
    bool handleComputerKeys();

    /** The pitch-bend message for a wheel position of -1 to 1. */
    static juce::MidiMessage pitchBendFor (double wheel);
    /** The mod-wheel controller message for a wheel position of 0 to 1. */
    static juce::MidiMessage modWheelFor (double wheel);

    ScaleKeyboard& getKeyboard() noexcept           { return keyboard; }
    juce::Slider& getPitchWheel() noexcept          { return pitchWheel; }
    juce::Slider& getModWheel() noexcept            { return modWheel; }
    juce::TextButton& getOctaveDownButton() noexcept { return octaveDown; }
    juce::TextButton& getOctaveUpButton() noexcept  { return octaveUp; }
    juce::TextButton& getSemitoneDownButton() noexcept { return semitoneDown; }
    juce::TextButton& getSemitoneUpButton() noexcept { return semitoneUp; }
    juce::Label& getTransposeLabel() noexcept       { return transposeLabel; }
    juce::ComboBox& getRootBox() noexcept           { return rootBox; }
    juce::ComboBox& getScaleBox() noexcept          { return scaleBox; }

    /** The label follows a transpose changed elsewhere (a preset, the GLOBAL tab's knob). */
    void refresh() override { refreshTransposeLabel(); }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void configureWheel (juce::Slider&, bool isPitchWheel);
    void send (const juce::MidiMessage&);

    juce::AudioProcessorValueTreeState& apvts;
    std::function<void (const juce::MidiMessage&)> sendMidi;

    ScaleKeyboard keyboard;
    juce::Slider pitchWheel, modWheel;
    juce::TextButton octaveDown { "OCT-" }, octaveUp { "OCT+" }, semitoneDown { "-" }, semitoneUp { "+" };
    juce::Label transposeLabel;
    juce::ComboBox rootBox, scaleBox;

    juce::Rectangle<int> wheelCaptionArea, octaveCaptionArea, transposeCaptionArea, keyCaptionArea, scaleCaptionArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyboardPanel)
};

} // namespace halvo
