#include "presets/PresetCatalogue.h"

namespace halvo
{

//==============================================================================
/** The catalogue's own thread: sleeps until a scan is asked for, then runs it. */
class PresetCatalogue::ScanThread final : public juce::Thread
{
public:
    explicit ScanThread (PresetCatalogue& c) : juce::Thread ("Preset scan"), catalogue (c) {}

    ~ScanThread() override { stopThread (stopTimeoutMilliseconds); }

    void run() override
    {
        while (! threadShouldExit())
        {
            // Marked busy before the request is taken, so that waitUntilIdle never sees a
            // moment with neither.
            catalogue.backgroundScanRunning.store (true);
            if (catalogue.scansWanted.exchange (0) > 0)
                catalogue.scan ([this] { return threadShouldExit(); });
            catalogue.backgroundScanRunning.store (false);

            if (catalogue.scansWanted.load() == 0)
                wait (-1);
        }
    }

private:
    // A scan stops between two files once asked to, so this is only ever a file's read.
    static constexpr int stopTimeoutMilliseconds = 10000;

    PresetCatalogue& catalogue;
};

//==============================================================================
PresetCatalogue::PresetCatalogue (juce::File factory, juce::File user)
    : factoryFolder (std::move (factory)),
      userFolder (std::move (user)),
      listing (std::make_shared<const PresetListing>())
{
}

PresetCatalogue::~PresetCatalogue()
{
    {
        const std::scoped_lock hold (threadLock);
        if (thread != nullptr)
        {
            thread->signalThreadShouldExit();
            thread->notify();
            thread.reset();
        }
    }

    // Nobody is left to hear of a listing the thread published last.
    cancelPendingUpdate();
}

std::shared_ptr<PresetCatalogue> PresetCatalogue::shared (const juce::File& factory, const juce::File& user)
{
    static std::mutex registryLock;
    static std::map<juce::String, std::weak_ptr<PresetCatalogue>> registry;

    const std::scoped_lock hold (registryLock);
    std::erase_if (registry, [] (const auto& entry) { return entry.second.expired(); });

    const auto key = factory.getFullPathName() + "\n" + user.getFullPathName();
    if (auto existing = registry[key].lock())
        return existing;

    auto made = std::make_shared<PresetCatalogue> (factory, user);
    registry[key] = made;
    made->scanInBackground();
    return made;
}

//==============================================================================
PresetCatalogue::Listing PresetCatalogue::getListing() const
{
    const std::scoped_lock hold (listingLock);
    return listing;
}

void PresetCatalogue::scanInBackground()
{
    const std::scoped_lock hold (threadLock);
    scansWanted.fetch_add (1);

    if (thread == nullptr)
    {
        thread = std::make_unique<ScanThread> (*this);
        thread->startThread (juce::Thread::Priority::low);
    }
    thread->notify();
}

void PresetCatalogue::scanNow()
{
    scan ([] { return false; });
}

bool PresetCatalogue::waitUntilIdle (int timeoutMilliseconds) const
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (scansWanted.load() > 0 || backgroundScanRunning.load())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

//==============================================================================
std::optional<PresetInfo> PresetCatalogue::readEntry (const juce::File& file, bool isFactory)
{
    const auto contents = readPresetFile (file);

    // Listed only when it would load: a preset whose state could not be decoded would stop
    // every step through the catalogue at itself.
    if (! contents.ok || ! isLoadablePresetState (contents.state))
        return std::nullopt;

    return PresetInfo { contents.name, contents.author, contents.tags, contents.favourite, file, isFactory };
}

bool PresetCatalogue::isInFactoryFolder (const juce::File& file) const
{
    return factoryFolder.getFullPathName().isNotEmpty() && file.getParentDirectory() == factoryFolder;
}

void PresetCatalogue::readFolder (const juce::File& folder, bool isFactory, SeenFiles& into,
                                  const std::function<bool()>& shouldStop) const
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    const auto pattern = juce::String ("*") + presetfile::extension;
    for (const auto& found : juce::RangedDirectoryIterator (folder, false, pattern, juce::File::findFiles))
    {
        if (shouldStop())
            return;

        const auto file = found.getFile();
        const auto path = file.getFullPathName();
        SeenFile now { found.getModificationTime(), found.getFileSize(), std::nullopt };

        // A file unchanged since it was last read keeps what was read then.
        if (const auto before = seen.find (path);
            before != seen.end() && before->second.modified == now.modified && before->second.size == now.size)
            now.entry = before->second.entry;
        else
            now.entry = readEntry (file, isFactory);

        into[path] = std::move (now);
    }
}

