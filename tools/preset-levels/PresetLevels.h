#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace halvo
{

/** What a preset sounds like in level: rendered offline over the same chord sequence for
    every preset, so that presets can be compared with each other and checked against the
    output's soft clip. */
struct PresetLevel
{
    juce::String name;
    bool loaded = false;
    /** RMS of both channels over the held chords, in dBFS. */
    double rmsDb = -200.0;
    /** How loud it sounds: for each chord the RMS of its loudest 400 ms, in dBFS, averaged
        over the chords. A pluck is heard at its strike, not at its decayed tail. */
    double loudnessDb = -200.0;
    /** Largest output sample over the whole render, in dBFS (the soft clip starts at -0.18). */
    double peakDb = -200.0;
    /** The peak the output would have reached without the soft clip, in dBFS. */
    double unclippedPeakDb = -200.0;
    /** Mean of each channel over the held chords, in full scale; the larger in magnitude. */
    double dcOffset = 0.0;
    /** Share of the held chords' samples at or above the soft clip's threshold. */
    double clippedShare = 0.0;
};

namespace PresetLevels
{
    /** The chords every preset plays, each held two seconds then released for one: a low note,
        a triad, a seventh chord and an eight-note chord over three octaves, velocity 100. */
    const std::vector<std::vector<int>>& chordSequence();

    /** Loads the preset file into a fresh synthesizer and measures it at 48 kHz. A file that
        does not load gives an entry with loaded false. */
    PresetLevel measure (const juce::File& presetFile);

    /** Every preset file directly inside the folder, sorted by name. */
    std::vector<PresetLevel> measureFolder (const juce::File& folder);

    /** A table with a line per preset: name, RMS, peak, DC and the clipped share. */
    juce::String formatTable (const std::vector<PresetLevel>&);
} // namespace PresetLevels

} // namespace halvo
