#include "standalone/StateAutosave.h"

namespace halvo
{

StateAutosave::StateAutosave (juce::PropertiesFile& settingsFile, std::function<juce::MemoryBlock()> stateReader)
    : settings (settingsFile),
      readState (std::move (stateReader))
{
    lastWritten.fromBase64Encoding (settings.getValue (stateKey));
    startTimer (intervalMs);
}

StateAutosave::~StateAutosave()
{
    stopTimer();
}

bool StateAutosave::saveIfChanged()
{
    const auto state = readState != nullptr ? readState() : juce::MemoryBlock();
    if (state.isEmpty() || state == lastWritten)
        return false;

    // The properties file writes a temporary file beside itself and renames it over the old one.
    settings.setValue (stateKey, state.toBase64Encoding());
    if (! settings.saveIfNeeded())
        return false;

    lastWritten = state;
    return true;
}

void StateAutosave::timerCallback()
{
    saveIfChanged();
}

} // namespace halvo
