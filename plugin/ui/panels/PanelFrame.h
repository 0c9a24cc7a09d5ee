#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo::PanelFrame
{

/** The frame the oscillator, sub, noise and filter panels share: a dark rounded body with an
    outline, a header strip with a separator, a dot and the panel's title. */

inline constexpr int headerHeight = 22;

/** The header strip of a panel of the given height: 22 pixels, or the whole panel when shorter. */
inline int headerHeightFor (int panelHeight) noexcept { return std::min (panelHeight, headerHeight); }

struct Style
{
    float outlineThickness = 1.2f;
    juce::Colour outline;
    juce::Colour dot;
    juce::Colour title;
    /** How far the title may be narrowed to fit its area (1: not at all). */
    float minimumTitleScale = 1.0f;
};

/** The frame of the modulation row's panels, which have tabs instead of a title: the dark
    rounded body and its gold outline, over the whole of `bounds`. */
void paintPlain (juce::Graphics&, juce::Rectangle<int> bounds);

/** Paints the frame over the whole of `bounds` (the panel's local bounds), the title fitted
    into `titleArea`. */
void paint (juce::Graphics&, juce::Rectangle<int> bounds, const juce::String& title,
            juce::Rectangle<int> titleArea, const Style&);

} // namespace halvo::PanelFrame
