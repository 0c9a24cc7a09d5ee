#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvo
{

/** A control that modulation routes can reach: a knob whose parameter is a destination.

    The control only reports the musician's gestures (a source chip dropped on it, its ring
    dragged, its menu asked for) and shows the ring it is told to show; the modulation wiring
    decides what the gestures do. A control may be bound to another parameter after it was
    made (the LFO and envelope panels' knobs follow the LFO or envelope shown), so whoever acts
    on a gesture asks for the parameter ID at that moment. */
class ModulationTarget
{
public:
    struct Handlers
    {
        /** A source chip carrying this key was dropped on the control. */
        std::function<void (const juce::String& sourceKey)> sourceDropped;
        /** Whether the source can move the control. A source it cannot take is still dropped
            (so that the musician hears why not), but the hover shows the refusal. */
        std::function<bool (const juce::String& sourceKey)> takesSource;
        /** The ring was dragged to a depth, -1 to 1 (0 when it was double-clicked). */
        std::function<void (float depth)> depthDragged;
        /** A right-click or Ctrl-click. */
        std::function<void()> menuRequested;
    };

    virtual ~ModulationTarget() = default;

    /** The ID of the parameter the control is bound to now. */
    virtual const juce::String& getModulationParameterId() const = 0;

    /** Empty handlers make the control refuse chips and keep its ring out of reach. */
    virtual void setModulationHandlers (Handlers) = 0;

    /** The ring: shown while a route reaches the control's destination, with the summed depth
        of the enabled ones. */
    virtual void showModulation (bool ringShown, float depth) = 0;

    /** The control itself, for placing a message beside it. */
    virtual juce::Component& getTargetComponent() = 0;
};

/** What a panel is handed to offer its controls to the modulation wiring. The panel offers
    every knob it owns when it makes it, and again whenever it binds the knob to another
    parameter; the wiring keeps the knob as a target exactly while its parameter is a
    modulation destination, so a panel never has to know which of its knobs are. */
using ModulationTargetRegistry = std::function<void (ModulationTarget&)>;

} // namespace halvo
