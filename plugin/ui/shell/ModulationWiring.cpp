#include "ui/shell/ModulationWiring.h"

#include "modulation/ModulationNames.h"
#include "ui/panels/ModMatrixPanel.h"

#include <cmath>

namespace halvo
{

namespace
{
    template <typename Visit>
    void visitDepthFirst (juce::Component& parent, Visit&& visit)
    {
        for (auto* child : parent.getChildren())
        {
            visit (*child);
            visitDepthFirst (*child, visit);
        }
    }

    bool reaches (const UserModRoute& route, const ModDestInfo* destination)
    {
        return destination != nullptr && findDestByName (route.destinationKey) == destination;
    }

    juce::String sourceLabel (const juce::String& key)
    {
        const auto* source = findSourceByName (key);
        return source != nullptr ? juce::String (source->label) : key;
    }
} // namespace

ModulationWiring::ModulationWiring (juce::Component& root, RouteEditing editing)
    : editorRoot (root),
      routeEditing (std::move (editing))
{
}

//==============================================================================
void ModulationWiring::wireAllModTargets()
{
    modTargetKnobs.clear();

    visitDepthFirst (editorRoot, [this] (juce::Component& component)
    {
        if (auto* knob = dynamic_cast<HalvoKnob*> (&component))
            if (const auto& id = knob->getParamId(); id.isNotEmpty() && findDestByApvtsId (id) != nullptr)
                wireKnobAsModTarget (knob, id);
    });
}

void ModulationWiring::wireKnobAsModTarget (HalvoKnob* knob, const juce::String& parameterId)
{
    if (knob == nullptr)
        return;

    modTargetKnobs.emplace_back (knob);
    knob->onModSourceDropped = [this, parameterId] (const juce::String& key) { createRouteFromDrop (key, parameterId); };
    knob->onModDepthChanged = [this, parameterId] (float depth) { changeDepthFromRing (parameterId, depth); };
    knob->onModMenuRequested = [this, parameterId] { showModMenuForDest (parameterId); };
    knob->setTooltip ("Right-click to assign modulation, or drag a source onto it. Drag the gold ring to set depth.");
}

//==============================================================================
void ModulationWiring::createRouteFromDrop (const juce::String& sourceKey, const juce::String& parameterId)
{
    if (findDestByApvtsId (parameterId) == nullptr || findSourceByName (sourceKey) == nullptr)
        return;

    // A full list adds nothing, but an existing route between the two is still re-armed.
    routeEditing.createFromDrop (sourceKey, parameterId);
    routesChangedHere();
    editorRoot.repaint();
}

void ModulationWiring::changeDepthFromRing (const juce::String& parameterId, float depth)
{
    if (routeEditing.setDepthForParameter (parameterId, depth))
        routesChangedHere();
}

void ModulationWiring::routesChangedHere()
{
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
    for (const auto& source : modSourceTable())
        assign.addItem (assignItemBase + source.id, source.label);
    menu.addSubMenu ("Assign modulation", assign);

    const auto& routes = routeEditing.routes();
    for (int position = 0; position < (int) routes.size(); ++position)
    {
        const auto& route = routes[(size_t) position];
        if (! reaches (route, destination))
            continue;

        if (result.routePositions.empty())
            menu.addSeparator();

        result.routePositions.push_back (position);
        menu.addItem ((int) result.routePositions.size(),
                      "Remove  " + sourceLabel (route.sourceKey) + "   (depth " + juce::String (route.depth, 2) + ")");
    }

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
        const int sourceId = result - assignItemBase;
        if (sourceId < (int) modSourceTable().size())
            createRouteFromDrop (modSourceTable()[(size_t) sourceId].key, parameterId);
        return;
    }

    if (result == removeAllItem)
    {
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
void ModulationWiring::refreshModRings()
{
    const auto& routes = routeEditing.routes();

    for (auto& knob : modTargetKnobs)
    {
        if (knob == nullptr)
            continue;

        const auto* destination = findDestByApvtsId (knob->getParamId());
        int count = 0;
        float sum = 0.0f;
        for (const auto& route : routes)
        {
            if (! reaches (route, destination))
                continue;
            ++count;
            if (route.enabled)
                sum += route.depth;
        }

        // A disabled route shows the ring, and lets it be grabbed, without adding to the arc.
        const float depth = juce::jlimit (-1.0f, 1.0f, sum);
        if (std::abs (depth - knob->getModDepth()) > 0.0001f)
            knob->setModDepth (depth);
        if (knob->isRingEnabled() != (count > 0))
            knob->setRingEnabled (count > 0);
    }
}

} // namespace halvo
