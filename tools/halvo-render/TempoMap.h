#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace halvo
{

/** Where a moment of a song falls musically. */
struct MusicalPosition
{
    double bpm = 120.0;
    double ppq = 0.0;                  // quarter notes since the start
    int numerator = 4;
    int denominator = 4;
    double lastBarStartPpq = 0.0;
    juce::int64 barCount = 0;          // whole bars before the current one
};

/** The tempo and time-signature changes of a MIDI file, gathered from all of its tracks, as a
    conversion between the file's ticks, seconds and quarter notes.

    A file counts time either in ticks per quarter note (almost every file) or in SMPTE frames;
    in the second kind the seconds are fixed and the tempo events only say how many quarter
    notes pass, so both directions are kept. Until the first tempo event the tempo is 120 bpm
    and until the first time signature the meter is 4/4, as the file standard says. A time
    signature is taken to start a bar; one that arrives in the middle of a bar closes that bar
    early. Damaged meta events (a zero tempo, a denominator beyond 1/64) are skipped. */
class TempoMap
{
public:
    static constexpr double defaultBpm = 120.0;

    /** 120 bpm and 4/4 throughout, 960 ticks per quarter note. */
    TempoMap();

    /** Reads the changes from a file whose timestamps are still in ticks, as MidiFile::readFrom
        leaves them. A time format of 0 (which no valid file has) is read as 960 ticks per
        quarter note. */
    static TempoMap fromMidiFile (const juce::MidiFile& file);

    double secondsAtTick (double tick) const noexcept;
    double ppqAtSeconds (double seconds) const noexcept;
    MusicalPosition positionAt (double seconds) const noexcept;

    /** Number of tempo segments (1 + the effective changes); for reports. */
    size_t getNumTempoSegments() const noexcept { return tempos.size(); }

private:
    struct TempoSegment
    {
        double seconds = 0.0;
        double ppq = 0.0;
        double bpm = defaultBpm;
    };

    struct Meter
    {
        double ppq = 0.0;
        int numerator = 4;
        int denominator = 4;
        double barsBefore = 0.0;

        double barLengthPpq() const noexcept { return numerator * 4.0 / denominator; }
    };

    const TempoSegment& segmentAtSeconds (double seconds) const noexcept;
    const TempoSegment& segmentAtPpq (double ppq) const noexcept;

    std::vector<TempoSegment> tempos;   // by time, the first at 0
    std::vector<Meter> meters;          // by time, the first at 0
    double ticksPerQuarter = 960.0;     // > 0 for files counted in quarter notes
    double ticksPerSecond = 0.0;        // > 0 for files counted in SMPTE frames
};

} // namespace halvo
