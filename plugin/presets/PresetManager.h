#pragma once

#include "presets/CurrentPresetRecord.h"
#include "presets/PresetCatalogue.h"
#include "presets/PresetFile.h"
#include "presets/PresetInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace halvo
{

/** One processor's presets: the catalogue it lists them from, saving the processor's state as
    a preset, loading one, and rewriting one with a new favourite flag. When given the
    processor's current-preset record, it keeps it naming the sound: a load names the loaded
    preset, a save the saved one.

    The catalogue is either shared (an editor's, scanned in the background) or the manager's own
    (tools and tests), which is read only by rescan(). What getPresets() returns changes only on
    the message thread: at rescan(), after this manager's own writes, and when the catalogue
    announces a new listing (then onListChanged runs). Saves always go to the user folder,
    which is created on the first save. Message thread only. */
class PresetManager final : private juce::ChangeListener
{
public:
    using Loaded = PresetFileContents;

    /** What a save or a star did: the file written, or why nothing was. */
    struct Written
    {
        juce::File file;
        juce::String error;   // a reason in words for the user; empty when the file was written

        explicit operator bool() const noexcept { return error.isEmpty(); }
    };

    /** A catalogue of its own over these folders, empty until rescan(). */
    PresetManager (juce::AudioProcessor& processor, juce::File factoryFolder, juce::File userFolder,
                   CurrentPresetRecord* record = nullptr);

    /** Lists what the shared catalogue has found so far, and follows it. */
    PresetManager (juce::AudioProcessor& processor, std::shared_ptr<PresetCatalogue> catalogue,
                   CurrentPresetRecord* record);

    ~PresetManager() override;

    /** Reads both folders again on the calling thread (files unchanged since they were last
        read are not read again) and lists what is there. */
    void rescan();

    /** Asks the catalogue to look at the folders again off the message thread; a listing that
        changed arrives later through onListChanged. */
    void scanInBackground();

    /** True once the listing holds both folders (the first scan has ended). */
    bool hasScanned() const noexcept { return listing->complete; }

    /** Runs on the message thread after getPresets() changed because the catalogue did. */
    std::function<void()> onListChanged;

    /** Reads and checks one preset file. */
    static Loaded readFile (const juce::File& file);

    /** The author a user's preset carries when none is given: the login name. */
    static juce::String userAuthor();

    /** Writes the processor's current state as a preset in the user folder, under the name
        made legal as a file name and cut to fit the file system, replacing a file of that
        name. `name` is stored as passed; an empty author is stored as userAuthor(). On
        success the record (if any) names the new preset; on failure nothing changes and the
        result says why. */
    Written save (const juce::String& name, const juce::StringArray& tags, bool favourite, const juce::String& author);

    /** Hands the preset's state to the processor and, when that worked, names it in the
        record. False, with the processor untouched, when the file is not a preset or its
        state is not valid Base64 (the catalogue then forgets the file), and, with a record,
        when the processor refused the state it holds (the record's restore count stands
        still). */
    bool load (const juce::File& file);

    /** Rewrites the clicked preset's file with the new flag, keeping everything else. A
        factory preset's file is never touched: the flag goes to a user copy (under a fresh
        file name if its usual one is taken), which from then on replaces it. */
    Written setFavourite (const PresetInfo& info, bool favourite);

    /** The user-folder file a save under this name writes (names that differ only in
        characters a file name cannot hold share one file). An empty File when no file name
        can be made of the name. */
    juce::File userFileFor (const juce::String& name) const;

    const std::vector<PresetInfo>& getPresets() const noexcept { return listing->presets; }
    /** The listing getPresets() reads, held for as long as the caller likes. */
    PresetCatalogue::Listing getListing() const noexcept { return listing; }
    const juce::File& getFactoryFolder() const noexcept { return catalogue->getFactoryFolder(); }
    const juce::File& getUserFolder() const noexcept { return catalogue->getUserFolder(); }
    PresetCatalogue& getCatalogue() noexcept { return *catalogue; }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Takes the catalogue's newest listing; true when it is another one. */
    bool followCatalogue();
    /** Writes a preset file and tells the catalogue. */
    Written writePresetFile (const juce::File& target, const juce::String& name, const juce::StringArray& tags,
                             bool favourite, const juce::String& author, const juce::String& stateBase64);
    juce::String prepareUserFolder() const;

    juce::AudioProcessor& processor;
    std::shared_ptr<PresetCatalogue> catalogue;
    CurrentPresetRecord* record;
    PresetCatalogue::Listing listing;

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace halvo
