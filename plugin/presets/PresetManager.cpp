#include "presets/PresetManager.h"

#include <algorithm>

namespace halvo
{

PresetManager::PresetManager (juce::AudioProcessor& processorToUse, juce::File factory, juce::File user)
    : processor (processorToUse),
      factoryFolder (std::move (factory)),
      userFolder (std::move (user))
{
}

void PresetManager::rescan()
{
    presets.clear();
    scanDir (factoryFolder, true);
    scanDir (userFolder, false);
    sortList();
}

void PresetManager::scanDir (const juce::File& folder, bool isFactory)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    const auto files = folder.findChildFiles (juce::File::findFiles, false,
                                              juce::String ("*") + presetfile::extension,
                                              juce::File::FollowSymlinks::yes);

    for (const auto& file : files)
    {
        const auto loaded = readFile (file);
        if (! loaded.ok)
            continue;

        // Names are matched exactly: a user preset that differs only in case hides nothing.
        const auto isFactoryOfSameName = [&loaded] (const PresetInfo& entry) { return entry.isFactory && entry.name == loaded.name; };
        const auto isUserOfSameName = [&loaded] (const PresetInfo& entry) { return ! entry.isFactory && entry.name == loaded.name; };

        if (isFactory)
        {
            if (std::any_of (presets.begin(), presets.end(), isUserOfSameName))
                continue;
        }
        else
        {
            std::erase_if (presets, isFactoryOfSameName);
        }

        presets.push_back ({ loaded.name, loaded.author, loaded.tags, loaded.favourite, file, isFactory });
    }
}

PresetManager::Loaded PresetManager::readFile (const juce::File& file)
{
    return readPresetFile (file);
}

void PresetManager::sortList()
{
    // Stable, and never std::sort: names come from files, and the natural comparison is not
    // guaranteed to be a strict weak order for every string, which std::sort's unguarded
    // loops rely on to stay inside the range.
    std::stable_sort (presets.begin(), presets.end(), [] (const PresetInfo& a, const PresetInfo& b)
    {
        return a.name.compareNatural (b.name, false) < 0;
    });
}

juce::File PresetManager::save (const juce::String& name, const juce::StringArray& tags, bool favourite,
                                const juce::String& author)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    return writePreset (name, tags, favourite, author, encodePresetState (state));
}

bool PresetManager::load (const juce::File& file)
{
    const auto loaded = readFile (file);
    if (! loaded.ok)
        return false;

    juce::MemoryBlock state;
    if (! decodePresetState (loaded.state, state))
        return false;

    // The file size limit keeps the decoded state far below the int range.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    return true;
}

void PresetManager::setFavourite (const PresetInfo& info, bool favourite)
{
    const auto loaded = readFile (info.file);
    if (! loaded.ok)
        return;

    writePreset (loaded.name, loaded.tags, favourite, loaded.author, loaded.state);
}

juce::File PresetManager::userFileFor (const juce::String& name) const
{
    return userFolder.getChildFile (juce::File::createLegalFileName (name) + presetfile::extension);
}

juce::File PresetManager::writePreset (const juce::String& name, const juce::StringArray& tags, bool favourite,
                                       const juce::String& author, const juce::String& stateBase64)
{
    if (name.trim().isEmpty() || userFolder.getFullPathName().isEmpty())
        return {};

    // A failure to create the folder shows up as the failed write below.
    if (! userFolder.isDirectory())
        userFolder.createDirectory();

    const auto target = userFileFor (name);

    if (! writeTextFileReplacing (target, writePresetText (name, author, tags, favourite, stateBase64)))
        return {};

    rescan();
    return target;
}

} // namespace halvo
