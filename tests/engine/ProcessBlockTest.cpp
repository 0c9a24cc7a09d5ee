/*
 * Covers the processor's block processing end to end: the output cleared to silence, a note's
 * pitch and release, transposition and merging of incoming MIDI, mono switching, note stealing,
 * recording from the capture input, held keys across parameter changes, and all notes off with
 * sustain. The ProcessBlock fixture prepares one processor at 48 kHz in 512-sample blocks, and
 * process() resizes the fixture's buffer and passes it and a MIDI buffer to processBlock. The
 * processor rewrites that MIDI buffer in place, so tests read the transposed notes back from it.
 * HeldKey reuses the same fixture and adds parameter changes from each case between a key's press
 * and its release.
 */
#include "support/ProcessorTestHelpers.h"
#include "support/SignalAnalysis.h"

#include <set>
#include <string>

namespace
{

using namespace halvo;
using test::noteNumbers;
using test::setParameter;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class ProcessBlock : public ::testing::Test
{
protected:
    // Preparing in SetUp means every TEST_F body can call processBlock at once.
    void SetUp() override { processor.prepareToPlay (sampleRate, blockSize); }

    void process (juce::MidiBuffer& midi, int numSamples = blockSize)
    {
        // avoidReallocating is true, so a block of the same length reuses the existing storage;
        // content is not kept, and the processor is expected to clear it.
        buffer.setSize (2, numSamples, false, false, true);
        processor.processBlock (buffer, midi);
    }

    void process()
    {
        juce::MidiBuffer midi;
        process (midi);
    }

    HalvoSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, blockSize };
};

// The buffer is filled with 0.7 to stand for leftover data; it must come back exactly zero, and so
// must the output peak.
TEST_F (ProcessBlock, DefaultsWithoutNotesAreSilent)
{
    // Whatever the device left in the buffer is cleared before anything renders.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.7f);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
    EXPECT_EQ (processor.getOutputPeak(), 0.0f);
}

TEST_F (ProcessBlock, ADefaultNoteSoundsAtItsPitchAndEndsAfterTheRelease)
{
    juce::MidiBuffer midi;
    // Note 69 at full velocity is the 440 Hz reference that the pitch check below measures
    // against.
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 1.0f), 0);
    process (midi);

    std::vector<float> left;
    for (int block = 0; block < 60; ++block)
    {
        process();
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    const double frequency = test::frequencyFromZeroCrossings (left.data(), (int) left.size(), sampleRate);
    EXPECT_NEAR (test::centsBetween (frequency, 440.0), 0.0, 1.0);
    EXPECT_GT (test::rms (left.data(), (int) left.size()), 0.05);
    EXPECT_LE (test::peak (left.data(), (int) left.size()), 1.0f);

    midi.clear();
    midi.addEvent (juce::MidiMessage::noteOff (1, 69), 0);
    process (midi);
    // Right after the note-off the voice is still counted as sounding because its release has not
    // yet finished.
    EXPECT_EQ (processor.countSoundingVoices(), 1) << "the release is still running";

    for (int block = 0; block < 40; ++block) // 0.3 s of release is under 29 blocks
        process();
    EXPECT_EQ (processor.countSoundingVoices(), 0);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}

// Two processors share the same wavetable library and bank objects, and each one's shared state
// points to that library and to its own capture engine, which is never shared.
TEST (ProcessorTables, EveryProcessorReadsTheSameTables)
{
    HalvoSynthAudioProcessor first, second;
    EXPECT_EQ (&first.getWavetableLibrary(), &second.getWavetableLibrary());
    EXPECT_EQ (&first.getWavetableBank(), &second.getWavetableBank());
    EXPECT_EQ (first.getSharedState().wavetableLibrary, &first.getWavetableLibrary());
    EXPECT_EQ (first.getSharedState().captureEngine, &first.getCaptureEngine());
    EXPECT_NE (&first.getCaptureEngine(), &second.getCaptureEngine());
}

