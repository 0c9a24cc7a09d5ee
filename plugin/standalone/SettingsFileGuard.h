#pragma once

#include <juce_core/juce_core.h>

namespace halvo
{

/** Looks at the standalone's settings file before the framework's reader parses it.

    The framework expands the entities an XML document type declares, recursively and without
    a limit, so a settings file with one entity that names itself overflows the stack at every
    start, until somebody deletes the file. This project never writes a declaration, so a
    settings file holding one is not ours to read: it is moved aside under another name (kept,
    never deleted) and the standalone starts with fresh settings, saying where the old file went. */
class SettingsFileGuard
{
public:
    struct Outcome
    {
        /** The file declared a document type or an entity and was not read. */
        bool refused = false;
        /** Where the refused file now lies; the settings file itself when it could not move. */
        juce::File keptAs;
        /** The file stayed where it was, so the settings cannot be stored there this session. */
        bool settingsFileUnusable = false;
        /** What to tell the user; empty when nothing was refused. */
        juce::String message;
    };

    /** Checks the file and, when it declares a document type or an entity, moves it aside
        beside itself ("<name>.refused", numbered when that exists). A missing or unreadable
        file is left to the framework, which starts with empty settings. */
    static Outcome screen (const juce::File& settingsFile);

    /** The name the refused file is kept under when nothing is in the way. */
    static juce::File refusedFileFor (const juce::File& settingsFile);
};

} // namespace halvo
