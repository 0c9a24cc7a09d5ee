#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace halvo
{

/** The scales the keyboard strip can mark, in the order of its scale selector. */
namespace KeyboardScales
{
    inline constexpr int numScales = 7;

    /** "Chromatic", "Major", "Minor", "Dorian", "Phrygian", "Harmonic Minor", "Pentatonic". */
    const juce::StringArray& names();

    /** Whether a MIDI note belongs to the scale (an index into names(), clamped) built on the
        root (0 = C to 11 = B, taken modulo 12). */
    bool contains (int scale, int root, int midiNote) noexcept;
} // namespace KeyboardScales

/** The on-screen keyboard, marking a key and scale for the player: the root's keys tinted
    gold, keys outside the scale dimmed. The marking is only drawn; what a key plays does not
    change. */
class ScaleKeyboard final : public juce::MidiKeyboardComponent
{
public:
    explicit ScaleKeyboard (juce::MidiKeyboardState&);

    /** Root 0 to 11 (C to B), scale an index into KeyboardScales::names(). */
    void setScale (int root, int scale);
    int getRoot() const noexcept { return root; }
    int getScale() const noexcept { return scale; }

    /** Colours a key is drawn with for the current scale, before any press or hover. */
    juce::Colour keyColour (int midiNote) const;

    static const juce::Colour whiteKey, blackKey;

private:
    void drawWhiteNote (int midiNote, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNote, juce::Graphics&, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;

    int root = 0;
    int scale = 1;
};

} // namespace halvo
