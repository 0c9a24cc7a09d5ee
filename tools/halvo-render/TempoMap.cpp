/*
 * Builds a piecewise-linear conversion between MIDI ticks, seconds and quarter notes from the
 * tempo and time-signature meta events of every track, and answers lookups on it. fromMidiFile
 * gathers and sorts the events. Each tempo change becomes a segment anchored at both its second
 * and its quarter note. Each meter change becomes an anchor that also carries the number of bars
 * before it. Lookups binary-search these anchors, which relies on both vectors starting with a
 * default entry at zero.
 */
#include "TempoMap.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace halvo
{

namespace
{
    // Changes closer together than this happen at the same moment (a fraction of a tick).
    constexpr double sameMoment = 1.0e-9;

    struct TempoEvent
    {
        double tick;
        double bpm;
    };

    struct MeterEvent
    {
        double tick;
        int numerator;
        int denominator;
    };

    // The raw bytes are read here rather than through MidiMessage's helpers, which trust the
    // event's length and shift by whatever the denominator byte says.
    std::optional<double> tempoOf (const juce::MidiMessage& message)
    {
        if (! message.isTempoMetaEvent() || message.getMetaEventLength() < 3)
            return {};

        const auto* d = message.getMetaEventData();
        // A 24-bit big-endian count of microseconds per quarter note; 500000 gives 60e6 / 500000 =
        // 120 bpm.
        const auto microsecondsPerQuarter = ((unsigned int) d[0] << 16) | ((unsigned int) d[1] << 8) | d[2];
        if (microsecondsPerQuarter == 0)
            return {};

        return 60.0e6 / (double) microsecondsPerQuarter;
    }

    std::optional<std::pair<int, int>> meterOf (const juce::MidiMessage& message)
    {
        if (! message.isTimeSignatureMetaEvent() || message.getMetaEventLength() < 2)
            return {};

        const auto* d = message.getMetaEventData();
        // d[1] is the denominator as a power of two, so 3 gives eighth notes (1 << 3 = 8). A zero
        // numerator would make a bar zero quarters long and break the divisions below.
        if (d[0] == 0 || d[1] > 6)
            return {};

        return std::pair { (int) d[0], 1 << d[1] };
    }
} // namespace

TempoMap::TempoMap()
{
    // The anchors every lookup falls back to: 120 bpm from second 0, and 4/4 from quarter 0.
    tempos.push_back ({});
    meters.push_back ({});
}

TempoMap TempoMap::fromMidiFile (const juce::MidiFile& file)
{
    TempoMap map;

    const int timeFormat = file.getTimeFormat();
    // A time format of 0 leaves the default 960 ticks per quarter note.
    if (timeFormat > 0)
    {
        map.ticksPerQuarter = timeFormat;
    }
    else if (timeFormat < 0 && (timeFormat & 0xff) != 0)
    {
        // The high byte is the negated frame rate; 29 stands for the NTSC drop-frame rate.
        const int frames = -(timeFormat >> 8);
        // Example: frames byte -25 and 40 ticks per frame give 25 × 40 = 1000 ticks per second. A
        // zero ticks-per-frame byte skips this branch and keeps 960 ticks per quarter.
        const double framesPerSecond = frames == 29 ? 30000.0 / 1001.0 : (double) frames;
        map.ticksPerSecond = framesPerSecond * (timeFormat & 0xff);
        // Zero here selects the SMPTE branches in fromMidiFile and secondsAtTick.
        map.ticksPerQuarter = 0.0;
    }

    std::vector<TempoEvent> tempoEvents;
    std::vector<MeterEvent> meterEvents;
    for (int track = 0; track < file.getNumTracks(); ++track)
    {
        for (const auto* holder : *file.getTrack (track))
        {
            const auto& message = holder->message;
            if (const auto bpm = tempoOf (message))
                tempoEvents.push_back ({ message.getTimeStamp(), *bpm });
            else if (const auto meter = meterOf (message))
                meterEvents.push_back ({ message.getTimeStamp(), meter->first, meter->second });
        }
    }

    // Stable, so of two changes at the same tick the one from the later track wins.
    std::stable_sort (tempoEvents.begin(), tempoEvents.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });
    std::stable_sort (meterEvents.begin(), meterEvents.end(), [] (auto& a, auto& b) { return a.tick < b.tick; });

    for (const auto& event : tempoEvents)
    {
        // Copied rather than referenced, because push_back below may reallocate tempos.
        const auto last = map.tempos.back();
        TempoSegment next;
        next.bpm = event.bpm;

        // In quarter-note files the change's quarter note is fixed and its second follows from the
        // previous tempo: at 960 ticks per quarter and 120 bpm, tick 1920 is quarter 2 and second
        // 2 × 60 / 120 = 1.0. SMPTE files fix the second and derive the quarter note instead.
        if (map.ticksPerQuarter > 0.0)
        {
            next.ppq = std::max (0.0, event.tick) / map.ticksPerQuarter;
            next.seconds = last.seconds + (next.ppq - last.ppq) * 60.0 / last.bpm;
        }
        else
        {
            next.seconds = std::max (0.0, event.tick) / map.ticksPerSecond;
            next.ppq = last.ppq + (next.seconds - last.seconds) * last.bpm / 60.0;
        }

        // Of two changes at the same moment the later one holds.
        if (next.ppq - last.ppq < sameMoment)
            map.tempos.back().bpm = event.bpm;
        else
            map.tempos.push_back (next);
    }

    for (const auto& event : meterEvents)
    {
        // For SMPTE files this goes through ppqAtSeconds, so the tempo segments must already be
        // complete, which is why the meters are read second.
        const double ppq = map.ticksPerQuarter > 0.0 ? std::max (0.0, event.tick) / map.ticksPerQuarter
                                                     : map.ppqAtSeconds (std::max (0.0, event.tick) / map.ticksPerSecond);
        auto& last = map.meters.back();

        if (ppq - last.ppq < sameMoment)
        {
            last.numerator = event.numerator;
            last.denominator = event.denominator;
            continue;
        }

        // A bar the change cuts short still counts as a bar.
        const double bars = std::ceil ((ppq - last.ppq) / last.barLengthPpq() - sameMoment);
        map.meters.push_back ({ ppq, event.numerator, event.denominator, last.barsBefore + bars });
    }

    return map;
}

