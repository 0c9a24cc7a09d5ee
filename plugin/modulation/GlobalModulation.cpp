/*
 * Drives the global modulation sources once per block and applies the user's routes that target
 * global destinations. The message thread edits routes under routeLock and publishes a snapshot;
 * the audio thread picks up the newest snapshot each block and rebuilds its matrix only when the
 * version changes. Each block sets macros and controllers, evaluates the matrix, feeds the sums
 * back into each LFO's rate, phase and amount, hands over new drawn tables, then advances the LFOs
 * and stores their phases for display.
 */
#include "modulation/GlobalModulation.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

GlobalModulation::GlobalModulation()
{
    // Only the global sources, the LFOs and macros, can reach the global destinations; every
    // other slot stays empty.
    for (int n = 1; n <= numLfos; ++n)
        globalMatrix.setSource (modsource::lfo (n), &lfos[(size_t) n - 1]);

    for (int n = 1; n <= numMacros; ++n)
        globalMatrix.setSource (modsource::macro (n), &macros[(size_t) n - 1]);

    for (int k = 0; k < numControllerSources; ++k)
        globalMatrix.setSource (modsource::controller (k), &controllers[(size_t) k]);

    // Marks that the audio side has not yet taken any published snapshot.
    audioSnapshot.version = -1;
    // publishRoutes reads routeList, so every caller holds routeLock while it runs.
    const std::lock_guard<std::mutex> lock (routeLock);
    publishRoutes();
}

void GlobalModulation::prepare (double newSampleRate) noexcept
{
    for (auto& lfo : lfos)
        lfo.prepare (newSampleRate);

    for (auto& controller : controllers)
        controller.prepare (newSampleRate);
}

void GlobalModulation::takeController (int controllerNumber, int value) noexcept
{
    // Every entry whose controller number matches glides; a number with no entry is ignored.
    for (size_t k = 0; k < modsource::controllers.size(); ++k)
        if (modsource::controllers[k].controllerNumber == controllerNumber)
            controllers[k].glideToMidiValue (value);
}

std::vector<UserModRoute> GlobalModulation::getRoutes() const
{
    const std::lock_guard<std::mutex> lock (routeLock);
    return routeList.getRoutes();
}

bool GlobalModulation::editRoutes (const std::function<bool (ModRouteList&)>& edit)
{
    const std::lock_guard<std::mutex> lock (routeLock);
    const bool changed = edit (routeList);
    if (changed)
        publishRoutes();
    return changed;
}

void GlobalModulation::replaceRoutes (std::vector<UserModRoute> routes)
{
    const std::lock_guard<std::mutex> lock (routeLock);
    routeList.replaceAll (std::move (routes));
    publishRoutes();
}

void GlobalModulation::publishRoutes()
{
    RouteSnapshot snapshot;
    routeList.fillSnapshot (snapshot);
    publishedRoutes.publish (snapshot);
}

float GlobalModulation::getPhaseReadout (int lfoNumber) const noexcept
{
    if (lfoNumber < 1 || lfoNumber > numLfos)
        return 0.0f;

    // Relaxed is enough: the phase is a single value for display, written once per block, with
    // nothing else ordered by it.
    return phaseReadout[(size_t) lfoNumber - 1].load (std::memory_order_relaxed);
}

//==============================================================================
void GlobalModulation::processBlock (const ModulationBlockSettings& settings, int numSamples) noexcept
{
    for (size_t i = 0; i < macros.size(); ++i)
        macros[i].setValue (settings.macros[i]);
    for (auto& controller : controllers)
        controller.processBlock (numSamples);

    for (size_t i = 0; i < lfos.size(); ++i)
        lfos[i].setShape (settings.lfos[i].shape);

    // Routes and the macro and controller values must be current before evaluate, and the sums
    // must exist before the LFOs read them.
    pickUpRoutes();
    globalMatrix.evaluate();
    applyLfoSelfModulation (settings);
    handOffCustomTables();

    for (size_t i = 0; i < lfos.size(); ++i)
    {
        lfos[i].processBlock (numSamples);
        // Stored after advancing, so the readout shows the phase at the block's end.
        phaseReadout[i].store ((float) lfos[i].getPhase(), std::memory_order_relaxed);
    }
}

void GlobalModulation::pickUpRoutes() noexcept
{
    if (publishedRoutes.fetch())
    {
        audioSnapshot = publishedRoutes.read();
        audioSnapshot.version = (int32_t) publishedRoutes.readVersion();
    }

    // Unchanged routes keep the matrix as built, so no rebuild work happens in an ordinary block.
    if (audioSnapshot.version == globalMatrixVersion)
        return;

    // This matrix carries only the routes into global destinations; the voices apply the rest.
    globalMatrix.truncateRoutes (0);
    globalMatrix.clearSums();
    for (int i = 0; i < audioSnapshot.count && i < RouteSnapshot::maxRoutes; ++i)
    {
        const auto& route = audioSnapshot.routes[(size_t) i];
        // Destinations out of range or not of global scope are dropped here; count is also capped
        // at maxRoutes.
        if ((int) route.destination < numModulationDestinations
            && moddest::scopeOf (route.destination) == ModulationScope::global)
            globalMatrix.addRoute (route.source, route.destination, route.depth, route.enabled);
    }

    globalMatrixVersion = audioSnapshot.version;
}

void GlobalModulation::applyLfoSelfModulation (const ModulationBlockSettings& settings) noexcept
{
    // The sums come from the LFOs' values of the previous block: they advance only after this.
    using moddest::LfoField;

    for (int i = 0; i < numLfos; ++i)
    {
        auto& lfo = lfos[(size_t) i];
        const auto& base = settings.lfos[(size_t) i];

        // A sum of 0.25 doubles the rate (2^1) and -0.25 halves it; an overflow or NaN falls back
        // to the knob's rate.
        float rate = base.rate * std::exp2 (4.0f * globalMatrix.getSum (moddest::lfo (i, LfoField::rate)));
        if (! std::isfinite (rate))
            rate = base.rate;
        lfo.setRate (rate);

        const float offset = base.phaseOffset + globalMatrix.getSum (moddest::lfo (i, LfoField::phase));
        // Wraps the offset into 0..1: 1.3 becomes 0.3 and -0.2 becomes 0.8.
        lfo.setPhaseOffset (offset - std::floor (offset));

        // A sum of -1 brings the amount to 0, silencing the LFO.
        lfo.setAmount (1.0f + globalMatrix.getSum (moddest::lfo (i, LfoField::amount)));
    }
}

void GlobalModulation::handOffCustomTables() noexcept
{
    for (int i = 0; i < numLfos; ++i)
    {
        // fetch reports only a newly published table, so an unchanged drawing is not handed over
        // again each block.
        if (customShapes.fetch (i))
        {
            const auto& table = customShapes.current (i);
            lfos[(size_t) i].setCustomTable (table.values.data(), table.active);
        }
    }
}

} // namespace halvo
