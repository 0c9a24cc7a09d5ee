#pragma once

#include "ui/panels/EditorPanel.h"
#include "ui/panels/ModRouteRow.h"
#include "ui/panels/RouteEditing.h"
#include "ui/widgets/ModSourceChip.h"

#include <memory>
#include <vector>

namespace halvo
{

/** The MATRIX tab: every route the user made, as a row with its depth bar and remove button
    (and the "ALL" tag when it acts on the whole sound), above a palette of source chips (every
    source but the captured sound's amplitude, which only a knob's menu assigns), all as wide as
    the widest caption needs.

    Rows address their routes by position, so the rows are rebuilt from the list after every
    change the panel makes, whenever refresh() finds the list changed behind its back, and when
    the whole sound was replaced. When more routes exist than the panel has room for, the rows
    scroll. */
class ModMatrixPanel final : public EditorPanel
{
public:
    static constexpr const char* title = "MOD MATRIX   right-click any knob to assign, or drag a source onto it";
    static constexpr const char* emptyText = "No routes yet. Drag a source chip onto a knob to create one.";
    static constexpr int rowHeight = 24;
    static constexpr int rowGap = 3;

    explicit ModMatrixPanel (RouteEditing routeEditing);
    ~ModMatrixPanel() override;

    /** Called after a row changed the list. */
    std::function<void()> onRoutesChanged;

    /** Rebuilds the rows from the list. */
    void refreshRoutes();

    const std::vector<std::unique_ptr<ModSourceChip>>& getChips() const noexcept { return chips; }
    int getChipWidth() const noexcept                                           { return chipWidth; }
    const std::vector<std::unique_ptr<ModRouteRow>>& getRows() const noexcept    { return rows; }
    juce::Rectangle<int> getRoutesArea() const noexcept                         { return routesArea; }
    juce::Rectangle<int> getSourcesCaptionArea() const noexcept                 { return sourcesCaptionArea; }
    juce::Viewport& getRowViewport() noexcept                                   { return rowViewport; }

    void refresh() override;
    void soundWasReplaced() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void setRouteDepth (int position, float depth);
    void removeRoute (int position);
    bool rowsShowTheRoutes() const;
    void layOutRows();

    RouteEditing routeEditing;
    std::vector<std::unique_ptr<ModSourceChip>> chips;
    int chipWidth = 0;
    std::vector<std::unique_ptr<ModRouteRow>> rows;
    juce::Viewport rowViewport;
    juce::Component rowHolder;
    juce::Rectangle<int> routesArea, sourcesCaptionArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixPanel)
};

} // namespace halvo
