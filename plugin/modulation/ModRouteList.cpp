/*
 * Carries out the editor's edits on the user's route list and turns that list into numeric slots
 * for the audio thread. Routes are matched and checked by name, through the lookups in the name
 * tables (by key and by knob parameter ID), so a key those tables don't know simply never matches.
 * Each edit returns whether it changed the list, and the owner publishes only when it did.
 */
#include "modulation/ModRouteList.h"

#include "modulation/ModulationNames.h"

#include <algorithm>

namespace halvo
{

namespace
{
    // The depth a new route gets, and the depth an existing route is reset to when the same source
    // is dropped on it again.
    constexpr float depthOnCreation = 0.5f;

    float clampDepth (float depth) noexcept
    {
        return juce::jlimit (-1.0f, 1.0f, depth);
    }

    // Compares table entries, not strings: every key resolves to one entry of the destination
    // table, so equal pointers mean the same destination. A key the table doesn't know resolves to
    // null and never matches a destination that was found.
    bool leadsTo (const UserModRoute& route, const ModDestInfo* destination) noexcept
    {
        return findDestByName (route.destinationKey) == destination;
    }
} // namespace

void ModRouteList::replaceAll (std::vector<UserModRoute> newRoutes)
{
    routes = std::move (newRoutes);
}

void ModRouteList::clear() noexcept
{
    routes.clear();
}

bool ModRouteList::createFromDrop (const juce::String& sourceKey, const juce::String& parameterId)
{
    const auto* destination = findDestByApvtsId (parameterId);
    const auto* source = findSourceByName (sourceKey);

    if (destination == nullptr || source == nullptr || ! canModulate (*source, *destination))
        return false;

    // The search for an existing pair comes before the size check, so a route can still be
    // re-armed when the list is full.
    for (auto& route : routes)
    {
        if (route.sourceKey == source->key && route.destinationKey == destination->key)
        {
            route.enabled = true;
            route.depth = depthOnCreation;
            return true;
        }
    }

    if (size() >= maxRoutes)
        return false;

    routes.push_back ({ source->key, destination->key, depthOnCreation, true });
    return true;
}

bool ModRouteList::setDepthForParameter (const juce::String& parameterId, float value)
{
    const auto* destination = findDestByApvtsId (parameterId);
    if (destination == nullptr)
        return false;

    // Searches from the back, so the route found is the last one to this destination, whatever its
    // source or enabled state.
    const auto last = std::find_if (routes.rbegin(), routes.rend(),
                                    [destination] (const UserModRoute& route) { return leadsTo (route, destination); });
    if (last == routes.rend())
        return false;

    last->depth = clampDepth (value);
    return true;
}

bool ModRouteList::setRouteDepth (int index, float depth)
{
    if (! juce::isPositiveAndBelow (index, size()))
        return false;

    routes[(size_t) index].depth = clampDepth (depth);
    return true;
}

bool ModRouteList::removeRoute (int index)
{
    if (! juce::isPositiveAndBelow (index, size()))
        return false;

    routes.erase (routes.begin() + index);
    return true;
}

bool ModRouteList::removeRoutesAt (const std::vector<int>& positions)
{
    bool removedAny = false;

    // Walks the positions from the back. With ascending positions, as routesForParameter returns
    // them, each erase moves only routes already handled; for {1, 3}, route 3 goes first and route
    // 1 still means the same route. removeRoute is called before the ||, so it runs even once
    // removedAny is true.
    for (auto position = positions.rbegin(); position != positions.rend(); ++position)
        removedAny = removeRoute (*position) || removedAny;

    return removedAny;
}

std::vector<int> ModRouteList::routesForParameter (const juce::String& parameterId) const
{
    std::vector<int> positions;

    if (const auto* destination = findDestByApvtsId (parameterId))
        for (int i = 0; i < size(); ++i)
            if (leadsTo (routes[(size_t) i], destination))
                positions.push_back (i);

    return positions;
}

void ModRouteList::fillSnapshot (RouteSnapshot& snapshot) const noexcept
{
    int count = 0;

    for (const auto& route : routes)
    {
        // Routes beyond the snapshot's capacity are dropped here, in list order.
        if (count >= RouteSnapshot::maxRoutes)
            break;

        const auto* source = findSourceByName (route.sourceKey);
        const auto* destination = findDestByName (route.destinationKey);
        // A skipped route does not advance count, so the written slots stay packed from index 0.
        // Slots at count and beyond are not written.
        if (source == nullptr || destination == nullptr)
            continue;

        auto& slot = snapshot.routes[(size_t) count++];
        slot.source = static_cast<ModulationSourceId> (source->id);
        slot.destination = static_cast<ModulationDestination> (destination->id);
        slot.depth = route.depth;
        slot.enabled = route.enabled;
    }

    snapshot.count = count;
}

} // namespace halvo
