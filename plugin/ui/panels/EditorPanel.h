#pragma once

#include "ui/widgets/ModulationTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace halvo
{

/** What every panel of the editor window is.

    A panel owns its controls, lays them out in its own resized() and paints itself; the
    editor shell only creates it, gives it its region and shows or hides it with its tab. It is
    built from the parameter tree and a few callbacks, never from the processor, so it can be
    made and tested on its own.

    A panel with knobs is also handed the modulation registry and offers it every knob it owns
    (see ModulationTargetRegistry); without one its knobs simply take no chips.

    The shell's one timer calls refresh() on every tick while the panel is showing, for what
    the panel shows of the running sound (readouts, animation, lists that may have changed).
    soundWasReplaced() comes on the tick after the whole sound was replaced (a preset, a stored
    state, a program), showing or not: a panel that keeps anything derived from the routes, the
    drawn LFO shapes or the parameters rebuilds it there. */
class EditorPanel : public juce::Component
{
public:
    virtual void refresh() {}
    virtual void soundWasReplaced() {}

protected:
    explicit EditorPanel (ModulationTargetRegistry registry = {}) : targetRegistry (std::move (registry)) {}

    /** Offers a control to the modulation wiring; nothing happens for an absent control or
        without a registry. Called again after the control was bound to another parameter. */
    void offerModulationTarget (ModulationTarget* target) const
    {
        if (target != nullptr && targetRegistry != nullptr)
            targetRegistry (*target);
    }

    /** For a refresh's animation: the seconds since the previous call (0 on the first, and at
        most a quarter of a second after the panel was hidden for a while). */
    float secondsSincePreviousRefresh() noexcept
    {
        const double now = juce::Time::getMillisecondCounterHiRes() / 1000.0;
        const double elapsed = previousRefreshSeconds > 0.0 ? juce::jlimit (0.0, 0.25, now - previousRefreshSeconds) : 0.0;
        previousRefreshSeconds = now;
        return (float) elapsed;
    }

    /** The level an animation follows for an output peak: 0 to 1.5, 0 for a peak that is not
        a number. */
    static float animationLevel (float outputPeak) noexcept
    {
        return std::isfinite (outputPeak) ? juce::jlimit (0.0f, 1.5f, outputPeak) : 0.0f;
    }

private:
    ModulationTargetRegistry targetRegistry;
    double previousRefreshSeconds = 0.0;
};

} // namespace halvo
