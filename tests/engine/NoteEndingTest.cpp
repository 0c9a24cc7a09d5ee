#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/RandomPlaying.h"

#include <gtest/gtest.h>

#include <functional>

namespace halvo
{
namespace
{
    using test::RandomPlaying;

    struct PlayedCase
    {
        const char* name;
        std::function<void (RandomPlaying&)> play;
    };

    void PrintTo (const PlayedCase& c, std::ostream* os) { *os << c.name; }

    class NotesEnd : public ::testing::TestWithParam<PlayedCase>
    {
    protected:
        HalvoSynthAudioProcessor processor;
        RandomPlaying player { processor, 1 };
    };

    // Each case lets every key go at its end; a quarter second later nothing may sound.
    TEST_P (NotesEnd, AfterEveryKeyIsLetGo)
    {
        GetParam().play (player);
        for (int block = 0; block < 50; ++block)
            player.render (RandomPlaying::maxBlockSize);
        EXPECT_EQ (player.soundingVoices(), 0);
    }

    INSTANTIATE_TEST_SUITE_P (
        WhateverIsSwitchedBetweenThePresses, NotesEnd,
        ::testing::Values (
            PlayedCase { "ArpeggiatorOffWhileAKeyIsHeldThenOnAfterItsRelease", [] (RandomPlaying& p)
            {
                p.setSwitch (ids::arpOn, true);
                p.press (1, 60);
                p.render (4096);
                p.setSwitch (ids::arpOn, false);
                p.release (1, 60);
                p.setSwitch (ids::arpOn, true);
                p.render (4096);
            } },
            PlayedCase { "LegatoOffInsideAPhrase", [] (RandomPlaying& p)
            {
                p.setSwitch (ids::voiceMono, true);
                p.setSwitch (ids::voiceLegato, true);
                p.press (1, 50);
                p.press (1, 55);
                p.release (1, 50);
                p.setSwitch (ids::voiceLegato, false);
                p.release (1, 55);
            } },
            PlayedCase { "LegatoPhraseEndedByAKeyOfAnotherChannel", [] (RandomPlaying& p)
            {
                p.setSwitch (ids::voiceMono, true);
                p.setSwitch (ids::voiceLegato, true);
                p.press (1, 50);
                p.press (2, 55);
                p.release (1, 50);
                p.release (2, 55);
            } }),
        [] (const auto& info) { return std::string (info.param.name); });

    // The same at random, over many sequences: whatever a player does with keys, pedal and
    // switches, letting go of everything ends every note. The seed is fixed so a failure repeats;
    // make soak plays further sequences with a seed of its own.
    TEST (NotesEndAtRandom, AThousandSequencesLeaveNothingSounding)
    {
        constexpr int sequences = 1000;
        HalvoSynthAudioProcessor processor;
        RandomPlaying player (processor, 20261214);

        int stuck = 0;
        std::string firstStuck;
        for (int i = 0; i < sequences; ++i)
        {
            const auto outcome = player.playSequence (24);
            if (! outcome.silent && stuck++ == 0)
                firstStuck = "sequence " + std::to_string (i) + " left " + std::to_string (outcome.voicesLeft)
                             + " voices sounding after:\n" + outcome.log;
        }

        EXPECT_EQ (stuck, 0) << firstStuck;
    }
} // namespace
} // namespace halvo
