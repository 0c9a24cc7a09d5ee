// Feeds arbitrary bytes to the preset reader as a file: reading, cataloguing and loading it
// must never crash or hang, and a file the reader refuses must not be listed or loaded.

#include "FuzzSupport.h"

#include "presets/PresetManager.h"

namespace
{
    struct PresetFuzzHost
    {
        halvo::fuzz::FuzzHost host;
        juce::TemporaryFile folderName;
        juce::File folder;
        juce::File presetFile;

        PresetFuzzHost()
            : folder (folderName.getFile()),
              presetFile (folder.getChildFile ("fuzzed.halvo"))
        {
            folder.createDirectory();
        }

        ~PresetFuzzHost() { folder.deleteRecursively(); }
    };

    PresetFuzzHost& fuzzHost()
    {
        static PresetFuzzHost instance;
        return instance;
    }

    void writeSeeds (const juce::File& seeds)
    {
        // The shipped presets are the best start: real files with real states inside.
        const juce::File shipped (HALVO_FUZZ_PRESETS_DIR);
        for (const auto& file : shipped.findChildFiles (juce::File::findFiles, false, "*.halvo"))
            file.copyFileTo (seeds.getChildFile (file.getFileName()));

        // States no processor writes, inside presets: a declared entity naming itself, and a
        // drawing of far more points than an LFO keeps.
        auto& processor = fuzzHost().host.processor;
        const auto writePreset = [&] (const char* name, const juce::MemoryBlock& state)
        {
            seeds.getChildFile (juce::String (name) + halvo::presetfile::extension)
                .replaceWithText (halvo::writePresetText (name, {}, {}, false, halvo::encodePresetState (state)));
        };
        writePreset ("Document Type", halvo::fuzz::stateWithSelfReferringEntity());
        writePreset ("Huge Drawing", halvo::fuzz::stateWithHugeDrawing (processor, 10000));
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const auto seeds = halvo::fuzz::seedFolder(); seeds != juce::File())
        writeSeeds (seeds);
    fuzzHost();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& h = fuzzHost();
    if (! h.presetFile.replaceWithData (data, size))
        halvo::fuzz::fail ("could not write the input file");

    const auto loaded = halvo::PresetManager::readFile (h.presetFile);
    if (loaded.ok && (loaded.name.isEmpty() || loaded.state.isEmpty()))
        halvo::fuzz::fail ("a preset without name or state was accepted");

    // A fresh catalogue each time: one that remembers the file would take a rewrite of the
    // same size within the same millisecond for the file it has already read.
    halvo::PresetManager manager (h.host.processor, h.folder, juce::File());
    manager.rescan();
    const bool wouldLoad = loaded.ok && halvo::isLoadablePresetState (loaded.state);
    if (manager.getPresets().size() != (wouldLoad ? 1u : 0u))
        halvo::fuzz::fail ("the catalogue disagrees with the reader");

    const auto before = h.host.saveState();
    const bool restored = manager.load (h.presetFile);
    if (! loaded.ok && (restored || h.host.saveState() != before))
        halvo::fuzz::fail ("a refused file was loaded");

    h.host.checkSoundIsUsable();
    return 0;
}
