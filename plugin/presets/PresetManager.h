#pragma once

#include "presets/PresetFile.h"
#include "presets/PresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace halvo
{

/** The preset catalogue: the presets found directly inside a factory folder and a user
    folder, sorted by name, plus saving the processor's state as a preset, loading one, and
    rewriting one with a new favourite flag.

    A user preset hides every factory preset of exactly the same name. Saves always go to the
    user folder, which is created on the first save. Nothing watches the folders: the
    catalogue changes only by rescan(), which save() and setFavourite() run after a
    successful write. Message thread only; no operation reports anything but its result. */
class PresetManager
{
public:
    using Loaded = PresetFileContents;

    /** The catalogue starts empty; the owner calls rescan(). */
    PresetManager (juce::AudioProcessor& processor, juce::File factoryFolder, juce::File userFolder);

    /** Rebuilds the catalogue from both folders (factory first, then user) and sorts it. */
    void rescan();

    /** Adds the valid presets directly inside one folder (sub-folders are not searched). */
    void scanDir (const juce::File& folder, bool isFactory);

    /** Reads and checks one preset file. */
    static Loaded readFile (const juce::File& file);

    /** Natural order ignoring case ("Bass 2" before "Bass 10"); factory and user mixed. */
    void sortList();

    /** Writes the processor's current state as a preset in the user folder, under the name
        made legal as a file name, replacing a file of that name. `name` is stored as passed;
        an empty author is stored as the default author. Returns the written file, or an
        empty File when the name is blank or the write failed (nothing changes then). */
    juce::File save (const juce::String& name, const juce::StringArray& tags, bool favourite, const juce::String& author);

    /** Hands the preset's state to the processor. False, with the processor untouched, when
        the file is not a preset or its state is not valid Base64. */
    bool load (const juce::File& file);

    /** Rewrites the preset with the new flag, keeping its stored state text. The rewrite goes
        to the user folder, so flagging a factory preset creates a user copy that from then
        on replaces it; the factory file is never touched. Does nothing for an invalid file. */
    void setFavourite (const PresetInfo& info, bool favourite);

    /** The user-folder file a save under this name writes (names that differ only in
        characters a file name cannot hold share one file). */
    juce::File userFileFor (const juce::String& name) const;

    const std::vector<PresetInfo>& getPresets() const noexcept { return presets; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

private:
    /** Saving without the state capture: shared by save() and setFavourite(). */
    juce::File writePreset (const juce::String& name, const juce::StringArray& tags, bool favourite,
                            const juce::String& author, const juce::String& stateBase64);

    juce::AudioProcessor& processor;
    juce::File factoryFolder;
    juce::File userFolder;
    std::vector<PresetInfo> presets;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace halvo
