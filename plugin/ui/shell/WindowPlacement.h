#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace halvo
{

/** Keeps a window where the user can reach it: a window restored at a position that is now
    mostly off every display is brought back to the middle of one. */
namespace WindowPlacement
{
    struct Display
    {
        juce::Rectangle<int> totalArea;
        /** The part free of panels and docks. */
        juce::Rectangle<int> userArea;
        bool isMain = false;
    };

    /** Where the window should be: unchanged while at least half of its width and half of its
        height are visible and its top is not above the display's usable area; otherwise the
        same size centred in the usable area of the display it overlaps most (the main display
        when it overlaps none, the area 0, 0, 1280, 800 when there is no display). */
    juce::Rectangle<int> placeOnScreen (juce::Rectangle<int> window, const std::vector<Display>& displays);
} // namespace WindowPlacement

} // namespace halvo
