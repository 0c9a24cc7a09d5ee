// The standalone application's entry point. The framework's plug-in client supplies main() and
// asks here for the application object (JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP); all it does
// lives in plugin/standalone/, where the tests reach it.

#include "standalone/HalvoStandaloneApplication.h"

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new halvo::HalvoStandaloneApplication();
}
