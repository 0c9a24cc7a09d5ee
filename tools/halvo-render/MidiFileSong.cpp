/*
 * Turns a standard MIDI file into one list of channel messages timed in seconds. load turns away
 * missing, empty, oversized, unreadable or unplayable files and hands the parsed file to
 * fromMidiFile. fromMidiFile builds the tempo map first, because every tick timestamp is converted
 * through it. The merged events are then stable-sorted and their timestamps rewritten to seconds.
 * A last pass finds notes and sustain pedals still on, and their releases are appended at the last
 * event's time.
 */
#include "MidiFileSong.h"

#include <algorithm>
#include <array>

namespace halvo
{

namespace
{
    bool isChannelMessage (const juce::MidiMessage& message)
    {
        if (message.getRawDataSize() < 1)
            return false;
        const auto status = message.getRawData()[0];
        // Status bytes 0x80 to 0xEF are the channel messages (notes, controllers, program changes,
        // pressure, pitch bend); 0xF0 and above are system-exclusive, system and meta events,
        // which are dropped.
        return status >= 0x80 && status < 0xf0;
    }

    constexpr int sustainPedal = 64;
} // namespace

std::optional<MidiFileSong> MidiFileSong::load (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = file.isDirectory() ? "it is a folder" : "no such file";
        return {};
    }

    // Devices and pipes report no size, and a real MIDI file is never empty: both stop here
    // rather than being read without end.
    const auto size = file.getSize();
    if (size <= 0)
    {
        error = "the file is empty";
        return {};
    }
    if (size > maxFileBytes)
    {
        error = "the file is too large to be a MIDI file";
        return {};
    }

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        error = "the file cannot be opened (" + stream.getStatus().getErrorMessage() + ")";
        return {};
    }

    juce::MidiFile midi;
    // A negative time format is SMPTE with ticks per frame in its low byte; a zero division in
    // either form gives a tick no length to convert to seconds.
    if (! midi.readFrom (stream, true) || midi.getTimeFormat() == 0
        || (midi.getTimeFormat() < 0 && (midi.getTimeFormat() & 0xff) == 0))
    {
        error = "not a standard MIDI file, or a damaged one";
        return {};
    }

    auto song = fromMidiFile (midi);
    if (song.events.empty())
    {
        error = "the file has no notes or other channel messages to play";
        return {};
    }

    return song;
}

MidiFileSong MidiFileSong::fromMidiFile (const juce::MidiFile& file)
{
    MidiFileSong song;
    song.tempoMap = TempoMap::fromMidiFile (file);

    for (int track = 0; track < file.getNumTracks(); ++track)
        for (const auto* holder : *file.getTrack (track))
            if (isChannelMessage (holder->message))
                song.events.push_back ({ song.tempoMap.secondsAtTick (holder->message.getTimeStamp()), holder->message });

    // Equal times keep file order, track by track, except that a note-off moves ahead of anything
    // else: a note-off and a note-on both at 1.0 s come out off first.
    std::stable_sort (song.events.begin(), song.events.end(), [] (const Event& a, const Event& b)
    {
        if (a.seconds != b.seconds)
            return a.seconds < b.seconds;
        return a.message.isNoteOff() && ! b.message.isNoteOff();
    });

    for (auto& event : song.events)
        event.message.setTimeStamp (event.seconds);

    // What is still sounding when the file ends, so the tail is the release and not a drone.
    std::array<std::array<bool, 128>, 16> held {};
    std::array<bool, 16> pedalDown {};
    for (const auto& event : song.events)
    {
        const auto& message = event.message;
        const int channel = message.getChannel() - 1;
        // JUCE does not count a note-on with velocity 0 as a note-on but does count it as a
        // note-off, so it clears the note here.
        if (message.isNoteOn())
            held[(size_t) channel][(size_t) message.getNoteNumber()] = true;
        else if (message.isNoteOff())
            held[(size_t) channel][(size_t) message.getNoteNumber()] = false;
        else if (message.isControllerOfType (sustainPedal))
            pedalDown[(size_t) channel] = message.getControllerValue() >= 64;
    }

    // Taken before the releases are appended; they carry this same time, so the order holds and
    // the length stays the same.
    const double end = song.getLengthSeconds();
    for (int channel = 0; channel < 16; ++channel)
    {
        if (pedalDown[(size_t) channel])
            song.events.push_back ({ end, juce::MidiMessage::controllerEvent (channel + 1, sustainPedal, 0).withTimeStamp (end) });

        for (int note = 0; note < 128; ++note)
            if (held[(size_t) channel][(size_t) note])
                song.events.push_back ({ end, juce::MidiMessage::noteOff (channel + 1, note).withTimeStamp (end) });
    }

    return song;
}

} // namespace halvo
