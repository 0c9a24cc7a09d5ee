#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace halvo
{

/** Keeps the standalone's sound in its settings file while it plays, so that a session ended
    by a crash or by the system (SIGTERM at logout) comes back with the sound being worked on;
    without it the sound is written only on a clean quit.

    Every few seconds, on the message thread (never the audio thread), the processor's state is
    read and compared with what was last written; only a state that changed is written, under
    the key the framework's standalone wrapper restores the processor from at the next start.
    The settings file is replaced whole: written beside itself, then renamed over the old one,
    so a reader (or a crash mid-write) sees the old file or the new one, never half of either. */
class StateAutosave final : private juce::Timer
{
public:
    static constexpr int intervalMs = 3000;
    /** Where the framework's standalone wrapper keeps the processor's state. */
    static constexpr const char* stateKey = "filterState";

    /** readState gives the processor's state as it is now, empty when there is none. What the
        settings hold already counts as written. The timer starts at once. */
    StateAutosave (juce::PropertiesFile& settings, std::function<juce::MemoryBlock()> readState);
    ~StateAutosave() override;

    /** Writes the state if it differs from the last one written; returns whether it wrote. */
    bool saveIfChanged();

private:
    void timerCallback() override;

    juce::PropertiesFile& settings;
    std::function<juce::MemoryBlock()> readState;
    juce::MemoryBlock lastWritten;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateAutosave)
};

} // namespace halvo