TEST_F (ProcessBlock, TransposeMovesHostNotesAndDropsThoseOutOfRange)
{
    // A +12 shift moves note 60 to 72 and would put note 120 at 132, above MIDI's 0 to 127 range,
    // so both that note's on and its off are dropped.
    setParameter (processor, "globalTranspose", 12.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 120, 0.8f), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 33), 20);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 30);
    midi.addEvent (juce::MidiMessage::noteOff (1, 120), 40);
    process (midi);

    // The buffer now holds only note 72, in its note-on and in its note-off.
    EXPECT_EQ (noteNumbers (midi, true), std::vector<int> { 72 });
    EXPECT_EQ (noteNumbers (midi, false), std::vector<int> { 72 });

    // Everything that is not a note passes unchanged, at its position.
    int controllers = 0;
    for (const auto metadata : midi)
        if (const auto m = metadata.getMessage(); m.isController())
        {
            ++controllers;
            EXPECT_EQ (metadata.samplePosition, 20);
            EXPECT_EQ (m.getControllerNumber(), 74);
            EXPECT_EQ (m.getControllerValue(), 33);
        }
    EXPECT_EQ (controllers, 1);
}

TEST_F (ProcessBlock, TransposeDownDropsNotesBelowZero)
{
    // A −48 shift would put note 47 at −1, so it is dropped, while note 48 lands exactly on 0 and
    // is kept.
    setParameter (processor, "globalTranspose", -48.0f);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 47, 0.8f), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, 0.8f), 1);
    process (midi);

    EXPECT_EQ (noteNumbers (midi, true), std::vector<int> { 0 });
}

TEST_F (ProcessBlock, OnScreenKeyboardNotesAreMergedAndTransposed)
{
    setParameter (processor, "globalTranspose", 12.0f);
    // Keyboard-state notes go through the same transposition, so 60 becomes 72 and 120 is dropped,
    // leaving one voice.
    processor.getKeyboardState().noteOn (1, 60, 0.9f);
    processor.getKeyboardState().noteOn (1, 120, 0.9f);

    juce::MidiBuffer midi;
    process (midi);
    EXPECT_EQ (noteNumbers (midi, true), std::vector<int> { 72 });
    EXPECT_EQ (processor.countSoundingVoices(), 1);

    // The keyboard's events are taken once: the next block carries none.
    juce::MidiBuffer next;
    process (next);
    EXPECT_TRUE (next.isEmpty());
}

TEST_F (ProcessBlock, EditorEventsOutsideTheBlockAreDropped)
{
    // Both queue calls succeed, but position blockSize lies one past the block's last sample; only
    // the pitch wheel at position 0 is played, and the other is not carried over to the next
    // block.
    ASSERT_TRUE (processor.queueEditorMidi (juce::MidiMessage::pitchWheel (1, 10000), 0));
    ASSERT_TRUE (processor.queueEditorMidi (juce::MidiMessage::controllerEvent (1, 1, 99), blockSize));

    juce::MidiBuffer midi;
    process (midi);

    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE ((*midi.begin()).getMessage().isPitchWheel());

    juce::MidiBuffer next;
    process (next);
    EXPECT_TRUE (next.isEmpty());
}

