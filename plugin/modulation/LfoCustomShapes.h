#pragma once

#include "util/TripleBuffer.h"

#include "parameters/ParameterIds.h"

#include <array>
#include <mutex>
#include <vector>

namespace halvo
{

/** A point of a drawn LFO shape: x is the position in the cycle (0..1), y the value (-1..1). */
struct LfoPoint
{
    float x = 0.0f, y = 0.0f;
};

/** A drawn shape as the LFO plays it: entry i is the value at cycle position i / 255. */
struct CustomLfoTable
{
    static constexpr int size = 256;

    std::array<float, size> values {};
    bool active = false; // play this table instead of the built-in shape
};

/** A drawn shape as it is kept and saved: the points as drawn, and whether the LFO plays them. */
struct LfoDrawing
{
    std::vector<LfoPoint> points;
    bool active = false;
};

/** Renders points, in any order, into table entries. Straight segments join the points
    sorted by x; before the first point and after the last the value stays flat. No points give
    silence and one point a constant. Every entry is clamped to -1..1. */
std::array<float, CustomLfoTable::size> renderCustomLfoTable (const std::vector<LfoPoint>& points);

/** The most points a drawing keeps: one per entry of the table the LFO plays, so a drawing
    of more points can always be given as this many without changing what is heard, and the
    editor paints every one of them within its tick. */
inline constexpr int maxLfoPoints = CustomLfoTable::size;

/** A drawing of at most maxLfoPoints points that plays like the one given: the points
    themselves when there are few enough, else one point on each table entry, at the entry's
    position and with its rendered value (the rounding of one interpolation step apart). */
std::vector<LfoPoint> limitLfoPoints (std::vector<LfoPoint> points);

/** The drawn shapes of the ten LFOs and their hand-off to the audio thread.

    The point lists and active flags are written by the editor on the message thread and by a
    restored state on whichever thread the host restores it, and read by a host saving the
    state on its own thread: every such call runs under one lock, which also makes the
    publication of the rendered table a single writer's. The audio thread takes the newest
    complete publication per LFO through a triple buffer, so it never waits and never sees a
    table that is still being written. Every list that comes in is limited to maxLfoPoints
    (limitLfoPoints).

    Message-thread calls take the LFO number n = 1..10 as the panels show it (anything else is
    ignored); the render call and the audio-thread calls take the index 0..9. */
class LfoCustomShapes
{
public:

    /** Publishes an empty, inactive table for every LFO so that the first fetch hands each LFO
        a defined state. */
    LfoCustomShapes();

    //==============================================================================
    // Message thread, or a host's thread saving or restoring the state

    /** A copy of the points of LFO n as they were set (unsorted); empty for an invalid n. */
    std::vector<LfoPoint> getPoints (int lfoNumber) const;

    /** Points and flag of LFO n, read together; empty and inactive for an invalid n. */
    LfoDrawing getDrawing (int lfoNumber) const;

    /** Stores the points of LFO n (limited to maxLfoPoints), then renders and publishes its
        table. */
    void setPoints (int lfoNumber, std::vector<LfoPoint> points);

    bool isActive (int lfoNumber) const;

    /** Stores the flag and publishes it with the current table, so the LFO switches between
        the drawn and the built-in shape at its next fetch. */
    void setActive (int lfoNumber, bool shouldBeActive);

    /** Points (limited to maxLfoPoints) and flag together, as a loaded state gives them: one
        table is rendered and published, so the LFO never plays the new points under the old
        flag. */
    void setShape (int lfoNumber, std::vector<LfoPoint> points, bool shouldBeActive);

    /** Renders the stored points of the LFO at lfoIndex (0..9) and publishes the table with the
        stored active flag. Other indices do nothing. */
    void renderLfoCustomChannel (int lfoIndex);

    //==============================================================================
    // Audio thread

    /** Takes the newest publication for the LFO at lfoIndex. Returns true when one arrived
        since the last fetch, that is when current() changed. */
    bool fetch (int lfoIndex) noexcept;

    /** The table the audio thread holds for the LFO at lfoIndex, stable until its next fetch;
        an empty, inactive table for an index outside 0..9. */
    const CustomLfoTable& current (int lfoIndex) const noexcept;

private:
    struct Channel
    {
        std::vector<LfoPoint> points;
        CustomLfoTable rendered;  // the message thread's copy of what it last published
        TripleBuffer<CustomLfoTable> mailbox;
    };

    static bool isValidIndex (int lfoIndex) noexcept { return lfoIndex >= 0 && lfoIndex < numLfos; }

    // Both with editLock held.
    void renderAndPublish (Channel& channel);
    void publish (Channel& channel);

    mutable std::mutex editLock;
    std::array<Channel, numLfos> channels;
};

} // namespace halvo
