/*
 * Builds the matrix tab from a RouteEditing: a palette of source chips made once in the
 * constructor, and a list of ModRouteRow components rebuilt from routeEditing.routes() inside a
 * scrolling viewport. Each row's callbacks capture only the row's index, so setRouteDepth and
 * removeRoute check that index against the current list before acting, and a removal rebuilds
 * every row. refresh() compares the rows with the routes and rebuilds only on a mismatch, while
 * soundWasReplaced() always rebuilds. resized() places the caption, the chips and the viewport,
 * then layOutRows sizes the row holder to the row count.
 */
#include "ui/panels/ModMatrixPanel.h"

#include "modulation/ModulationNames.h"
#include "parameters/ParameterIds.h"
#include "ui/style/Brand.h"

namespace halvo
{

namespace
{
    using Rect = juce::Rectangle<int>;

    constexpr int chipHeight = 16;
    constexpr int chipGap = 4;
    // One wrapped row of chips below the previous one: chipHeight plus chipGap.
    constexpr int chipRowStep = 20;
    // Also taken off the row width whenever the rows scroll, so the bar never covers a row.
    constexpr int scrollBarThickness = 8;

    /** The palette in the model's order, which is the order a musician scans it: LFOs,
        envelopes, macros, then the performance sources. */
    std::vector<ModulationSourceId> paletteSources()
    {
        std::vector<ModulationSourceId> sources;
        // Every source in table order goes in except captureAmplitude.
        for (const auto& source : modSourceTable())
            if (ModulationSourceId (source.id) != modsource::captureAmplitude)
                sources.push_back (ModulationSourceId (source.id));
        return sources;
    }

    // A key missing from the table shows as the raw key, so an unknown route still reads as
    // something.
    juce::String sourceLabel (const juce::String& key)
    {
        const auto* source = findSourceByName (key);
        return source != nullptr ? juce::String (source->label) : key;
    }

    juce::String destinationLabel (const juce::String& key)
    {
        const auto* destination = findDestByName (key);
        return destination != nullptr ? juce::String (destination->label) : key;
    }
} // namespace

ModMatrixPanel::ModMatrixPanel (RouteEditing editing)
    : routeEditing (std::move (editing))
{
    // chipWidth ends as the largest width any chip needs at chipHeight, and resized() gives every
    // chip that width.
    for (const auto source : paletteSources())
    {
        auto& chip = chips.emplace_back (std::make_unique<ModSourceChip> (source));
        addAndMakeVisible (*chip);
        chipWidth = std::max (chipWidth, chip->getWidthToFit (chipHeight));
    }

    // The viewport does not own rowHolder, which is a member declared after it and so destroyed
    // first; the destructor detaches it for that reason.
    rowViewport.setViewedComponent (&rowHolder, false);
    rowViewport.setScrollBarsShown (true, false);
    rowViewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (rowViewport);

    refreshRoutes();
}

ModMatrixPanel::~ModMatrixPanel()
{
    rowViewport.setViewedComponent (nullptr, false);
}

//==============================================================================
void ModMatrixPanel::refreshRoutes()
{
    // Deleting a row removes it from rowHolder, so no stale child stays behind.
    while (! rows.empty())
        rows.pop_back();

    const auto& routes = routeEditing.routes();
    for (int position = 0; position < (int) routes.size(); ++position)
    {
        const auto& route = routes[(size_t) position];
        const auto* destination = findDestByName (route.destinationKey);
        // An unknown destination key gets no "ALL" tag.
        const bool actsOnWholeSound = destination != nullptr && destination->scope == ModulationScope::global;
        auto row = std::make_unique<ModRouteRow> (sourceLabel (route.sourceKey), destinationLabel (route.destinationKey),
                                                  route.depth, route.enabled, actsOnWholeSound);

        // A row knows its route only by its place in the list.
        row->onDepthChanged = [this, position] (float depth) { setRouteDepth (position, depth); };
        row->onRemove = [this, position] { removeRoute (position); };

        rowHolder.addAndMakeVisible (*row);
        rows.push_back (std::move (row));
    }

    // The holder must be resized to the new count before painting, or old rows' space would remain
    // scrollable.
    layOutRows();
    repaint();
}

void ModMatrixPanel::setRouteDepth (int position, float depth)
{
    // The list may have shrunk since the row was built.
    if (position >= (int) routeEditing.routes().size())
        return;

    // Depth goes to the list first, then onRoutesChanged, so listeners read the new value.
    routeEditing.setDepth (position, depth);
    if (onRoutesChanged != nullptr)
        onRoutesChanged();
}

void ModMatrixPanel::removeRoute (int position)
{
    // Same guard as setRouteDepth: a stale row index past the end is ignored.
    if (position >= (int) routeEditing.routes().size())
        return;

    routeEditing.remove (position);
    if (onRoutesChanged != nullptr)
        onRoutesChanged();

    // This destroys the row whose click called here, and the callback with it; the row does
    // nothing more once its callback returns.
    refreshRoutes();
}

// Rows keep only labels, so labels are what is compared; depth is compared exactly, and any count
// difference returns false at once.
bool ModMatrixPanel::rowsShowTheRoutes() const
{
    const auto& routes = routeEditing.routes();
    if (routes.size() != rows.size())
        return false;

    for (size_t i = 0; i < routes.size(); ++i)
    {
        const auto& route = routes[i];
        const auto& row = *rows[i];
        if (row.getSourceText() != sourceLabel (route.sourceKey) || row.getDestText() != destinationLabel (route.destinationKey)
            || row.getDepth() != route.depth || row.isRouteEnabled() != route.enabled)
            return false;
    }
    return true;
}

void ModMatrixPanel::refresh()
{
    if (! rowsShowTheRoutes())
        refreshRoutes();
}

void ModMatrixPanel::soundWasReplaced()
{
    refreshRoutes();
}

//==============================================================================
void ModMatrixPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    const int h0 = std::max (h - 16, 0);
    const int header = std::min (h0, 20);
    const int h1 = h0 - header;
    // For a height of 200: h0 184, header 20, h1 164, band max(59, 44) = 59. For 60: h1 24, band
    // capped at 24, leaving no height for routes.
    const int band = std::min (std::max (h1 * 36 / 100, 44), h1);

