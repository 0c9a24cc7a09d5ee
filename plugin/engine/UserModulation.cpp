/*
 * Forwards each editor action on routes and drawn LFO shapes to the global modulation, and
 * converts both to and from the saved state's trees. Every route edit goes through editRoutes as a
 * lambda over the route list, so it runs under the route lock and reaches the audio thread only
 * when the edit reports a change. Drawn shapes are addressed by LFO number, counted from 1.
 */
#include "engine/UserModulation.h"

#include "engine/SavedStateFormat.h"

namespace halvo
{

bool UserModulation::createRouteFromDrop (const juce::String& sourceKey, const juce::String& parameterId)
{
    return modulation.editRoutes ([&] (ModRouteList& routes) { return routes.createFromDrop (sourceKey, parameterId); });
}

bool UserModulation::setRouteDepthForParameter (const juce::String& parameterId, float depth)
{
    return modulation.editRoutes ([&] (ModRouteList& routes) { return routes.setDepthForParameter (parameterId, depth); });
}

void UserModulation::setRouteDepth (int routeIndex, float depth)
{
    // The lambda still returns the edit's change flag, so editRoutes publishes only a real change;
    // the flag is just not handed back to the caller here or in the two removals below.
    modulation.editRoutes ([&] (ModRouteList& routes) { return routes.setRouteDepth (routeIndex, depth); });
}

void UserModulation::removeRoute (int routeIndex)
{
    modulation.editRoutes ([&] (ModRouteList& routes) { return routes.removeRoute (routeIndex); });
}

void UserModulation::removeRoutes (const std::vector<int>& routePositions)
{
    modulation.editRoutes ([&] (ModRouteList& routes) { return routes.removeRoutesAt (routePositions); });
}

//==============================================================================
std::vector<LfoPoint> UserModulation::getLfoPoints (int lfoNumber) const
{
    return modulation.getCustomShapes().getPoints (lfoNumber);
}

void UserModulation::setLfoPoints (int lfoNumber, const std::vector<LfoPoint>& points)
{
    modulation.getCustomShapes().setPoints (lfoNumber, points);
}

bool UserModulation::isLfoCustomActive (int lfoNumber) const
{
    return modulation.getCustomShapes().isActive (lfoNumber);
}

void UserModulation::setLfoCustomActive (int lfoNumber, bool active)
{
    modulation.getCustomShapes().setActive (lfoNumber, active);
}

//==============================================================================
juce::ValueTree UserModulation::makeRoutesTree() const
{
    return SavedStateFormat::makeRoutesTree (getRoutes());
}

juce::ValueTree UserModulation::makeCustomLfoTree() const
{
    SavedStateFormat::CustomLfoSet lfos;
    const auto& shapes = modulation.getCustomShapes();
    // LFO numbers run 1..numLfos while the set is indexed from 0, so LFO n fills entry n - 1.
    for (int n = 1; n <= numLfos; ++n)
        lfos[(size_t) n - 1] = shapes.getDrawing (n);
    return SavedStateFormat::makeCustomLfoTree (lfos);
}

void UserModulation::restore (const juce::ValueTree& routesTree, const juce::ValueTree& customLfoTree)
{
    // The routes are replaced and published even when the tree yields none, which clears every
    // earlier route.
    modulation.replaceRoutes (SavedStateFormat::readRoutes (routesTree));

    auto lfos = SavedStateFormat::readCustomLfos (customLfoTree);
    for (int n = 1; n <= numLfos; ++n)
    {
        auto& lfo = lfos[(size_t) n - 1];
        // Every LFO is set, including those the tree does not mention; the points are moved out
        // because the local copy is not used again.
        modulation.getCustomShapes().setShape (n, std::move (lfo.points), lfo.active);
    }
}

} // namespace halvo
