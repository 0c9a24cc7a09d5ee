#pragma once

#include "modulation/GlobalModulation.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace halvo
{

/** What the user builds on top of the modulation parameters: the routes and the drawn LFO
    shapes, as the editor's chips, knob rings, menus and LFO panels edit them and as the saved
    state carries them. Both live in the global modulation, which publishes every change to the
    audio thread at once; this is their editing side.

    Threads: the message thread edits, and a host may save or restore the state on its own
    thread meanwhile, so routes and drawn shapes are only handed out as copies. */
class UserModulation
{
public:
    explicit UserModulation (GlobalModulation& modulationToEdit) : modulation (modulationToEdit) {}

    //==============================================================================
    /** A source chip dropped on a parameter's knob: a route at depth 0.5 (or the existing one
        re-armed at 0.5). Returns false when the source or the knob has no modulation. */
    bool createRouteFromDrop (const juce::String& sourceKey, const juce::String& parameterId);

    /** The knob's modulation ring: the knob's last route gets the depth (clamped to -1..1). */
    bool setRouteDepthForParameter (const juce::String& parameterId, float depth);

    void setRouteDepth (int routeIndex, float depth);
    void removeRoute (int routeIndex);
    /** Removes the routes at these list positions (positions no longer in the list are skipped). */
    void removeRoutes (const std::vector<int>& routePositions);
    /** A copy of the routes, in list order. */
    std::vector<UserModRoute> getRoutes() const { return modulation.getRoutes(); }

    //==============================================================================
    /** LFO n (1..10): its drawn points (at most maxLfoPoints: a longer drawing is thinned to
        the table it plays) and whether the drawing is played. */
    std::vector<LfoPoint> getLfoPoints (int lfoNumber) const;
    void setLfoPoints (int lfoNumber, const std::vector<LfoPoint>& points);
    bool isLfoCustomActive (int lfoNumber) const;
    void setLfoCustomActive (int lfoNumber, bool active);

    //==============================================================================
    // The saved state's "MOD_ROUTES" and "LFO_CUSTOM" elements.

    juce::ValueTree makeRoutesTree() const;
    /** Invalid when no LFO has points or plays its drawing: the element is then left out. */
    juce::ValueTree makeCustomLfoTree() const;

    /** Replaces the routes and every drawing with the elements' (missing ones give no routes
        and empty drawings), so that an LFO the state does not mention stops playing a drawing
        at once. */
    void restore (const juce::ValueTree& routesTree, const juce::ValueTree& customLfoTree);

    //==============================================================================
    /** Called whenever the whole sound was replaced: a restored state (which is also how a
        preset loads) or a factory program. The routes, the drawn shapes and the parameters may
        all have changed at once, so an editor that keeps anything derived from them (the
        matrix rows, which address routes by position) rebuilds it when the count moves. */
    void noteSoundReplaced() noexcept { soundReplacedCount.fetch_add (1, std::memory_order_release); }
    /** Any thread. */
    uint32_t getSoundReplacedCount() const noexcept { return soundReplacedCount.load (std::memory_order_acquire); }

private:
    GlobalModulation& modulation;
    std::atomic<uint32_t> soundReplacedCount { 0 };
};

} // namespace halvo
