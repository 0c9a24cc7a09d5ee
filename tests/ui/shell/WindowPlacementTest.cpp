/*
 * Checks how a saved window rectangle is placed onto the available displays, using a table of
 * cases with known expected rectangles. A window that is mostly visible stays put; one mostly off
 * screen, or with its top above a display's usable area, is centred in that display's usable area.
 * The third Display field marks the main display, which is used when the window touches none.
 */
#include "ui/shell/WindowPlacement.h"

#include <gtest/gtest.h>

namespace halvo
{

TEST (WindowPlacement, OnlyAWindowMostlyOffScreenOrAboveTheUsableAreaIsCentred)
{
    using Rect = juce::Rectangle<int>;
    using Display = WindowPlacement::Display;

    const Display left { { 0, 0, 1920, 1080 }, { 0, 30, 1920, 1050 }, true };
    const Display right { { 1920, 0, 2560, 1440 }, { 1920, 0, 2560, 1400 }, false };
    const std::vector<Display> twoDisplays { left, right };

    struct Case { const char* what; Rect window; std::vector<Display> displays; Rect expected; };
    // Centring on left gives x = (1920 - 1280) / 2 = 320 and y = 30 + (1050 - 800) / 2 = 155. In
    // the spanning case the window overlaps right by 1260 x 100 px against 20 x 100 on left, so it
    // is centred on right at 1920 + 640 = 2560 and (1400 - 800) / 2 = 300.
    const Case cases[] = {
        { "fully visible stays", { 100, 100, 1280, 800 }, twoDisplays, { 100, 100, 1280, 800 } },
        { "a quarter off the right edge stays", { 1200, 100, 1280, 800 }, { left }, { 1200, 100, 1280, 800 } },
        { "mostly off the right edge is centred", { 1700, 100, 1280, 800 }, { left }, { 320, 155, 1280, 800 } },
        { "mostly below is centred", { 100, 700, 1280, 800 }, { left }, { 320, 155, 1280, 800 } },
        { "title above the usable area is centred", { 100, 10, 1280, 800 }, { left }, { 320, 155, 1280, 800 } },
        { "spanning two displays goes to the one it overlaps most",
          { 1900, -700, 1280, 800 }, twoDisplays, { 2560, 300, 1280, 800 } },
        { "on no display goes to the main one", { 5000, 5000, 1280, 800 }, { right, left }, { 320, 155, 1280, 800 } },
        { "without displays the default area is used", { 5000, 5000, 1000, 650 }, {}, { 140, 75, 1000, 650 } },
        { "an empty window is left alone", { 5000, 5000, 0, 800 }, { left }, { 5000, 5000, 0, 800 } },
    };

    // Each case names itself in the failure message, so a failing rectangle points straight at its
    // scenario.
    for (const auto& c : cases)
        EXPECT_EQ (WindowPlacement::placeOnScreen (c.window, c.displays), c.expected) << c.what;
}

} // namespace halvo