const TempoMap::TempoSegment& TempoMap::segmentAtSeconds (double seconds) const noexcept
{
    // The search starts past the first entry and steps back one, giving the last segment that
    // starts at or before the time; with only the default segment it returns that one.
    const auto after = std::upper_bound (tempos.begin() + 1, tempos.end(), seconds,
                                         [] (double s, const TempoSegment& segment) { return s < segment.seconds; });
    return *(after - 1);
}

const TempoMap::TempoSegment& TempoMap::segmentAtPpq (double ppq) const noexcept
{
    const auto after = std::upper_bound (tempos.begin() + 1, tempos.end(), ppq,
                                         [] (double p, const TempoSegment& segment) { return p < segment.ppq; });
    return *(after - 1);
}

double TempoMap::secondsAtTick (double tick) const noexcept
{
    tick = std::max (0.0, tick);
    // In SMPTE files seconds follow from ticks directly; the tempo only moves quarter notes.
    if (ticksPerQuarter <= 0.0)
        return tick / ticksPerSecond;

    const double ppq = tick / ticksPerQuarter;
    const auto& segment = segmentAtPpq (ppq);
    return segment.seconds + (ppq - segment.ppq) * 60.0 / segment.bpm;
}

double TempoMap::ppqAtSeconds (double seconds) const noexcept
{
    seconds = std::max (0.0, seconds);
    const auto& segment = segmentAtSeconds (seconds);
    return segment.ppq + (seconds - segment.seconds) * segment.bpm / 60.0;
}

MusicalPosition TempoMap::positionAt (double seconds) const noexcept
{
    seconds = std::max (0.0, seconds);
    const auto& segment = segmentAtSeconds (seconds);

    MusicalPosition position;
    position.bpm = segment.bpm;
    position.ppq = segment.ppq + (seconds - segment.seconds) * segment.bpm / 60.0;

    const auto after = std::upper_bound (meters.begin() + 1, meters.end(), position.ppq,
                                         [] (double p, const Meter& meter) { return p < meter.ppq; });
    const auto& meter = *(after - 1);
    const double barLength = meter.barLengthPpq();
    // The epsilon counts a rounding shortfall just below a bar line as on the line. Example:
    // quarter 9 in 4/4 from quarter 0 gives 2 bars in, a last bar start of 8 and a bar count of 2.
    const double barsInto = std::floor ((position.ppq - meter.ppq) / barLength + sameMoment);

    position.numerator = meter.numerator;
    position.denominator = meter.denominator;
    position.lastBarStartPpq = meter.ppq + barsInto * barLength;
    position.barCount = (juce::int64) (meter.barsBefore + barsInto);
    return position;
}

} // namespace halvo
