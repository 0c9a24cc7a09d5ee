#pragma once

#include "TempoMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <vector>

namespace halvo
{

/** A standard MIDI file as one list of channel messages in seconds: every track merged onto
    one timeline through the file's tempo map.

    Meta events, system-exclusive and system messages are left out; the tempo map keeps what
    the meta events say about time. At equal times note-offs come before note-ons, so a note
    repeated without a gap is released and struck again rather than cut. A note still held or
    a sustain pedal still down at the end is released at the time of the last event, so the
    song always ends in silence after the release. */
class MidiFileSong
{
public:
    struct Event
    {
        double seconds = 0.0;
        juce::MidiMessage message;
    };

    /** Files bigger than this are not MIDI files anyone wrote by hand or by sequencer. */
    static constexpr juce::int64 maxFileBytes = 32 * 1024 * 1024;

    /** Reads a file. On failure returns nothing and sets `error` to a sentence saying why
        (missing, empty, too large, not a MIDI file or damaged, nothing to play). */
    static std::optional<MidiFileSong> load (const juce::File& file, juce::String& error);

    /** From a file already read, with timestamps still in ticks. */
    static MidiFileSong fromMidiFile (const juce::MidiFile& file);

    const std::vector<Event>& getEvents() const noexcept { return events; }
    const TempoMap& getTempoMap() const noexcept { return tempoMap; }

    /** The time of the last event; 0 for a song without events. */
    double getLengthSeconds() const noexcept { return events.empty() ? 0.0 : events.back().seconds; }

private:
    std::vector<Event> events;
    TempoMap tempoMap;
};

} // namespace halvo