TEST_F (ProcessBlock, MonoRebuildsOneVoiceAndCutsSoundingChords)
{
    // Polyphonic mode builds 16 voices.
    EXPECT_EQ (processor.getNumVoices(), 16);

    juce::MidiBuffer chord;
    for (const int note : { 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
    process (chord);
    EXPECT_EQ (processor.countSoundingVoices(), 3);

    // Mono takes effect at the next block: the voices are rebuilt down to one, and the three chord
    // notes stop at once rather than being released.
    setParameter (processor, "voiceMono", 1.0f);
    process();
    EXPECT_EQ (processor.getNumVoices(), 1);
    EXPECT_EQ (processor.countSoundingVoices(), 0);

    setParameter (processor, "voiceMono", 0.0f);
    process();
    EXPECT_EQ (processor.getNumVoices(), 16);
}

TEST_F (ProcessBlock, NoteStealingMakesRoomForEveryNewNote)
{
    // Twenty notes, 40 to 59, arrive at samples 0 to 19 with only 16 voices, so the four oldest
    // are stolen and the newest (56 to 59) must sound.
    juce::MidiBuffer notes;
    for (int i = 0; i < 20; ++i)
        notes.addEvent (juce::MidiMessage::noteOn (1, 40 + i, 0.8f), i);
    process (notes);

    EXPECT_EQ (processor.countSoundingVoices(), 16);
    for (int note = 56; note < 60; ++note)
        EXPECT_TRUE (processor.isNoteSounding (note)) << "the newest notes take over voices: " << note;
}

TEST_F (ProcessBlock, CaptureInputBusRecordsBeforeTheClear)
{
    // The capture input is enabled as stereo and the processor prepared again, so the new layout
    // is in effect before recording starts.
    auto layout = processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (sampleRate, blockSize);

    auto& recorder = processor.getInputBusRecorder();
    ASSERT_TRUE (recorder.start (1000, sampleRate));

    for (int block = 0; block < 2; ++block)
    {
        buffer.setSize (2, blockSize);
        for (int i = 0; i < blockSize; ++i)
        {
            buffer.setSample (0, i, 0.25f);
            buffer.setSample (1, i, 0.75f);
        }
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        // The input never reaches the output.
        EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
        // A take of 1000 samples is still recording after the first 512 and complete after the
        // second block, at 1024 samples.
        EXPECT_EQ (recorder.getState(), block == 0 ? InputBusRecorder::recording : InputBusRecorder::recorded);
    }

    juce::AudioBuffer<float> take;
    double takeRate = 0.0;
    ASSERT_TRUE (recorder.collect (take, takeRate));
    ASSERT_EQ (take.getNumSamples(), 1000);
    // The last sample, 0.5, is the average of the two channels' 0.25 and 0.75.
    EXPECT_FLOAT_EQ (take.getSample (0, 999), 0.5f);
    EXPECT_EQ (takeRate, sampleRate);
}

TEST_F (ProcessBlock, RecordingWithTheCaptureInputDisabledEndsAtOnce)
{
    // With the default layout the capture input is disabled, so a started recording returns to
    // idle after a single block.
    ASSERT_FALSE (processor.getBus (true, 0)->isEnabled());

    auto& recorder = processor.getInputBusRecorder();
    ASSERT_TRUE (recorder.start (1000, sampleRate));
    process();
    EXPECT_EQ (recorder.getState(), InputBusRecorder::idle);
}

} // namespace

namespace
{

// A key that goes down and up again must leave no voice sounding, whatever changes while it
// is down: the arpeggiator switched on (and off again), or the global transpose moved.
struct HeldKeyCase
{
    // Case name, printed by PrintTo and used for the instance name.
    const char* name;
    // Each pair is applied and followed by one block, in order, so a case can move a parameter out
    // and back while the key is down.
    std::vector<std::pair<const char*, float>> whileHeld;  // parameter changes between press and release
    // Applied right after the release block and before the long wait.
    std::vector<std::pair<const char*, float>> afterRelease;
};

// Without this, gtest would print the case struct as raw bytes.
void PrintTo (const HeldKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeldKey : public ProcessBlock,
                public ::testing::WithParamInterface<HeldKeyCase>
{
};

TEST_P (HeldKey, EndsItsNoteWhenReleased)
{
    const auto& c = GetParam();
    // Both channels run on the same processor, one after the other, so the end of each pass puts
    // every parameter it touched back to 0 before the next channel.
    for (const auto channel : { 1, 7 })
    {
        SCOPED_TRACE ("channel " + std::to_string (channel));
        juce::MidiBuffer press;
        press.addEvent (juce::MidiMessage::noteOn (channel, 60, 0.9f), 0);
        process (press);
        ASSERT_EQ (processor.countSoundingVoices(), 1);

        for (const auto& [id, value] : c.whileHeld)
        {
            setParameter (processor, id, value);
            process();
        }

        juce::MidiBuffer release;
        release.addEvent (juce::MidiMessage::noteOff (channel, 60), 0);
        process (release);
        for (const auto& [id, value] : c.afterRelease)
            setParameter (processor, id, value);

        // The default release is 0.3 s; two seconds later nothing may sound.
        for (int block = 0; block < (int) (2.0 * sampleRate / blockSize); ++block)
            process();
        EXPECT_EQ (processor.countSoundingVoices(), 0);
        EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);

        for (const auto& [id, value] : c.whileHeld)
            setParameter (processor, id, 0.0f);
        for (const auto& [id, value] : c.afterRelease)
            setParameter (processor, id, 0.0f);
        // One block lets the reset parameters take effect before the next channel's key goes down.
        process();
    }
}

INSTANTIATE_TEST_SUITE_P (
    WhateverChangesMeanwhile, HeldKey,
    ::testing::Values (
        HeldKeyCase { "ArpeggiatorSwitchedOn", { { "arpOn", 1.0f } }, {} },
        HeldKeyCase { "ArpeggiatorSwitchedOnAndOff", { { "arpOn", 1.0f }, { "arpOn", 0.0f } }, {} },
        HeldKeyCase { "ArpeggiatorSwitchedOnThenOffAfterRelease", { { "arpOn", 1.0f } }, { { "arpOn", 0.0f } } },
        HeldKeyCase { "TransposeUp", { { "globalTranspose", 5.0f } }, {} },
        HeldKeyCase { "TransposeDown", { { "globalTranspose", -12.0f } }, {} },
        HeldKeyCase { "TransposeBeyondTheKeyboard", { { "globalTranspose", 48.0f }, { "globalTranspose", -48.0f } }, {} },
        HeldKeyCase { "TransposeAndArpeggiator", { { "globalTranspose", 7.0f }, { "arpOn", 1.0f } }, {} }),
    [] (const auto& info) { return std::string (info.param.name); });

// When the arpeggiator comes on over held keys, it plays them rather than silencing them.
TEST_F (ProcessBlock, TheArpeggiatorTakesOverTheKeysHeldWhenItComesOn)
{
    juce::MidiBuffer chord;
    for (const int note : { 60, 64, 67 })
        chord.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
    process (chord);
    ASSERT_EQ (processor.countSoundingVoices(), 3);

    setParameter (processor, "arpOn", 1.0f);
    process();
    // In the first block after switching on, the arpeggiator plays note 60, the lowest of the held
    // chord.
    EXPECT_EQ (processor.getArpeggiator().getCurrentNote(), 60);

    // Over a few steps the pattern walks the chord.
    std::set<int> played;
    // Sixty blocks, about 0.64 s, is the time allowed for the pattern to reach 64 and 67.
    for (int block = 0; block < 60; ++block)
    {
        process();
        played.insert (processor.getArpeggiator().getCurrentNote());
    }
    EXPECT_TRUE (played.count (64) > 0 && played.count (67) > 0);

    // All notes off empties the arpeggiator too.
    juce::MidiBuffer panic;
    // All notes off on channel 1, the chord's channel, followed by about 1.07 s of blocks for the
    // release to end.
    panic.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    process (panic);
    for (int block = 0; block < 100; ++block)
        process();
    EXPECT_EQ (processor.countSoundingVoices(), 0);
}

} // namespace

namespace
{

// "All notes off" on one channel ends that channel's notes; the sustain pedals of the other
// channels are still down and go on holding what is played on them.
TEST_F (ProcessBlock, AllNotesOffLeavesTheOtherChannelsPedalsDown)
{
    juce::MidiBuffer midi;
    // The sustain pedal goes down on channel 2, all notes off follows on channel 5, and then a key
    // on channel 2 is pressed and released, all within one block.
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 64, 127), 0);
    midi.addEvent (juce::MidiMessage::allNotesOff (5), 10);
    midi.addEvent (juce::MidiMessage::noteOn (2, 62, 0.9f), 20);
    midi.addEvent (juce::MidiMessage::noteOff (2, 62), 30);
    process (midi);

    // sampleRate / blockSize rounds down to 93 blocks, just under one second.
    for (int block = 0; block < (int) (sampleRate / blockSize); ++block)
        process();
    EXPECT_TRUE (processor.isNoteSounding (62)) << "the pedal holds the released key";

    juce::MidiBuffer pedalUp;
    pedalUp.addEvent (juce::MidiMessage::controllerEvent (2, 64, 0), 0);
    process (pedalUp);
    for (int block = 0; block < (int) (sampleRate / blockSize); ++block)
        process();
    EXPECT_FALSE (processor.isNoteSounding (62));
}

} // namespace
