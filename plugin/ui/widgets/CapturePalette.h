#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvo::CapturePalette
{

// The capture card's instruments (the record button and the waveform display) share a palette
// of their own: a deeper black and a warmer gold than the panels around them, so they read as
// a physical key and a small screen on the card.
inline const juce::Colour backgroundBlack   { 0xFF0A0A0A };
inline const juce::Colour panelDark         { 0xFF141414 };
inline const juce::Colour gridLine          { 0xFF202020 };
inline const juce::Colour accentGold        { 0xFFC6A55C };
inline const juce::Colour accentGoldBright  { 0xFFE5C46A };
inline const juce::Colour accentGoldDim     { 0xFF8B7340 };
inline const juce::Colour recordingRed      { 0xFFCC3333 };
inline const juce::Colour labelGrey         { 0xFF888888 };
inline const juce::Colour white             { 0xFFFFFFFF };

} // namespace halvo::CapturePalette
