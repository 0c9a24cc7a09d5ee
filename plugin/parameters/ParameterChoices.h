#pragma once

#include <array>

namespace halvo
{

/** The choice lists of the choice parameters and the facts that go with their items, item 0
    first. The parameter layout builds its choices from these, and whatever interprets a choice
    on the audio thread (the LFO sync, the arpeggiator's rate, the clamps of every shape and
    mode) reads the same lists, so each is written exactly once. */
namespace choicelists
{
    /** A note length, as a sync division names it and as beats. */
    struct Division
    {
        const char* name;
        double beats;  // 0 for "Hz": the LFO runs free
    };

    inline constexpr auto lfoSyncDivisions = std::to_array<Division> ({
        { "Hz", 0.0 },         { "8/1", 32.0 },      { "4/1", 16.0 },  { "2/1", 8.0 },       { "1/1", 4.0 },
        { "1/2", 2.0 },        { "1/2T", 4.0 / 3.0 }, { "1/4", 1.0 },   { "1/4T", 2.0 / 3.0 }, { "1/8", 0.5 },
        { "1/8T", 1.0 / 3.0 }, { "1/16", 0.25 },     { "1/16T", 1.0 / 6.0 }, { "1/32", 0.125 },
    });

    // The arpeggiator's triplets are the single-precision thirds and sixths it always played.
    inline constexpr auto arpRates = std::to_array<Division> ({
        { "1/4", 1.0 },  { "1/8", 0.5 },   { "1/8T", (double) (1.0f / 3.0f) },
        { "1/16", 0.25 }, { "1/16T", (double) (1.0f / 6.0f) }, { "1/32", 0.125 },
    });
    inline constexpr int arpRateDefault = 3;  // 1/16

    inline constexpr auto arpModes = std::to_array<const char*> ({ "Up", "Down", "Up/Down", "Random", "Order" });
    inline constexpr auto distortionModes = std::to_array<const char*> ({ "Soft Clip", "Hard Clip", "Fold", "Bit Crush" });
    inline constexpr auto oscillatorShapes = std::to_array<const char*> ({ "Sine", "Saw", "Square" });
    inline constexpr auto warpModes = std::to_array<const char*> ({ "Off", "Bend", "PWM", "Sync", "Mirror", "Fold" });
    inline constexpr auto subShapes = std::to_array<const char*> ({ "Sine", "Square" });
    inline constexpr auto captureModes = std::to_array<const char*> ({ "Cycle", "Granular" });
    inline constexpr auto filterModes = std::to_array<const char*> ({ "Low", "High", "Band", "Notch" });
    inline constexpr auto filterSlopes = std::to_array<const char*> ({ "12 dB", "24 dB" });
    inline constexpr auto filterRoutings = std::to_array<const char*> ({ "Series", "Parallel" });
    inline constexpr auto lfoShapesBasic = std::to_array<const char*> ({ "Sine", "Triangle", "Saw", "Square" });  // LFO 1, 2
    inline constexpr auto lfoShapesExtended = std::to_array<const char*> ({ "Sine", "Triangle", "Saw", "Square", "Ramp Dn", "S&H" });

    /** The highest index of a list. */
    template <typename List>
    constexpr int lastIndex (const List& list) noexcept { return (int) list.size() - 1; }
} // namespace choicelists

/** The LFO rate knob's range in Hz; synced rates are held to it too. */
namespace lforates
{
    inline constexpr float lowest = 0.01f;
    inline constexpr float highest = 50.0f;
} // namespace lforates

} // namespace halvo
