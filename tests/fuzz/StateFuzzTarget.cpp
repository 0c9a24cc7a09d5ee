// Feeds arbitrary bytes to the processor's state restore. A block that is not one of our
// states must change nothing; any block must leave a usable sound.

#include "FuzzSupport.h"

#include "engine/SavedStateFormat.h"

namespace
{
    // One host for the whole run: every input is restored into the same processor, so each one
    // starts from whatever the inputs before it left behind.
    halvo::fuzz::FuzzHost& host()
    {
        static halvo::fuzz::FuzzHost instance;
        return instance;
    }

    // The state after the most recent accepted block, against which a rejected block is checked.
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
        // A second seed from a non-default state: a chosen program, two routes with one depth
        // changed, and a drawn LFO shape turned on.
        processor.setCurrentProgram (5);
        processor.createRouteFromDrop ("LFO3", "filterCutoff");
        processor.createRouteFromDrop ("MAC1", "oscAWtPos");
        processor.setRouteDepth (1, -0.4f);
        processor.setLfoPoints (3, { { 0.0f, -1.0f }, { 0.3f, 0.7f }, { 1.0f, 0.0f } });
        processor.setLfoCustomActive (3, true);
        save ("routes-and-shapes.state");

        // A captured sound: a short one, so that the fuzzer can still reach its every byte.
        std::vector<float> cycle (2048), sound (4800);
        // One sine period over 2048 samples, then 4800 samples of a 220 Hz sine at 48 kHz: 0.1 s,
        // or 22 periods.
        for (size_t i = 0; i < cycle.size(); ++i)
            cycle[i] = (float) std::sin (6.283185307179586 * (double) i / 2048.0);
        for (size_t i = 0; i < sound.size(); ++i)
            sound[i] = 0.8f * (float) std::sin (6.283185307179586 * 220.0 * (double) i / 48000.0);
        processor.getCaptureEngine().publishAnalysis (cycle.data(), sound, 48000.0, 220.0f, 0.9f);
        save ("captured-sound.state");
        // Cleared so that the capture stays out of the state the fuzzer starts from.
        processor.getCaptureEngine().clear();

        const auto writeBlock = [&] (const char* name, const juce::MemoryBlock& block)
        {
            folder.getChildFile (name).replaceWithData (block.getData(), block.getSize());
        };
        writeBlock ("document-type.state", halvo::fuzz::stateWithSelfReferringEntity());
        writeBlock ("huge-drawing.state", halvo::fuzz::stateWithHugeDrawing (processor, 10000));
    }
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (const auto folder = halvo::fuzz::seedFolder(); folder != juce::File())
        writeSeeds (folder);
    // Taken again after the seeds, because writing them changed the processor's state.
    lastAcceptedState() = host().saveState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fuzzHost = host();
    // Worked out from the same bytes before the restore, so the verdict does not depend on the
    // state the restore leaves.
    const auto accepted = [&]
    {
        const auto xml = halvo::SavedStateFormat::unwrap (data, (int) size);
        return xml != nullptr && xml->getTagName().equalsIgnoreCase ("HALVO_SYNTH_STATE");
    }();

    fuzzHost.processor.setStateInformation (data, (int) size);

    if (! accepted && fuzzHost.saveState() != lastAcceptedState())
        halvo::fuzz::fail ("a rejected block changed the sound");

    fuzzHost.checkSoundIsUsable();

    // Only an accepted block may move the baseline.
    if (accepted)
        lastAcceptedState() = fuzzHost.saveState();
    return 0;
}
