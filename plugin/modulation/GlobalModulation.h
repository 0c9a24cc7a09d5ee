#pragma once

#include "blockstate/BlockSettings.h"
#include "modulation/LFO.h"
#include "modulation/LfoCustomShapes.h"
#include "modulation/ModRouteList.h"
#include "modulation/ModulationMatrix.h"
#include "modulation/ModulationSource.h"
#include "modulation/ModulationTypes.h"
#include "util/TripleBuffer.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace halvo
{

/** The processor's global modulation: the ten LFOs, the eight macros, the user's route list
    with its published snapshot, the drawn LFO shapes, and the matrix that lets LFOs and macros
    modulate every global destination: the LFOs' rate, amount and phase, the effects and the
    master gain.

    The message thread edits the routes and the drawn shapes and publishes them, and a host may
    save or restore them from a thread of its own at the same time: the route list is only
    reached under its lock (a copy to read, an edit to write), so it is never read while it
    changes and its publication always has one writer. Once per audio block the audio thread
    picks up what was published, without waiting, modulates the LFOs with the previous
    block's values and advances them. The voices read the LFOs, the macros and the route
    snapshot within the same block, after this has run. */
class GlobalModulation
{
public:

    GlobalModulation();

    //==============================================================================
    // Audio thread.

    /** Takes the rate for all ten LFOs. */
    void prepare (double sampleRate) noexcept;

    /** One block: LFO settings and macros from the parameters, the route snapshot and drawn
        tables picked up, the LFO destinations applied, the LFOs advanced, the phases read out. */
    void processBlock (const ModulationBlockSettings& settings, int numSamples) noexcept;

    LFO& getLfo (int index) noexcept { return lfos[(size_t) index]; }
    const LFO& getLfo (int index) const noexcept { return lfos[(size_t) index]; }
    ValueModulationSource& getMacro (int index) noexcept { return macros[(size_t) index]; }

    /** Controller source k (in the order of modsource::controllers). */
    const GlidingValueSource& getController (int k) const noexcept { return controllers[(size_t) k]; }

    /** A controller message seen this block: when its number is one of the controller sources,
        that source glides to value / 127 over the next blocks. Audio thread. */
    void takeController (int controllerNumber, int value) noexcept;

    /** The user's routes as the audio thread applies them this block. */
    const RouteSnapshot& getRouteSnapshot() const noexcept { return audioSnapshot; }

    /** The sums of the global destinations for this block, from the LFOs' values as the block
        begins: the LFOs' own knobs take them before the LFOs advance, the effects and the
        master gain after the voices. */
    const ModulationMatrix& getGlobalMatrix() const noexcept { return globalMatrix; }

    //==============================================================================
    // Message thread, and a host's thread saving or restoring the state.

    /** A copy of the user's routes, in list order. */
    std::vector<UserModRoute> getRoutes() const;

    /** Runs an edit on the route list under its lock and, when the edit says it changed the
        list, makes the list the one the audio thread applies from its next block. Returns what
        the edit returned. The edit must not call back into this object. */
    bool editRoutes (const std::function<bool (ModRouteList&)>& edit);

    /** Replaces the whole list (as a loaded state gives it) and publishes it. */
    void replaceRoutes (std::vector<UserModRoute> routes);

    LfoCustomShapes& getCustomShapes() noexcept { return customShapes; }
    const LfoCustomShapes& getCustomShapes() const noexcept { return customShapes; }

    /** LFO n's (1..10) phase after the last block, without its offset; 0 for other n. A
        display value: it may lag a block behind. */
    float getPhaseReadout (int lfoNumber) const noexcept;

private:
    /** Makes the current route list the one the audio thread applies; routeLock held. */
    void publishRoutes();
    void pickUpRoutes() noexcept;
    void applyLfoSelfModulation (const ModulationBlockSettings& settings) noexcept;
    void handOffCustomTables() noexcept;

    std::array<LFO, numLfos> lfos;
    std::array<ValueModulationSource, numMacros> macros;
    std::array<GlidingValueSource, numControllerSources> controllers;

    mutable std::mutex routeLock;
    ModRouteList routeList;
    TripleBuffer<RouteSnapshot> publishedRoutes;
    RouteSnapshot audioSnapshot;

    ModulationMatrix globalMatrix;
    int globalMatrixVersion = -1;

    LfoCustomShapes customShapes;
    std::array<std::atomic<float>, numLfos> phaseReadout {};
};

} // namespace halvo
