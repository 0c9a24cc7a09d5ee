/*
 * Reads the whole settings file and, when its bytes declare an XML document type, renames it
 * beside itself and reports where it went. A file that cannot be moved stays put and is flagged
 * unusable, so the caller keeps this session's settings in memory.
 */
#include "standalone/SettingsFileGuard.h"

#include "util/XmlDeclarations.h"

namespace halvo
{

juce::File SettingsFileGuard::refusedFileFor (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".refused");
}

SettingsFileGuard::Outcome SettingsFileGuard::screen (const juce::File& settingsFile)
{
    Outcome outcome;

    juce::MemoryBlock contents;
    // A missing or unreadable file returns the default Outcome: not refused, with no message.
    if (! settingsFile.existsAsFile() || ! settingsFile.loadFileAsData (contents))
        return outcome;

    if (! declaresDocumentType (static_cast<const char*> (contents.getData()), contents.getSize()))
        return outcome;

    outcome.refused = true;
    auto keptAs = refusedFileFor (settingsFile);
    // getNonexistentSibling numbers the name, so an earlier refused file is never overwritten.
    if (keptAs.exists())
        keptAs = keptAs.getNonexistentSibling (false);

    const auto why = "The settings file " + settingsFile.getFullPathName()
                   + " declares an XML document type, which HALVO SYNTHESIZER never writes, so it was not read.";

    if (settingsFile.moveFileTo (keptAs))
    {
        outcome.keptAs = keptAs;
        outcome.message = why + " It is kept as " + keptAs.getFullPathName()
                        + "; the standalone starts with fresh settings.";
        return outcome;
    }

    outcome.keptAs = settingsFile;
    outcome.settingsFileUnusable = true;
    outcome.message = why + " It could not be moved aside, so it stays as it is, and this session's settings"
                            " (devices, window, the sound) are not saved.";
    return outcome;
}

} // namespace halvo
