#pragma once

#include "ui/panels/RouteEditing.h"
#include "ui/widgets/HalvoKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace halvo
{

class ModMatrixPanel;

/** The editor's hand-made modulation: turns every knob whose parameter can be modulated into a
    target for source chips, a ring to drag and a right-click menu, and keeps the rings and the
    matrix rows in step with the routes.

    Owned by the editor and given the editor's root component, which it searches for knobs and
    which parents the menus. Message thread only. */
class ModulationWiring
{
public:
    static constexpr int assignItemBase = 2000;   // + the source's identifier
    static constexpr int removeAllItem = 999;

    ModulationWiring (juce::Component& editorRoot, RouteEditing routeEditing);

    /** The matrix whose rows follow every route change made from a knob (may be null). */
    void setMatrixPanel (ModMatrixPanel* panel) noexcept { matrixPanel = panel; }

    /** Finds every knob under the editor whose parameter is a modulation destination, depth
        first in child order, and wires it. Forgets the knobs wired before. */
    void wireAllModTargets();
    void wireKnobAsModTarget (HalvoKnob* knob, const juce::String& parameterId);

    /** A source chip dropped on the knob of parameterId. */
    void createRouteFromDrop (const juce::String& sourceKey, const juce::String& parameterId);
    /** The knob's ring was dragged to a new depth. */
    void changeDepthFromRing (const juce::String& parameterId, float depth);
    /** Opens the knob's menu at the mouse; the choice arrives asynchronously. */
    void showModMenuForDest (const juce::String& parameterId);

    /** A knob's menu and the list positions of the routes its "Remove" items stand for
        (item k removes the route at position k - 1 of routePositions). Empty when the
        parameter is no destination. */
    struct ModMenu
    {
        juce::PopupMenu menu;
        std::vector<int> routePositions;
        bool isEmpty() const noexcept { return menu.getNumItems() == 0; }
    };

    ModMenu buildModMenu (const juce::String& parameterId) const;
    void handleModMenuResult (const juce::String& parameterId, int result, const std::vector<int>& routePositions);

    /** Every wired knob's ring: shown while a route reaches its destination, with the sum of
        the enabled routes' depths. Runs on every timer tick. */
    void refreshModRings();

    /** The knobs wired now, in the order they were found (a destroyed knob reads null). */
    const std::vector<juce::Component::SafePointer<HalvoKnob>>& getModTargetKnobs() const noexcept { return modTargetKnobs; }

private:
    void routesChangedHere();

    juce::Component& editorRoot;
    RouteEditing routeEditing;
    ModMatrixPanel* matrixPanel = nullptr;
    std::vector<juce::Component::SafePointer<HalvoKnob>> modTargetKnobs;
};

} // namespace halvo