    // The caption is at most 12 high and shrinks with a short band.
    sourcesCaptionArea = Rect (12, header + 12, std::max (w - 24, 0), std::min (std::max (band - 8, 0), 12));

    // Chips, all as wide as the widest caption needs, run left to right and wrap before they
    // would pass the right margin.
    int x = 12;
    int y = header + 12 + sourcesCaptionArea.getHeight();
    for (auto& chip : chips)
    {
        // Checking x != 12 keeps the first chip of a row in place even when it is wider than the
        // panel. With w 300 and chipWidth 60, chips sit at 12, 76, 140, 204, and the fifth wraps
        // since 268 + 60 passes 288.
        if (x + chipWidth > w - 12 && x != 12)
        {
            x = 12;
            y += chipRowStep;
        }
        chip->setBounds (x, y, chipWidth, chipHeight);
        x += chipWidth + chipGap;
    }

    const int h2 = h1 - band;
    const int gap = std::min (h2, 8);
    // The routes area starts 8 plus gap below the band; gap is 0 when nothing is left under it.
    routesArea = Rect (10, header + band + 8 + gap, std::max (w - 20, 0), h2 - gap);

    // The viewport sits 2 inside the routes frame on top and bottom.
    rowViewport.setBounds (12, routesArea.getY() + 2, std::max (w - 24, 0), std::max (routesArea.getHeight() - 4, 0));
    layOutRows();
}

void ModMatrixPanel::layOutRows()
{
    const int count = (int) rows.size();
    // Three rows give 3 * 27 - 3 = 78: no gap after the last row.
    const int contentHeight = count > 0 ? count * (rowHeight + rowGap) - rowGap : 0;
    const bool scrolls = contentHeight > rowViewport.getHeight();
    // Rows are narrowed only when their total height exceeds the viewport, where the vertical bar
    // appears.
    const int rowWidth = std::max (0, rowViewport.getWidth() - (scrolls ? scrollBarThickness + 2 : 0));

    rowHolder.setSize (rowWidth, contentHeight);
    for (int i = 0; i < count; ++i)
        rows[(size_t) i]->setBounds (0, i * (rowHeight + rowGap), rowWidth, rowHeight);
}

//==============================================================================
void ModMatrixPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (brand::panelDark);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    g.setColour (brand::separator);
    // The outline is stroked half a pixel in so it is not clipped at the edge.
    g.drawRoundedRectangle (juce::Rectangle<float> (0.5f, 0.5f, (float) std::max (w - 1, 0), (float) std::max (h - 1, 0)), 6.0f, 1.0f);

    g.setColour (brand::accentGold);
    g.setFont (brand::font (12.0f, true));
    g.drawText (title, Rect (12, 8, std::max (w - 24, 0), std::min (std::max (h - 16, 0), 18)), juce::Justification::centredLeft, false);

    g.setColour (brand::textGreyDim);
    g.setFont (brand::font (8.5f, true));
    g.drawText ("SOURCES", sourcesCaptionArea, juce::Justification::centredLeft, false);

    // The empty-list hint shows only while there are no rows.
    if (rows.empty())
    {
        g.setFont (brand::font (11.0f));
        g.drawText (emptyText, routesArea, juce::Justification::centred, false);
    }
}

} // namespace halvo
