/*
 * Starts the standalone application and sees it through to quitting. A "--help" argument prints
 * where the settings and presets lie, then quits at once. Otherwise the settings file is screened
 * before the framework parses it, and the window is built over either the stored settings or a set
 * kept only for this session. The autosave runs only when settings can be stored. Termination
 * signals end up in systemRequestedQuit, which saves the sound, closes open dialogs and retries
 * until none remain, then quits.
 */
#include "standalone/HalvoStandaloneApplication.h"

#include "presets/PresetFolders.h"
#include "standalone/SettingsFileGuard.h"

#include <iostream>

namespace halvo
{

namespace
{
    constexpr const char* helpOption = "--help";
    constexpr int quitRetryDelayMs = 100;
    constexpr const char* refusedSettingsTitle = "Settings not read";
} // namespace

const juce::String HalvoStandaloneApplication::getApplicationName()
{
    return juce::CharPointer_UTF8 (JucePlugin_Name);
}

const juce::String HalvoStandaloneApplication::getApplicationVersion()
{
    return HALVO_VERSION;
}

juce::PropertiesFile::Options HalvoStandaloneApplication::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = juce::CharPointer_UTF8 (JucePlugin_Name);
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    options.folderName = "~/.config";
    return options;
}

juce::String HalvoStandaloneApplication::helpText()
{
    return juce::String (juce::CharPointer_UTF8 (JucePlugin_Name)) + " " + HALVO_VERSION
         + ": a polyphonic wavetable synthesizer by HALVO Audio.\n\n"
           "Usage: halvo-synthesizer [--help]\n\n"
           "Settings:        " + settingsOptions().getDefaultFile().getFullPathName() + "\n"
           "Factory presets: " + findFactoryPresetFolder().getFullPathName() + "\n"
           "User presets:    " + userPresetFolder().getFullPathName() + "\n";
}

void HalvoStandaloneApplication::initialise (const juce::String& commandLine)
{
    // The command line is split on whitespace, so "--help" is found only as a token of its own. It
    // is checked before anything else, so no settings file or window is touched.
    if (juce::StringArray::fromTokens (commandLine, true).contains (helpOption))
    {
        std::cout << helpText() << std::flush;
        quit();
        return;
    }

    // Looked at before the framework's reader parses it, which a declared entity would crash.
    const auto options = settingsOptions();
    // The screen has to come before getUserSettings(), which is the first call here that makes the
    // framework open and parse the file.
    const auto guard = SettingsFileGuard::screen (options.getDefaultFile());
    appProperties.setStorageParameters (options);

    juce::PropertySet* settings = nullptr;
    if (guard.settingsFileUnusable)
    {
        // The refused file could not be moved, so the window gets an in-memory set and the
        // framework never reads or writes that file.
        unstoredSettings = std::make_unique<juce::PropertySet>();
        settings = unstoredSettings.get();
    }
    else
    {
        settings = appProperties.getUserSettings();
    }

    window = std::make_unique<HalvoStandaloneWindow> (getApplicationName(), settings);
    window->setVisible (true);

    // Constructing the autosave calls getUserSettings(), which would parse the refused file, so
    // there is no autosave when the file is unusable.
    if (! guard.settingsFileUnusable)
        autosave = std::make_unique<StateAutosave> (*appProperties.getUserSettings(), [this] { return currentState(); });

    terminationSignals = std::make_unique<TerminationSignals> ([this] { systemRequestedQuit(); });

    if (guard.refused)
    {
        // The message also goes to stderr for terminal launches. The alert is asynchronous, so
        // initialise returns without waiting for it.
        std::cerr << guard.message << std::endl;
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, refusedSettingsTitle, guard.message);
    }
}

void HalvoStandaloneApplication::shutdown()
{
    // The signals are removed first, so no quit request arrives in the middle of teardown. The
    // autosave's reader goes through the window, so the autosave stops before the window goes.
    // saveIfNeeded comes last, to flush whatever the settings hold by then.
    terminationSignals.reset();
    autosave.reset();
    window.reset();
    appProperties.saveIfNeeded();
}

void HalvoStandaloneApplication::systemRequestedQuit()
{
    // The sound is saved on every pass, including each retry.
    if (window != nullptr)
        window->pluginHolder->savePluginState();

    // A dialog still open (the audio settings, a file chooser) closes first.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // cancelAllModalComponents() is true when something was cancelled. The retry fetches the
        // application afresh, so the lambda captures nothing, and it repeats every 100 ms until no
        // modal component is left.
        juce::Timer::callAfterDelay (quitRetryDelayMs, []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });
        return;
    }

    quit();
}

juce::MemoryBlock HalvoStandaloneApplication::currentState() const
{
    // The block stays empty without a window or processor, and the autosave treats an empty state
    // as nothing to write.
    juce::MemoryBlock state;
    if (window != nullptr)
        if (auto* processor = window->getAudioProcessor())
            processor->getStateInformation (state);
    return state;
}

} // namespace halvo
