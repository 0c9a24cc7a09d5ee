#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

namespace halvo
{

// A warped cycle can have a mean that is not zero (a pulse squeezed by PWM, a cycle read at
// two speeds by a partial mirror). Held under a chord it came out as a steady offset that
// took the output's headroom on one side; the voices take it out.
TEST (WarpedCycleOffset, HeldNotesOfEveryWarpCarryNoSteadyOffset)
{
    const struct { float mode; float amount; const char* name; } warps[] = {
        { 1, 0.6f, "Bend" }, { 2, 0.4f, "PWM" }, { 3, 0.5f, "Sync" }, { 4, 0.2f, "Mirror" }, { 5, 0.5f, "Fold" },
    };
    for (const auto& warp : warps)
    {
        HalvoSynthAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        test::setParameter (processor, ids::osc[1].level, 0.0f);
        test::setParameter (processor, ids::osc[0].wavetable, 14.0f);   // "Fold Screamer": odd cycles, no mean unwarped
        test::setParameter (processor, ids::osc[0].warpMode, warp.mode);
        test::setParameter (processor, ids::osc[0].warpAmt, warp.amount);

        juce::MidiBuffer chord;
        for (const int note : { 48, 52, 55, 60 })
            chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        const auto sound = test::renderLeftChannel (processor, 200, 512, chord);

        // The second of the two seconds: the mean against the level.
        const int start = (int) sound.size() / 2, n = (int) sound.size() - start;
        double mean = 0.0;
        for (int i = start; i < (int) sound.size(); ++i)
            mean += sound[(size_t) i];
        mean /= n;
        const double level = test::rms (sound.data() + start, n);
        ASSERT_GT (level, 0.01) << warp.name;
        // Unblocked the offset was a third to over half of the level; what is left comes from
        // the chord's notes meeting in the filter's drive.
        EXPECT_LT (std::abs (mean), 0.05 * level) << warp.name;
    }
}

} // namespace halvo
