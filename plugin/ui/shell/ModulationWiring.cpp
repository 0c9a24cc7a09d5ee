/*
 * Turns panel controls into modulation targets and keeps their rings, menus and drops in step with
 * the route list held by RouteEditing. A control is kept as a Kept entry, a raw target plus a
 * SafePointer to its component, so that destroyed controls can be skipped and pruned. Every
 * gesture goes through handlers that read the control's parameter when they fire, then through
 * routeEditing, and then routesChangedHere refreshes the matrix rows and all rings. The
 * right-click menu is built with item numbers that handleModMenuResult decodes later, so the two
 * must agree on the numbering.
 */
#include "ui/shell/ModulationWiring.h"

#include "ui/panels/ModMatrixPanel.h"

#include <algorithm>

namespace halvo
{

namespace
{
    juce::String sourceLabel (const juce::String& key)
    {
        // A key with no known source is shown as the raw key, so a menu line never comes out
        // blank.
        const auto* source = findSourceByName (key);
        return source != nullptr ? source->label : key;
    }
} // namespace

ModulationWiring::ModulationWiring (juce::Component& root, RouteEditing editing)
    : editorRoot (root),
      routeEditing (std::move (editing))
{
    // Parented to the root without being made visible, so the bubble can be placed over any
    // control in the window.
    editorRoot.addChildComponent (notice);
}

ModulationWiring::~ModulationWiring()
{
    // Removed first, so that the root keeps no pointer to the member once it is destroyed.
    editorRoot.removeChildComponent (&notice);
}

//==============================================================================
ModulationTargetRegistry ModulationWiring::registry()
{
    // The lambda captures this, so the wiring must still exist whenever a panel calls what it was
    // handed.
    return [this] (ModulationTarget& target) { offerTarget (target); };
}

void ModulationWiring::offerTarget (ModulationTarget& target)
{
    // Entries whose control is gone are dropped on every offer, so the list cannot grow with dead
    // controls.
    targets.erase (std::remove_if (targets.begin(), targets.end(), [] (const Kept& kept) { return kept.component == nullptr; }),
                   targets.end());
    const auto kept = std::find_if (targets.begin(), targets.end(), [&target] (const Kept& k) { return k.target == &target; });

    // A control rebound to a parameter that is not a destination loses its handlers and ring, even
    // if it was kept before.
    if (findDestByApvtsId (target.getModulationParameterId()) == nullptr)
    {
        if (kept != targets.end())
            targets.erase (kept);
        target.setModulationHandlers ({});
        target.showModulation (false, 0.0f);
        return;
    }

    if (kept == targets.end())
    {
        // Pushed only when it is not already kept, so offering the same control again never adds a
        // second entry or a second set of handlers.
        targets.push_back ({ &target, &target.getTargetComponent() });

        // Every gesture asks the control for its parameter at that moment: a control bound to
        // another parameter since is wired to that one.
        ModulationTarget::Handlers handlers;
        // The handlers capture the target by reference and rely on it outliving them.
        handlers.sourceDropped = [this, &target] (const juce::String& key)
        {
            createRouteFromDrop (key, target.getModulationParameterId(), &target.getTargetComponent());
        };
        handlers.takesSource = [&target] (const juce::String& key)
        {
            const auto* source = findSourceByName (key);
            const auto* destination = findDestByApvtsId (target.getModulationParameterId());
            return source != nullptr && destination != nullptr && canModulate (*source, *destination);
        };
        handlers.depthDragged = [this, &target] (float depth) { changeDepthFromRing (target.getModulationParameterId(), depth); };
        handlers.menuRequested = [this, &target] { showModMenuForDest (target.getModulationParameterId()); };
        target.setModulationHandlers (std::move (handlers));
    }

    // The ring is shown at once, without waiting for the next timer tick.
    const auto routes = routeEditing.routes();
    refreshRing (target, routes, destinationsOf (routes));
}

std::vector<ModulationTarget*> ModulationWiring::getTargets() const
{
    std::vector<ModulationTarget*> live;
    for (const auto& kept : targets)
        if (kept.component != nullptr)
            live.push_back (kept.target);
    return live;
}

//==============================================================================
juce::String ModulationWiring::refusalMessage (const ModSourceInfo& source, const ModDestInfo& destination)
{
    return source.label + " plays per note: it cannot move " + destination.label + ", which acts on the whole sound.";
}

void ModulationWiring::createRouteFromDrop (const juce::String& sourceKey, const juce::String& parameterId,
                                            juce::Component* control)
{
    const auto* destination = findDestByApvtsId (parameterId);
    const auto* source = findSourceByName (sourceKey);
    if (destination == nullptr || source == nullptr)
        return;

    // Refused here as the list would refuse it, so that the musician learns why.
    if (! canModulate (*source, *destination))
    {
        // Anchored at the dropping control, or at the root when no control was given, as happens
        // for a choice from the menu.
        notice.show (refusalMessage (*source, *destination), control != nullptr ? *control : editorRoot);
        return;
    }

    // An earlier refusal is hidden once a drop is accepted.
    notice.dismiss();

    // A full list adds nothing, but an existing route between the two is still re-armed.
    routeEditing.createFromDrop (sourceKey, parameterId);
    routesChangedHere();
    editorRoot.repaint();
}

void ModulationWiring::changeDepthFromRing (const juce::String& parameterId, float depth)
{
    // Nothing is refreshed when the route list reports no change.
    if (routeEditing.setDepthForParameter (parameterId, depth))
        routesChangedHere();
}

void ModulationWiring::routesChangedHere()
{
    // The matrix is refreshed before the rings.
    if (matrixPanel != nullptr)
        matrixPanel->refreshRoutes();
    refreshModRings();
}

//==============================================================================
ModulationWiring::ModMenu ModulationWiring::buildModMenu (const juce::String& parameterId) const
{
    ModMenu result;
    const auto* destination = findDestByApvtsId (parameterId);
    if (destination == nullptr)
        return result;

    auto& menu = result.menu;
    menu.addSectionHeader (destination->label);

    juce::PopupMenu assign;
    // Assign items are numbered assignItemBase + source.id, for example 2003 for id 3, so
    // handleModMenuResult can recover the source.
    for (const auto& source : modSourceTable())
        if (canModulate (source, *destination))
            assign.addItem (assignItemBase + source.id, source.label);
    menu.addSubMenu ("Assign modulation", assign);

    const auto routes = routeEditing.routes();
    const auto destinations = destinationsOf (routes);
    // Remove items are numbered 1, 2, … and positions are recorded in step with them. Routes at
    // list positions 3 and 7 give items 1 and 2 with routePositions {3, 7}.
    for (int position = 0; position < (int) routes.size(); ++position)
    {
        if (destinations[(size_t) position] != destination)
            continue;

        // The separator is added only before the first Remove item, so a knob with no routes gets
        // none.
        if (result.routePositions.empty())
            menu.addSeparator();

        const auto& route = routes[(size_t) position];
        result.routePositions.push_back (position);
        menu.addItem ((int) result.routePositions.size(),
                      "Remove  " + sourceLabel (route.sourceKey) + "   (depth " + juce::String (route.depth, 2) + ")");
    }

    // "Remove all" appears only when there are at least two routes, since a single route already
    // has its own Remove item.
    if (result.routePositions.size() >= 2)
    {
        menu.addSeparator();
        menu.addItem (removeAllItem, "Remove all");
    }

    return result;
}

void ModulationWiring::showModMenuForDest (const juce::String& parameterId)
{
    auto built = buildModMenu (parameterId);
    if (built.isEmpty())
        return;

    // The menu is drawn like the rest of the window.
    built.menu.setLookAndFeel (&editorRoot.getLookAndFeel());

    // The answer may come after the window closed; then it is dropped.
    built.menu.showMenuAsync (juce::PopupMenu::Options(),
                              [this, safeRoot = juce::Component::SafePointer<juce::Component> (&editorRoot),
                               parameterId, positions = built.routePositions] (int result)
                              {
                                  // The wiring is owned by the editor, so a live root also means
                                  // this object is still alive.
                                  if (safeRoot != nullptr)
                                      handleModMenuResult (parameterId, result, positions);
                              });
}

void ModulationWiring::handleModMenuResult (const juce::String& parameterId, int result, const std::vector<int>& routePositions)
{
    if (result <= 0)
        return;   // dismissed

    if (result >= assignItemBase)
    {
        // 2003 gives sourceId 3, which is used as a position in modSourceTable(). The choice goes
        // through createRouteFromDrop, so a refused source still produces the message.
        const int sourceId = result - assignItemBase;
        if (sourceId < (int) modSourceTable().size())
            createRouteFromDrop (modSourceTable()[(size_t) sourceId].key, parameterId);
        return;
    }

    if (result == removeAllItem)
    {
        // Every listed position goes to removeAt in a single call.
        routeEditing.removeAt (routePositions);
        routesChangedHere();
        return;
    }

    // "Remove" item k stands for the k-th route the menu listed.
    if (result > (int) routePositions.size())
        return;

    routeEditing.removeAt ({ routePositions[(size_t) result - 1] });
    routesChangedHere();
}

//==============================================================================
std::vector<const ModDestInfo*> ModulationWiring::destinationsOf (const std::vector<UserModRoute>& routes)
{
    // The result runs parallel to routes, one entry per route, so refreshRing can compare
    // destinations by index.
    std::vector<const ModDestInfo*> destinations;
    destinations.reserve (routes.size());
    for (const auto& route : routes)
        destinations.push_back (findDestByName (route.destinationKey));
    return destinations;
}

void ModulationWiring::refreshModRings()
{
    // The routes and their destinations are looked up once and shared by every ring.
    const auto routes = routeEditing.routes();
    const auto destinations = destinationsOf (routes);
    for (const auto& kept : targets)
        if (kept.component != nullptr)
            refreshRing (*kept.target, routes, destinations);
}

void ModulationWiring::refreshRing (ModulationTarget& target, const std::vector<UserModRoute>& routes,
                                    const std::vector<const ModDestInfo*>& destinations) const
{
    const auto* destination = findDestByApvtsId (target.getModulationParameterId());
    int count = 0;
    float sum = 0.0f;
    for (size_t i = 0; i < routes.size(); ++i)
    {
        // A target whose parameter is no destination matches nothing, so its ring stays hidden.
        if (destination == nullptr || destinations[i] != destination)
            continue;
        ++count;
        if (routes[i].enabled)
            sum += routes[i].depth;
    }

    // A disabled route shows the ring, and lets it be grabbed, without adding to the arc.
    target.showModulation (count > 0, juce::jlimit (-1.0f, 1.0f, sum));
}

} // namespace halvo
