// Feeds arbitrary bytes to the processor's state restore. A block that is not one of our
// states must change nothing; any block must leave a usable sound.

#include "FuzzSupport.h"

#include "engine/SavedStateFormat.h"

namespace
{
    halvo::fuzz::FuzzHost& host()
    {
        static halvo::fuzz::FuzzHost instance;
        return instance;
    }

    juce::MemoryBlock& lastAcceptedState()
    {
        static juce::MemoryBlock state = host().saveState();
        return state;
    }

    void writeSeeds (const juce::File& folder)
    {
        auto& processor = host().processor;
        const auto save = [&] (const char* name)
        {
            folder.getChildFile (name).replaceWithData (host().saveState().getData(), host().saveState().getSize());
        };

        save ("default.state");
        processor.setCurrentProgram (5);
        processor.createRouteFromDrop ("LFO3", "filterCutoff");
        processor.createRouteFromDrop ("MAC1", "oscAWtPos");
        processor.setRouteDepth (1, -0.4f);
        processor.setLfoPoints (3, { { 0.0f, -1.0f }, { 0.3f, 0.7f }, { 1.0f, 0.0f } });
        processor.setLfoCustomActive (3, true);
        save ("routes-and-shapes.state");
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const auto folder = halvo::fuzz::seedFolder(); folder != juce::File())
        writeSeeds (folder);
    lastAcceptedState() = host().saveState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fuzzHost = host();
    const auto accepted = [&]
    {
        const auto xml = halvo::SavedStateFormat::unwrap (data, (int) size);
        return xml != nullptr && xml->getTagName().equalsIgnoreCase ("HALVO_SYNTH_STATE");
    }();

    fuzzHost.processor.setStateInformation (data, (int) size);

    if (! accepted && fuzzHost.saveState() != lastAcceptedState())
        halvo::fuzz::fail ("a rejected block changed the sound");

    fuzzHost.checkSoundIsUsable();

    if (accepted)
        lastAcceptedState() = fuzzHost.saveState();
    return 0;
}
