#pragma once

#include "modulation/ModRouteList.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace halvo
{

/** What the modulation controls of the editor may do to the user's routes.

    The editor fills it from the processor, whose route operations publish every change to the
    audio thread at once; the panels and helpers that take it never see the processor. Routes
    are addressed by their position in the list, which is only valid until the list changes. */
struct RouteEditing
{
    /** A copy of the routes, in list order (a host may restore a state on another thread
        while the editor looks at them). */
    std::function<std::vector<UserModRoute>()> routes;
    /** A source dropped on the knob of a parameter: a new route at depth 0.5, or the existing
        one between the two re-armed. False when nothing changed. */
    std::function<bool (const juce::String& sourceKey, const juce::String& parameterId)> createFromDrop;
    /** The knob's ring: the last route to the parameter's destination gets the depth. */
    std::function<bool (const juce::String& parameterId, float depth)> setDepthForParameter;
    std::function<void (int position, float depth)> setDepth;
    std::function<void (int position)> remove;
    /** Removes the routes at positions remembered earlier; positions no longer in the list are
        skipped. */
    std::function<void (const std::vector<int>& positions)> removeAt;
};

} // namespace halvo
