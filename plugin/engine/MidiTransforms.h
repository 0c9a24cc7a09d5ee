#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>

namespace halvo
{

/** Moves the notes of each block by the global transpose.

    A note-on is moved by the transpose of its moment, and the transposer remembers where each
    held key went (per channel), so the key's note-off ends that very note even when the
    transpose changed while the key was down. A note that would leave 0..127 is dropped, and so
    is its note-off. Other events keep their bytes and positions. The block's events are
    rebuilt into scratch, which is then swapped with midi, so with room reserved in both
    nothing is allocated. Audio thread. */
class NoteTransposer
{
public:
    NoteTransposer() noexcept;

    void process (juce::MidiBuffer& midi, juce::MidiBuffer& scratch, int semitones) noexcept;

    /** Forgets every held key. */
    void reset() noexcept;

private:
    bool everyHeldKeySoundsAsItself() const noexcept;
    void followUnchanged (const juce::MidiBuffer& midi) noexcept;

    static constexpr int8_t notHeld = -1;
    static constexpr int8_t dropped = -2;

    int8_t& heldAs (int channelIndex, int key) noexcept { return soundingAs[(size_t) (channelIndex * 128 + key)]; }

    // For each channel and key: the note its note-on became, or notHeld / dropped.
    std::array<int8_t, 16 * 128> soundingAs {};
};

} // namespace halvo
