/*
 * Turns incoming keys into a stepped arpeggio on MIDI channel 1. Two lists track keys. held is the
 * keys physically down. pattern is what plays: press order, no duplicates, latched while hold is
 * on. When the pattern changes, it is sorted and repeated over the octaves into a sequence. Each
 * block, process() takes the settings, consumes the note events, rebuilds the sequence if needed,
 * and then counts samples. It sends a note-on at each step start and a note-off when the gate
 * count runs out. While switched off it passes MIDI through and records which keys are down per
 * channel, so that switching on can end those notes and adopt the keys.
 */
#include "engine/Arpeggiator.h"

#include "parameters/ParameterChoices.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    // A fixed seed, reapplied in prepare(), makes random mode repeat the same choices after each
    // prepare.
    constexpr int64_t randomSeed = 335591;
    // Reserved in both the constructor and prepare(), so the buffer has room before the audio path
    // adds events.
    constexpr size_t outputBytes = 4096;
    constexpr juce::uint8 arpVelocity = 100;

    // All-notes-off and all-sound-off both count as a panic.
    bool endsEveryNote (const juce::MidiMessage& message) noexcept
    {
        return message.isAllNotesOff() || message.isAllSoundOff();
    }
} // namespace

//==============================================================================
bool Arpeggiator::NoteList::contains (int note) const noexcept
{
    // Only the first count entries are live; later slots hold stale notes.
    return std::find (notes.begin(), notes.begin() + count, note) != notes.begin() + count;
}

bool Arpeggiator::NoteList::append (int note) noexcept
{
    // A false return means nothing changed, so callers mark the sequence dirty only on a real
    // change.
    if (count >= maxNotes || contains (note))
        return false;

    notes[(size_t) count++] = note;
    return true;
}

bool Arpeggiator::NoteList::remove (int note) noexcept
{
    const auto end = notes.begin() + count;
    const auto found = std::find (notes.begin(), end, note);
    if (found == end)
        return false;

    // Shifts the later notes down and keeps press order, which order mode plays. Removing 64 from
    // [60, 64, 67] leaves [60, 67].
    std::copy (found + 1, end, found);
    --count;
    return true;
}

//==============================================================================
Arpeggiator::Arpeggiator()
{
    output.ensureSize (outputBytes);
}

double Arpeggiator::beatsPerStep (int index) noexcept
{
    const auto& rates = choicelists::arpRates;
    // An out-of-range index reads the first or last rate.
    return rates[(size_t) std::clamp (index, 0, choicelists::lastIndex (rates))].beats;
}

void Arpeggiator::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    pattern.count = 0;
    sequenceLength = 0;
    stepIndex = 0;
    stepCounter = 0;
    directionUp = true;
    currentNote = -1;
    gateCounter = 0;
    randomGenerator.setSeed (randomSeed);
    output.ensureSize (outputBytes);
}

void Arpeggiator::takeSettings (const Settings& settings) noexcept
{
    // Every setting is clamped. A NaN gate falls back to 0.5, and the gate never drops below 5% of
    // a step.
    mode = std::clamp (settings.mode, 0, choicelists::lastIndex (choicelists::arpModes));
    rateIndex = std::clamp (settings.rateIndex, 0, choicelists::lastIndex (choicelists::arpRates));
    octaves = std::clamp (settings.octaves, 1, 4);
    gate = std::isfinite (settings.gate) ? std::clamp (settings.gate, 0.05f, 1.0f) : 0.5f;

    // Releasing hold leaves exactly the keys that are down at that moment.
    if (! settings.hold && hold)
    {
        pattern = held;
        sequenceDirty = true;
    }
    hold = settings.hold;

    // A tempo of 1 or less, or a NaN, fails this test and falls back to 120 BPM.
    tempo = settings.tempoBpm > 1.0 ? settings.tempoBpm : 120.0;
}