std::vector<PresetInfo> PresetCatalogue::entriesOf (const SeenFiles& files) const
{
    std::vector<PresetInfo> entries;
    entries.reserve (files.size());
    for (const auto& [path, file] : files)
        if (file.entry.has_value())
            entries.push_back (*file.entry);
    return entries;
}

void PresetCatalogue::scan (const std::function<bool()>& shouldStop)
{
    const std::scoped_lock holdScan (scanLock);
    {
        const std::scoped_lock hold (listingLock);
        scanRunning = true;
        changedDuringScan.clear();
    }

    SeenFiles found;
    readFolder (factoryFolder, true, found, shouldStop);
    readFolder (userFolder, false, found, shouldStop);

    if (shouldStop())
    {
        const std::scoped_lock hold (listingLock);
        scanRunning = false;
        return;
    }

    const auto sameAsSeen = [this, &found]
    {
        return found.size() == seen.size()
            && std::equal (found.begin(), found.end(), seen.begin(), [] (const auto& a, const auto& b)
                           { return a.first == b.first && a.second.modified == b.second.modified && a.second.size == b.second.size; });
    };
    bool changed = ! getListing()->complete || ! sameAsSeen();
    seen = std::move (found);

    // Files this process changed while the folders were read may have been read before the
    // change: they are read again before anything is published, so a scan never undoes a
    // save or a star.
    for (;;)
    {
        std::shared_ptr<PresetListing> composed;
        if (changed)
        {
            composed = std::make_shared<PresetListing> (PresetListing::compose (entriesOf (seen)));
            composed->complete = true;
        }

        std::vector<juce::File> late;
        {
            const std::scoped_lock hold (listingLock);
            if (changedDuringScan.empty())
            {
                if (composed != nullptr)
                    listing = composed;
                scanRunning = false;
                break;
            }
            late.swap (changedDuringScan);
        }

        for (const auto& file : late)
        {
            if (file.existsAsFile())
                seen[file.getFullPathName()] = { file.getLastModificationTime(), file.getSize(), readEntry (file, isInFactoryFolder (file)) };
            else
                seen.erase (file.getFullPathName());
        }
    }

    if (changed)
        triggerAsyncUpdate();
}

void PresetCatalogue::fileChanged (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    const auto isInAFolder = [&folder] (const juce::File& f) { return f.getFullPathName().isNotEmpty() && folder == f; };
    if (! isInAFolder (factoryFolder) && ! isInAFolder (userFolder))
        return;

    const auto entry = file.existsAsFile() ? readEntry (file, isInFactoryFolder (file)) : std::nullopt;

    // Made outside the lock (it copies the listing), then published unless another change
    // came first, in which case it is made again on top of that one.
    for (;;)
    {
        const auto base = getListing();
        auto updated = std::make_shared<const PresetListing> (base->withFile (file, entry));

        const std::scoped_lock hold (listingLock);
        if (listing != base)
            continue;

        listing = std::move (updated);
        if (scanRunning)
            changedDuringScan.push_back (file);
        break;
    }

    triggerAsyncUpdate();
}

void PresetCatalogue::handleAsyncUpdate()
{
    sendSynchronousChangeMessage();
}

} // namespace halvo
