#pragma once

#include "modulation/ModulationNames.h"
#include "ui/panels/RouteEditing.h"
#include "ui/widgets/ModulationTarget.h"
#include "ui/widgets/NoticeBubble.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace halvo
{

class ModMatrixPanel;

/** The editor's hand-made modulation: makes every control the panels offer whose parameter can
    be modulated a target for source chips, a ring to drag and a right-click menu, and keeps the
    rings and the matrix rows in step with the routes.

    The panels reach it only through registry(), which they are handed when they are made; a
    control is offered when it is made and again whenever it is bound to another parameter,
    and every gesture is applied to the parameter the control shows at that moment. A chip
    that cannot move the control (a per-note source on a knob that acts on the whole sound)
    makes no route: a message beside the control says why.

    Owned by the editor and given the editor's root component, which parents the menus and the
    message. Message thread only. */
class ModulationWiring
{
public:
    static constexpr int assignItemBase = 2000;   // + the source's identifier
    static constexpr int removeAllItem = 999;

    ModulationWiring (juce::Component& editorRoot, RouteEditing routeEditing);
    ~ModulationWiring();

    /** What the panels are handed: offers a control (see offerTarget). */
    ModulationTargetRegistry registry();

    /** Keeps the control as a target while its parameter is a modulation destination, once
        however often it is offered, and shows its ring at once; a control whose parameter is
        none is let go and takes no chips. */
    void offerTarget (ModulationTarget& target);

    /** The matrix whose rows follow every route change made from a knob (may be null). */
    void setMatrixPanel (ModMatrixPanel* panel) noexcept { matrixPanel = panel; }

    /** A source chip dropped on the knob of parameterId: a new or re-armed route, or, when the
        source cannot move that knob, no route and a message beside `control` (or the middle of
        the window) saying why. */
    void createRouteFromDrop (const juce::String& sourceKey, const juce::String& parameterId,
                              juce::Component* control = nullptr);
    /** The knob's ring was dragged to a new depth. */
    void changeDepthFromRing (const juce::String& parameterId, float depth);
    /** Opens the knob's menu at the mouse; the choice arrives asynchronously. */
    void showModMenuForDest (const juce::String& parameterId);

    /** A knob's menu and the list positions of the routes its "Remove" items stand for
        (item k removes the route at position k - 1 of routePositions). The assign sub-menu
        lists only the sources that can move the knob. Empty when the parameter is no
        destination. */
    struct ModMenu
    {
        juce::PopupMenu menu;
        std::vector<int> routePositions;
        bool isEmpty() const noexcept { return menu.getNumItems() == 0; }
    };

    ModMenu buildModMenu (const juce::String& parameterId) const;
    void handleModMenuResult (const juce::String& parameterId, int result, const std::vector<int>& routePositions);

    /** Every target's ring: shown while a route reaches its destination, with the sum of the
        enabled routes' depths. Runs on every timer tick. */
    void refreshModRings();

    /** The targets kept now, in the order they were first offered (destroyed ones left out). */
    std::vector<ModulationTarget*> getTargets() const;

    /** What a refused drop says: "ENV 2 plays per note: it cannot move Reverb Mix, which acts
        on the whole sound." */
    static juce::String refusalMessage (const ModSourceInfo& source, const ModDestInfo& destination);
    /** The message of the last refused drop, while it shows. */
    const NoticeBubble& getNotice() const noexcept { return notice; }

private:
    struct Kept
    {
        ModulationTarget* target;
        juce::Component::SafePointer<juce::Component> component;   // null once the control is gone
    };

    /** The destination of every route, in list order (null for a key the model lacks). */
    static std::vector<const ModDestInfo*> destinationsOf (const std::vector<UserModRoute>& routes);
    void refreshRing (ModulationTarget&, const std::vector<UserModRoute>& routes,
                      const std::vector<const ModDestInfo*>& destinations) const;
    void routesChangedHere();

    juce::Component& editorRoot;
    RouteEditing routeEditing;
    ModMatrixPanel* matrixPanel = nullptr;
    std::vector<Kept> targets;
    NoticeBubble notice;
};

} // namespace halvo