const juce::MidiBuffer& Arpeggiator::process (const juce::MidiBuffer& midi, int numSamples, const Settings& settings) noexcept
{
    const bool wasOn = on;
    on = settings.on;
    takeSettings (settings);

    if (! on)
    {
        trackKeysPlayedDirectly (midi);

        // A note the arpeggiator left sounding when it was switched off would hang: end it at
        // the start of the first block that plays the keys directly.
        if (wasOn && currentNote >= 0)
        {
            output.clear();
            output.addEvent (juce::MidiMessage::noteOff (1, currentNote, (juce::uint8) 0), 0);
            output.addEvents (midi, 0, numSamples, 0);
            currentNote = -1;
            gateCounter = 0;
            return output;
        }
        // The caller receives the buffer it passed in, untouched.
        return midi;
    }

    output.clear();
    // Only on the first block after switching on.
    if (! wasOn)
        takeOverKeysPlayedDirectly();
    handleEvents (midi);

    if (sequenceDirty)
        rebuildSequence();

    // With no keys, the sounding note ends at sample 0. The step count restarts, so the next key
    // plays at the start of its block.
    if (sequenceLength == 0)
    {
        noteOff (0);
        stepCounter = 0;
        stepIndex = 0;
        return output;
    }

    // Recomputed every block, so tempo and rate changes apply from the block's first sample. Key
    // changes do too: all of the block's events are consumed before the loop, whatever their
    // positions.
    updateTiming();

    for (int i = 0; i < numSamples; ++i)
    {
        // At 6000-sample steps with gate 0.5, a note-on at sample 0 sets the counter to 3000. The
        // counter reaches 0 at sample 3000, where the note-off falls.
        if (currentNote >= 0 && gateCounter > 0 && --gateCounter == 0)
            noteOff (i);

        if (stepCounter == 0)
        {
            // At gate 1 the countdown and the step end on the same sample, and the second note-off
            // call finds nothing sounding.
            noteOff (i);
            const int note = chooseNextNote();
            if (note >= 0 && note <= 127)
                noteOn (note, i);
        }

        // The counter carries over between blocks, so steps stay evenly spaced across block
        // boundaries.
        if (++stepCounter >= stepLength)
            stepCounter = 0;
    }

    return output;
}

void Arpeggiator::trackKeysPlayedDirectly (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        // Channels are clamped to 1..16, which gives indices 0..15.
        const auto channel = (size_t) juce::jlimit (1, 16, message.getChannel()) - 1;

        if (message.isNoteOn())
        {
            held.append (message.getNoteNumber());
            playedDirectly[channel].set ((size_t) message.getNoteNumber());
        }
        else if (message.isNoteOff())
        {
            held.remove (message.getNoteNumber());
            playedDirectly[channel].reset ((size_t) message.getNoteNumber());
        }
        else if (endsEveryNote (message))
        {
            // A panic empties held completely but clears only its own channel's bits.
            held.count = 0;
            playedDirectly[channel].reset();
        }
    }
}

void Arpeggiator::takeOverKeysPlayedDirectly() noexcept
{
    // Their note-offs will come while the arpeggiator holds them and would never reach the
    // voices, so the notes end here and the keys join the pattern.
    for (size_t channel = 0; channel < playedDirectly.size(); ++channel)
    {
        // Each note still sounding gets a note-off on its own channel at sample 0.
        for (size_t note = 0; note < 128; ++note)
            if (playedDirectly[channel].test (note))
                output.addEvent (juce::MidiMessage::noteOff ((int) channel + 1, (int) note, (juce::uint8) 0), 0);

        playedDirectly[channel].reset();
    }

    // The pattern starts again from the keys down now: what it held when it was switched off
    // may have been let go since, and its note-off went to the voices, not to the pattern.
    pattern = held;
    sequenceDirty = true;
}

void Arpeggiator::forgetAllKeys() noexcept
{
    held.count = 0;
    pattern.count = 0;
    sequenceDirty = true;
}

void Arpeggiator::handleEvents (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();

        if (message.isNoteOn())
        {
            const int note = message.getNoteNumber();
            held.append (note);
            // A duplicate or a full list leaves the sequence as it is.
            if (pattern.append (note))
                sequenceDirty = true;
        }
        else if (message.isNoteOff())  // also a note-on at velocity 0
        {
            const int note = message.getNoteNumber();
            held.remove (note);
            // With hold on, a released key stays in the pattern; held still drops it.
            if (! hold && pattern.remove (note))
                sequenceDirty = true;
        }
        else
        {
            // Panic: even held (latched) keys go, and the sounding step ends with the rest.
            if (endsEveryNote (message))
            {
                forgetAllKeys();
                noteOff (metadata.samplePosition);
            }

            // Note messages are consumed here; every other message passes on at its original
            // position.
            output.addEvent (message, metadata.samplePosition);
        }
    }
}

