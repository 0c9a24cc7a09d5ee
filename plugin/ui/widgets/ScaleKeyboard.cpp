/*
 * Defines the selectable scales as names plus one semitone bit mask per scale, and a horizontal
 * MidiKeyboardComponent that recolours its keys from a root and a scale. setScale normalises both
 * values and repaints. keyColour chooses each key's colour, and the two draw overrides paint with
 * that colour before or through the base class's drawing.
 */
#include "ui/widgets/ScaleKeyboard.h"

#include "ui/style/Brand.h"

#include <array>

namespace halvo
{

namespace KeyboardScales
{
    const juce::StringArray& names()
    {
        // Built once on the first call; its order matches the rows of steps in contains.
        static const juce::StringArray list { "Chromatic", "Major", "Minor", "Dorian", "Phrygian", "Harmonic Minor", "Pentatonic" };
        return list;
    }

    bool contains (int scale, int root, int midiNote) noexcept
    {
        // One bit per semitone above the root.
        static constexpr std::array<int, numScales> steps {
            0b111111111111,   // chromatic
            0b101010110101,   // major: 0 2 4 5 7 9 11
            0b010110101101,   // natural minor: 0 2 3 5 7 8 10
            0b011010101101,   // dorian: 0 2 3 5 7 9 10
            0b010110101011,   // phrygian: 0 1 3 5 7 8 10
            0b100110101101,   // harmonic minor: 0 2 3 5 7 8 11
            0b001010010101,   // major pentatonic: 0 2 4 7 9
        };
        // Note 59 over root 2 gives degree 9. Note 0 over root 5 gives -5, and adding 12 before
        // the second modulo turns it into 7.
        const int degree = ((midiNote - root) % 12 + 12) % 12;
        // An out-of-range scale index uses the nearest valid one, 0 or 6.
        return (steps[(size_t) juce::jlimit (0, numScales - 1, scale)] >> degree) & 1;
    }
} // namespace KeyboardScales

const juce::Colour ScaleKeyboard::whiteKey { 0xFFE8E6E0 };
const juce::Colour ScaleKeyboard::blackKey { 0xFF0C0C0C };

ScaleKeyboard::ScaleKeyboard (juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, horizontalKeyboard)
{
    setColour (whiteNoteColourId, whiteKey);
    setColour (blackNoteColourId, blackKey);
    setColour (keySeparatorLineColourId, juce::Colour (0xFF202020));
    setColour (mouseOverKeyOverlayColourId, brand::accentGold.withAlpha ((juce::uint8) 0x4C));
    setColour (keyDownOverlayColourId, brand::accentGold.withAlpha ((juce::uint8) 0xD9));
    setColour (textLabelColourId, brand::textGreyDim);
    setColour (shadowColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x66));
}

void ScaleKeyboard::setScale (int newRoot, int newScale)
{
    // Root -1 becomes 11, and 14 becomes 2.
    root = ((newRoot % 12) + 12) % 12;
    scale = juce::jlimit (0, KeyboardScales::numScales - 1, newScale);
    repaint();
}

juce::Colour ScaleKeyboard::keyColour (int midiNote) const
{
    const bool black = juce::MidiMessage::isMidiNoteBlack (midiNote);
    const auto base = black ? blackKey : whiteKey;
    // Checked before scale membership, so the root's tint wins in every scale.
    if (((midiNote - root) % 12 + 12) % 12 == 0)
        return black ? brand::accentGoldDim : base.overlaidWith (brand::accentGold.withAlpha ((juce::uint8) 0x80));
    if (! KeyboardScales::contains (scale, root, midiNote))
        return black ? base.darker (0.6f) : base.interpolatedWith (juce::Colour (0xFF3A3936), 0.55f);
    return base;
}

void ScaleKeyboard::drawWhiteNote (int midiNote, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                   juce::Colour lineColour, juce::Colour textColour)
{
    // The background was filled with the plain white; a marked key is painted over it first.
    const auto colour = keyColour (midiNote);
    // An unmarked white key needs no extra fill, because the base drawing already uses whiteKey
    // through whiteNoteColourId.
    if (colour != whiteKey)
    {
        g.setColour (colour);
        g.fillRect (area);
    }
    juce::MidiKeyboardComponent::drawWhiteNote (midiNote, g, area, isDown, isOver, lineColour, textColour);
}

void ScaleKeyboard::drawBlackNote (int midiNote, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                   juce::Colour)
{
    // keyColour is passed as the fill in place of the colour the base class supplied.
    juce::MidiKeyboardComponent::drawBlackNote (midiNote, g, area, isDown, isOver, keyColour (midiNote));
}

} // namespace halvo
