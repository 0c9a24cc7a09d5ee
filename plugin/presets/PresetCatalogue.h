#pragma once

#include "presets/PresetFile.h"
#include "presets/PresetListing.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace halvo
{

/** The preset files of a factory folder and a user folder, read off the message thread and
    kept up to date a file at a time.

    A scan lists the preset files directly inside both folders and reads only the ones it has
    not seen at their present modification time and size; what it found becomes a new
    listing, published as a whole (readers hold an unchanging PresetListing for as long as they
    like). scanInBackground() runs a scan on the catalogue's own thread and returns at once;
    scanNow() runs one on the calling thread. After this process writes or removes a file,
    fileChanged() reads that one file on the calling thread and publishes the listing with it,
    without waiting for a running scan; the scan then takes the file into account before it
    publishes. Listeners hear of every new listing on the message thread.

    Every editor of the process shares one catalogue per pair of folders (shared()), so a
    collection of thousands is read once, not once per editor or per opening of the browser. */
class PresetCatalogue final : public juce::ChangeBroadcaster,
                              private juce::AsyncUpdater
{
public:
    using Listing = std::shared_ptr<const PresetListing>;

    /** Reads nothing yet: the listing is empty and incomplete until the first scan ends. */
    PresetCatalogue (juce::File factoryFolder, juce::File userFolder);
    ~PresetCatalogue() override;

    /** The catalogue of these two folders that every caller in the process shares, made (and
        its first scan started in the background) when nobody holds one. */
    static std::shared_ptr<PresetCatalogue> shared (const juce::File& factoryFolder, const juce::File& userFolder);

    /** The newest listing. Any thread; never waits for a scan. */
    Listing getListing() const;

    /** Asks the catalogue's thread to scan; returns at once. Scans asked for while one runs
        make one more scan after it. */
    void scanInBackground();

    /** Scans on the calling thread (tools, tests, benchmarks), after any scan that is running. */
    void scanNow();

    /** Waits (without the message loop) until no scan is running or asked for. For tests and
        benchmarks; false when the time ran out. */
    bool waitUntilIdle (int timeoutMilliseconds) const;

    /** A file directly inside one of the folders was written or removed by this process: the
        file is read again on the calling thread and the listing published with it at once.
        Files elsewhere are none of the catalogue's business and change nothing. */
    void fileChanged (const juce::File& file);

    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    /** The catalogue's entry for a file, when it is a preset that would load. */
    static std::optional<PresetInfo> readEntry (const juce::File& file, bool isFactory);

private:
    struct SeenFile
    {
        juce::Time modified;
        juce::int64 size = 0;
        std::optional<PresetInfo> entry;
    };
    using SeenFiles = std::map<juce::String, SeenFile>;   // by full path

    class ScanThread;

    /** On the message thread: tells the listeners. (The scan's thread only triggers this: the
        broadcaster's own asynchronous send reads its listener list on the calling thread.) */
    void handleAsyncUpdate() override;

    void scan (const std::function<bool()>& shouldStop);
    void readFolder (const juce::File& folder, bool isFactory, SeenFiles& into, const std::function<bool()>& shouldStop) const;
    std::vector<PresetInfo> entriesOf (const SeenFiles& files) const;
    bool isInFactoryFolder (const juce::File& file) const;

    const juce::File factoryFolder;
    const juce::File userFolder;

    // One scan at a time; `seen` belongs to whoever holds scanLock.
    std::mutex scanLock;
    SeenFiles seen;

    // Held only to read or swap the listing and the list of files changed during a scan.
    mutable std::mutex listingLock;
    Listing listing;
    bool scanRunning = false;
    std::vector<juce::File> changedDuringScan;

    std::atomic<int> scansWanted { 0 };
    std::atomic<bool> backgroundScanRunning { false };
    std::unique_ptr<ScanThread> thread;
    std::mutex threadLock;

    JUCE_DECLARE_NON_COPYABLE (PresetCatalogue)
};

} // namespace halvo
