#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvo
{

/** What every panel of the editor window is.

    A panel owns its controls, lays them out in its own resized() and paints itself; the
    editor shell only creates it, gives it its region and shows or hides it with its tab. It is
    built from the parameter tree and a few callbacks, never from the processor, so it can be
    made and tested on its own.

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
};

} // namespace halvo