void Arpeggiator::rebuildSequence() noexcept
{
    sequenceDirty = false;

    // Sorting a copy keeps pattern in press order for order mode.
    auto sorted = pattern.notes;
    std::sort (sorted.begin(), sorted.begin() + pattern.count);

    sequenceLength = 0;
    for (int octave = 0; octave < octaves; ++octave)
    {
        for (int i = 0; i < pattern.count; ++i)
        {
            // Pattern {64, 60} with two octaves gives 60 64 72 76. Notes above 127 are dropped.
            const int note = sorted[(size_t) i] + 12 * octave;
            if (note < 128 && sequenceLength < maxSequence)
                sequence[(size_t) sequenceLength++] = note;
        }
    }

    // The step position survives a rebuild when it still fits the new length.
    if (stepIndex >= sequenceLength)
        stepIndex = 0;
}

void Arpeggiator::updateTiming() noexcept
{
    // At 120 BPM, a quarter beat and 48 kHz: 0.5 × 0.25 × 48000 = 6000 samples.
    const double step = (60.0 / tempo) * beatsPerStep (rateIndex) * sampleRate;
    // std::lround takes halves away from zero.
    stepLength = std::max (1, (int) std::lround (step));
    // With a 0.5 gate that gives 3000 samples. Both lengths are at least 1 sample.
    gateLength = std::max (1, (int) std::lround ((double) gate * stepLength));
}

int Arpeggiator::chooseNextNote() noexcept
{
    const int length = sequenceLength;
    const int k = stepIndex;

    switch (mode)
    {
        case down:
            // The index counts up while the read is mirrored: with length 4, k = 0 reads
            // sequence[3].
            stepIndex = (k + 1) % length;
            return sequence[(size_t) (length - 1 - k)];

        // For length 3 the indices run 0 1 2 1 0 1. The direction flips on reaching the last index
        // or on leaving index 1.
        case upDown:
        {
            // The end notes are not repeated: A B C B A B C ...
            const int note = sequence[(size_t) k];
            if (length == 1)
                return note;

            if (directionUp)
            {
                stepIndex = k + 1;
                if (stepIndex >= length - 1)
                {
                    stepIndex = length - 1;
                    directionUp = false;
                }
            }
            else
            {
                stepIndex = k - 1;
                if (k <= 1)
                {
                    stepIndex = 0;
                    directionUp = true;
                }
            }
            return note;
        }

        case random:
            // Random mode never moves stepIndex.
            return sequence[(size_t) randomGenerator.nextInt (length)];

        // Pattern {64, 60} over two octaves gives 64 60 76 72.
        case order:
        {
            // The notes in the order they were pressed, then the same an octave up, and so on.
            stepIndex = (k + 1) % length;
            const int patternLength = std::max (1, pattern.count);
            const int j = k % length;
            const int m = j % patternLength;
            const int octave = j / patternLength;
            // The sequence's first note stands in only when the pattern is empty.
            const int base = m < pattern.count ? pattern.notes[(size_t) m] : sequence[0];
            const int note = base + 12 * octave;
            // A note past 127 is replaced by the sorted entry at the same position.
            return note > 127 ? sequence[(size_t) j] : note;
        }

        default:
            // The default, Up, walks the sorted sequence in order and wraps.
            stepIndex = (k + 1) % length;
            return sequence[(size_t) k];
    }
}

void Arpeggiator::noteOn (int note, int samplePosition) noexcept
{
    // Every arpeggio note uses channel 1 and velocity 100, whatever channel the keys came on.
    output.addEvent (juce::MidiMessage::noteOn (1, note, arpVelocity), samplePosition);
    currentNote = note;
    // Starts the gate countdown that the sample loop decrements.
    gateCounter = gateLength;
}

void Arpeggiator::noteOff (int samplePosition) noexcept
{
    // With nothing sounding no event is added, so extra calls are harmless.
    if (currentNote < 0)
        return;

    output.addEvent (juce::MidiMessage::noteOff (1, currentNote, (juce::uint8) 0), samplePosition);
    currentNote = -1;
}

} // namespace halvo
