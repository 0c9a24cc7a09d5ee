/*
 * Builds one knob per macro parameter, each offered to the modulation registry, with a chip under
 * each knob that starts routes from that macro. computeLayout depends only on width and height: it
 * fits the knobs and chips into four columns when a quarter of the width can hold both a knob and
 * the widest caption, and into two columns otherwise. resized applies that layout. paint draws
 * only the frame and the header title.
 */
#include "ui/panels/MacroPanel.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

#include <algorithm>
#include <cmath>

namespace halvo
{
namespace
{
    constexpr int chipHeight = 12;
    /** The narrowest knob column that keeps a 20-pixel dial inside its ring. */
    constexpr int narrowestKnob = 32;

    /** What the widest macro label needs in a chip, without the grip. */
    int widestChipCaption()
    {
        // Measures every macro's label in the chip's caption font and keeps the widest, rounded up
        // to whole pixels.
        float widest = 0.0f;
        for (int n = 1; n <= numMacros; ++n)
            widest = std::max (widest, ModSourceChip::captionFont (chipHeight).getStringWidthFloat (sourceInfo (modsource::macro (n)).label));
        return (int) std::ceil (widest);
    }
} // namespace

MacroPanel::MacroPanel (juce::AudioProcessorValueTreeState& parameters, ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets))
{
    for (int i = 0; i < numMacros; ++i)
    {
        auto& knob = knobs[(size_t) i];
        knob = ControlBinding::makeKnob (parameters, ids::macro[(size_t) i], macroName (i));
        if (knob != nullptr)
            addAndMakeVisible (*knob);
        offerModulationTarget (knob.get());

        chips[(size_t) i] = std::make_unique<ModSourceChip> (modsource::macro (i + 1));
        addAndMakeVisible (*chips[(size_t) i]);
    }
}

MacroPanel::~MacroPanel() = default;

const juce::String& MacroPanel::macroName (int index)
{
    static const std::array<juce::String, numMacros> names { "SUB", "GRAIN", "NOISE", "FM", "SHAPER", "GPD", "WHOOSH", "DELAY" };
    // An out-of-range index returns the first or last name instead of reading past the array.
    return names[(size_t) juce::jlimit (0, numMacros - 1, index)];
}

MacroPanel::Layout MacroPanel::computeLayout (int width, int height)
{
    Layout layout;
    // Knobs side by side, each keeping its own ring inside its bounds, need no gap between.
    const auto grid = juce::Rectangle<int> (2, std::min (height, headerHeight) + 2, std::max (0, width - 4),
                                            std::max (0, height - std::min (height, headerHeight) - 5));
    // Measured on the first layout and then reused.
    static const int chipCaption = widestChipCaption();
    // For a 200-pixel panel, the grid is 196 px wide and a quarter of it is 49, so four columns
    // are used if the widest caption fits in 49 px.
    layout.columns = grid.getWidth() / 4 >= std::max (narrowestKnob, chipCaption) ? 4 : 2;
    const int rows = numMacros / layout.columns;

    auto rowArea = grid;
    // The last row takes any leftover height, and the last column takes any leftover width.
    const int rowHeight = grid.getHeight() / rows;
    for (int row = 0; row < rows; ++row)
    {
        auto cells = row == rows - 1 ? rowArea : rowArea.removeFromTop (rowHeight);
        const int cellWidth = cells.getWidth() / layout.columns;
        for (int column = 0; column < layout.columns; ++column)
        {
            auto cell = (column == layout.columns - 1 ? cells : cells.removeFromLeft (cellWidth)).reduced (0, 1);
            const auto index = (size_t) (row * layout.columns + column);
            // The chip keeps a margin each side where its label leaves room for one.
            const int margin = juce::jlimit (0, 2, (cell.getWidth() - chipCaption) / 2);
            // The chip takes at most 12 px at the bottom of the cell and the knob takes the rest
            // above a 2-pixel gap, each shrinking to fit a short cell.
            layout.chips[index] = cell.removeFromBottom (std::min (chipHeight, cell.getHeight())).reduced (margin, 0);
            cell.removeFromBottom (std::min (2, cell.getHeight()));
            layout.knobs[index] = cell;
        }
    }
    return layout;
}

void MacroPanel::resized()
{
    const auto layout = computeLayout (getWidth(), getHeight());
    for (size_t i = 0; i < (size_t) numMacros; ++i)
    {
        if (knobs[i] != nullptr)
            knobs[i]->setBounds (layout.knobs[i]);
        chips[i]->setBounds (layout.chips[i]);
    }
}

void MacroPanel::paint (juce::Graphics& g)
{
    drawing::fillFramed (g, getLocalBounds().toFloat(), 6.0f, brand::panelDark, brand::separator, 1.0f);
    drawing::text (g, "MACROS", { 10, 0, std::max (0, getWidth() - 10), std::min (getHeight(), headerHeight) },
                   brand::accentGold, brand::font (10.0f, true), juce::Justification::centredLeft);
}

} // namespace halvo
