#include "engine/MidiTransforms.h"

namespace halvo
{

NoteTransposer::NoteTransposer() noexcept
{
    reset();
}

void NoteTransposer::reset() noexcept
{
    soundingAs.fill (notHeld);
}

bool NoteTransposer::everyHeldKeySoundsAsItself() const noexcept
{
    for (size_t i = 0; i < soundingAs.size(); ++i)
        if (soundingAs[i] != notHeld && soundingAs[i] != (int8_t) (i % 128))
            return false;
    return true;
}

void NoteTransposer::followUnchanged (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        if (metadata.numBytes < 3)
            continue;

        const int kind = data[0] & 0xf0;
        const int channelIndex = data[0] & 0x0f;
        const int key = data[1] & 0x7f;

        if (kind == 0x90 && data[2] > 0)
            heldAs (channelIndex, key) = (int8_t) key;
        else if (kind == 0x80 || kind == 0x90)
            heldAs (channelIndex, key) = notHeld;
        else if (kind == 0xb0 && (data[1] == 123 || data[1] == 120))
            for (int k = 0; k < 128; ++k)
                heldAs (channelIndex, k) = notHeld;
    }
}

void NoteTransposer::process (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int semitones) noexcept
{
    if (midi.isEmpty())
        return;

    // Untransposed, with every held key sounding as itself, the block stays as it is; only the
    // keys are followed. The rebuild below is for the rest.
    if (semitones == 0 && everyHeldKeySoundsAsItself())
    {
        followUnchanged (midi);
        return;
    }

    scratch.clear();

    const auto moved = [semitones] (int key) { return key + semitones; };
    const auto inRange = [] (int note) { return note >= 0 && note <= 127; };

    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        const int size = metadata.numBytes;
        const int position = metadata.samplePosition;
        const int kind = size >= 1 ? (data[0] & 0xf0) : 0;
        const int channelIndex = size >= 1 ? (data[0] & 0x0f) : 0;

        // All notes off and all sound off end every key of their channel.
        if (kind == 0xb0 && size >= 3 && (data[1] == 123 || data[1] == 120))
            for (int key = 0; key < 128; ++key)
                heldAs (channelIndex, key) = notHeld;

        const bool isNoteEvent = size >= 3 && (kind == 0x80 || kind == 0x90);
        if (! isNoteEvent)
        {
            scratch.addEvent (data, size, position);
            continue;
        }

        const int key = data[1] & 0x7f;
        auto& held = heldAs (channelIndex, key);
        const bool isNoteOn = kind == 0x90 && data[2] > 0;

        if (isNoteOn)
        {
            // The same key again while it still sounds elsewhere: that note ends first.
            const int target = moved (key);
            if (held >= 0 && held != target)
            {
                const juce::uint8 off[3] = { (juce::uint8) (0x80 | channelIndex), (juce::uint8) held, 0 };
                scratch.addEvent (off, 3, position);
            }

            if (! inRange (target))
            {
                held = dropped;
                continue;
            }

            held = (int8_t) target;
            const juce::uint8 on[3] = { data[0], (juce::uint8) target, data[2] };
            scratch.addEvent (on, 3, position);
            continue;
        }

        // A note-off: where its note-on went, or, for a key this transposer never saw go down,
        // where the present transpose takes it.
        int target = held >= 0 ? held : (held == dropped ? -1 : moved (key));
        held = notHeld;
        if (! inRange (target))
            continue;

        const juce::uint8 off[3] = { data[0], (juce::uint8) target, data[2] };
        scratch.addEvent (off, 3, position);
    }

    midi.swapWith (scratch);
}

} // namespace halvo
