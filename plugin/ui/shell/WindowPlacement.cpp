/*
 * Works out where a window should sit, given the available displays. It picks the display the
 * window overlaps most, and falls back to the main display, then the first one, then a fixed
 * 1280×800 area. The window moves only when it is mostly off that area or its top is above the
 * area, and it is then centred in the area.
 */
#include "ui/shell/WindowPlacement.h"

namespace halvo::WindowPlacement
{

namespace
{
    juce::int64 overlapArea (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        const auto overlap = a.getIntersection (b);
        // Widened to 64 bits before multiplying, so large rectangles cannot overflow the product.
        // An empty intersection gives 0.
        return (juce::int64) overlap.getWidth() * (juce::int64) overlap.getHeight();
    }

    juce::Rectangle<int> chooseUserArea (juce::Rectangle<int> window, const std::vector<Display>& displays)
    {
        const Display* best = nullptr;
        juce::int64 bestOverlap = 0;
        for (const auto& display : displays)
        {
            const auto overlap = overlapArea (window, display.totalArea);
            // The comparison is strict, so on a tie the earlier display wins, and a display with
            // no overlap is never chosen here.
            if (overlap > bestOverlap)
            {
                best = &display;
                bestOverlap = overlap;
            }
        }

        if (best == nullptr)
            for (const auto& display : displays)
                if (display.isMain)
                    best = &display;

        if (best == nullptr && ! displays.empty())
            best = &displays.front();

        return best != nullptr ? best->userArea : juce::Rectangle<int> (0, 0, 1280, 800);
    }
} // namespace

juce::Rectangle<int> placeOnScreen (juce::Rectangle<int> window, const std::vector<Display>& displays)
{
    // A window with no area is returned unchanged.
    if (window.getWidth() <= 0 || window.getHeight() <= 0)
        return window;

    const auto area = chooseUserArea (window, displays);
    const auto visible = window.getIntersection (area);

    // With a width of 1000, a visible width of 400 gives 800 < 1000, so the window counts as
    // hidden.
    const bool mostlyHidden = visible.getWidth() * 2 < window.getWidth() || visible.getHeight() * 2 < window.getHeight();
    const bool titleAboveArea = window.getY() < area.getY();
    if (! mostlyHidden && ! titleAboveArea)
        return window;

    // For an area at x 0 and 1920 wide, a window 1280 wide lands at 0 + 960 - 640 = 320.
    return window.withPosition (area.getX() + area.getWidth() / 2 - window.getWidth() / 2,
                                area.getY() + area.getHeight() / 2 - window.getHeight() / 2);
}

} // namespace halvo::WindowPlacement
