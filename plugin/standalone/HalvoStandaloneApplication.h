#pragma once

#include "standalone/HalvoStandaloneWindow.h"
#include "standalone/StateAutosave.h"
#include "standalone/TerminationSignals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace halvo
{

/** The standalone application: the framework's standalone window around the processor and its
    editor, with what the framework's own application lacks.

    - Its settings file (~/.config/HALVO SYNTHESIZER.settings) is looked at before it is read:
      one that declares an XML document type is moved aside and the user told (SettingsFileGuard).
    - The sound is written to the settings whenever it changed (StateAutosave) and on SIGTERM or
      SIGHUP (TerminationSignals), not only on a clean quit.
    - "--help" prints where it keeps its settings and finds its presets, and quits. */
class HalvoStandaloneApplication final : public juce::JUCEApplication
{
public:
    HalvoStandaloneApplication() = default;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    /** The window's close button, the desktop's quit and a termination signal: the sound is
        saved, then the application quits. */
    void systemRequestedQuit() override;

    /** Where the settings file lies, as the framework's standalone application kept it. */
    static juce::PropertiesFile::Options settingsOptions();
    /** What "--help" prints. */
    static juce::String helpText();

private:
    juce::MemoryBlock currentState() const;

    juce::ApplicationProperties appProperties;
    // Settings for this session only, when the settings file had to stay where it was.
    std::unique_ptr<juce::PropertySet> unstoredSettings;
    std::unique_ptr<HalvoStandaloneWindow> window;
    std::unique_ptr<StateAutosave> autosave;
    std::unique_ptr<TerminationSignals> terminationSignals;
};

} // namespace halvo
