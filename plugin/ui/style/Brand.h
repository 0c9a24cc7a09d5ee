#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvo::brand
{

// The editor's palette. Every panel names its colours from here, so the look changes in one
// place.
inline const juce::Colour backgroundBlack  { 0xFF0D0D0D };  // window background
inline const juce::Colour panelDark        { 0xFF151515 };  // panel fills, pop-up menus
inline const juce::Colour panelRaised      { 0xFF1A1A1A };  // buttons, combo boxes, the preset box
inline const juce::Colour panelHeader      { 0xFF121212 };  // top bar, keyboard strip
inline const juce::Colour displayBg        { 0xFF080808 };  // text fields and lists
inline const juce::Colour separator        { 0xFF222222 };  // outlines, dividing lines
inline const juce::Colour separatorSoft    { 0xFF1D1D1D };  // faint row lines
inline const juce::Colour accentGold       { 0xFFC6A55C };  // primary accent
inline const juce::Colour accentGoldBright { 0xFFD4B76A };  // highlights, values
inline const juce::Colour accentGoldDim    { 0xFF8B7340 };  // toggled and selected fills
inline const juce::Colour accentAmber      { 0xFFD49A3A };  // medium-level indication
inline const juce::Colour recordingRed     { 0xFFCC3333 };  // recording, clipping
inline const juce::Colour textWhite        { 0xFFF2F2F2 };  // primary text
inline const juce::Colour textGrey         { 0xFF888888 };  // secondary text
inline const juce::Colour textGreyDim      { 0xFF5E5E5E };  // hints, dimmed text

/** The brand typeface ("Inter") at a height in pixels, bold or plain. No typeface is
    embedded: where "Inter" is missing the system's fallback face is used.

    This is the one place that builds brand fonts, so it is also the one place to change when
    the framework's font construction changes. */
juce::Font font (float size, bool bold = false);

} // namespace halvo::brand
