#include "presets/PresetManager.h"

namespace halvo
{

PresetManager::PresetManager (juce::AudioProcessor& processorToUse, juce::File factory, juce::File user,
                              CurrentPresetRecord* recordToKeep)
    : PresetManager (processorToUse, std::make_shared<PresetCatalogue> (std::move (factory), std::move (user)), recordToKeep)
{
}

PresetManager::PresetManager (juce::AudioProcessor& processorToUse, std::shared_ptr<PresetCatalogue> catalogueToUse,
                              CurrentPresetRecord* recordToKeep)
    : processor (processorToUse),
      catalogue (std::move (catalogueToUse)),
      record (recordToKeep)
{
    // Listening first: a listing published in between is then either taken here or announced.
    catalogue->addChangeListener (this);
    listing = catalogue->getListing();
}

PresetManager::~PresetManager()
{
    catalogue->removeChangeListener (this);
}

//==============================================================================
void PresetManager::rescan()
{
    catalogue->scanNow();
    followCatalogue();
}

void PresetManager::scanInBackground()
{
    catalogue->scanInBackground();
}

void PresetManager::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (followCatalogue() && onListChanged)
        onListChanged();
}

bool PresetManager::followCatalogue()
{
    auto newest = catalogue->getListing();
    if (newest == listing)
        return false;

    listing = std::move (newest);
    return true;
}

PresetManager::Loaded PresetManager::readFile (const juce::File& file)
{
    return readPresetFile (file);
}

juce::String PresetManager::userAuthor()
{
    const auto login = juce::SystemStats::getLogonName().trim();
    return login.isNotEmpty() ? login : juce::String ("User");
}

//==============================================================================
juce::File PresetManager::userFileFor (const juce::String& name) const
{
    const auto& folder = getUserFolder();
    const auto extension = juce::String (presetfile::extension);

    // Cut in bytes, leaving room for the temporary name a save writes first: a name of 80
    // CJK characters is 240 bytes, which no Linux file system takes with an extension added.
    const auto stem = presetFileStem (name, maxFileNameBytes (folder) - presetfile::temporaryNameExtraBytes);
    return stem.isEmpty() ? juce::File() : folder.getChildFile (stem + extension);
}

juce::String PresetManager::prepareUserFolder() const
{
    const auto& folder = getUserFolder();
    if (folder.getFullPathName().isEmpty())
        return "there is no folder for user presets";

    if (folder.existsAsFile())
        return folder.getFullPathName() + " is a file, not a folder";

    if (! folder.isDirectory())
        if (const auto created = folder.createDirectory(); created.failed())
            return "the folder " + folder.getFullPathName() + " could not be made (" + created.getErrorMessage() + ")";

    return {};
}

PresetManager::Written PresetManager::writePresetFile (const juce::File& target, const juce::String& name,
                                                       const juce::StringArray& tags, bool favourite,
                                                       const juce::String& author, const juce::String& stateBase64)
{
    if (const auto written = writeTextFileReplacing (target, writePresetText (name, author, tags, favourite, stateBase64));
        written.failed())
        return { {}, written.getErrorMessage() };

    catalogue->fileChanged (target);
    followCatalogue();
    return { target, {} };
}

PresetManager::Written PresetManager::save (const juce::String& name, const juce::StringArray& tags, bool favourite,
                                            const juce::String& author)
{
    if (name.trim().isEmpty())
        return { {}, "a preset needs a name" };

    if (const auto problem = prepareUserFolder(); problem.isNotEmpty())
        return { {}, problem };

    const auto target = userFileFor (name);
    if (target == juce::File())
        return { {}, "the name has no character a file name can hold" };

    const auto storedAuthor = author.trim().isNotEmpty() ? author : userAuthor();

    // The record names the new preset before the state is taken, so that the state inside the
    // file names the preset it belongs to (without a path of this machine, which means nothing
    // to whoever the file is given to); a failed write puts the old record back.
    const auto previous = record != nullptr ? record->get() : CurrentPreset();
    if (record != nullptr)
        record->set ({ name, storedAuthor, {} });

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    auto written = writePresetFile (target, name, tags, favourite, storedAuthor, encodePresetState (state));
    if (record != nullptr)
        record->set (written ? CurrentPreset { name, storedAuthor, target } : previous);
    return written;
}

bool PresetManager::load (const juce::File& file)
{
    const auto loaded = readFile (file);

    juce::MemoryBlock state;
    if (! loaded.ok || ! decodePresetState (loaded.state, state))
    {
        // Whatever the catalogue believed of this file, it is not a preset that loads now.
        catalogue->fileChanged (file);
        followCatalogue();
        return false;
    }

    // The file size limit keeps the decoded state far below the int range. A processor that
    // refuses the state (not one of its own, or hostile) changes nothing and says so only
    // through its record, which it restores for every state it takes.
    const auto restoresBefore = record != nullptr ? record->getRestoreCount() : 0;
    processor.setStateInformation (state.getData(), (int) state.getSize());

    if (record == nullptr)
        return true;

    if (record->getRestoreCount() == restoresBefore)
        return false;

    record->set ({ loaded.name, loaded.author, file });
    return true;
}

PresetManager::Written PresetManager::setFavourite (const PresetInfo& info, bool favourite)
{
    const auto loaded = readFile (info.file);
    if (! loaded.ok)
        return { {}, info.file.getFileName() + " can no longer be read" };

    // The clicked file itself, unless it is a factory file: then a user copy, never written
    // over another user preset that happens to have the copy's usual file name.
    auto target = info.file;
    if (info.isFactory)
    {
        if (const auto problem = prepareUserFolder(); problem.isNotEmpty())
            return { {}, problem };

        target = userFileFor (loaded.name);
        if (target == juce::File())
            return { {}, "the name has no character a file name can hold" };
        if (target.exists())
            target = target.getNonexistentSibling (true);
    }

    return writePresetFile (target, loaded.name, loaded.tags, favourite, loaded.author, loaded.state);
}

} // namespace halvo
