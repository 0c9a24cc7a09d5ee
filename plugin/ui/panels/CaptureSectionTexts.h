#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvo
{

/** What the capture section of the editor says: its fixed messages and the root and
    confidence readouts of a captured sound. */
namespace CaptureSectionTexts
{
    inline constexpr const char* title          = "HALVO CAPTURE ENGINE";
    inline constexpr const char* idle           = "Hit RECORD or DROP A SOUND to begin";
    inline constexpr const char* captured       = "Captured.  Play a MIDI note to hear it.";
    inline constexpr const char* capturedNoPitch = "No clear pitch: captured anyway, rooted at C4.";
    inline constexpr const char* capturedUnsure = "Captured, but the pitch is unsure: check the root.";
    inline constexpr const char* recording      = "Recording...  press [space] or CAPTURE to stop.";
    inline constexpr const char* processing     = "Processing...";
    inline constexpr const char* noInput        = "No mic input here. DROP A SOUND to capture instead.";
    inline constexpr const char* rootIdle       = "ROOT  ---";
    inline constexpr const char* confidenceIdle = "CONFIDENCE";
    inline constexpr const char* previewStart   = "PREVIEW ORIGINAL";
    inline constexpr const char* previewStop    = "STOP PREVIEW";

    // Which input a take records from, in the card's title row, with a tip that says more.
    inline constexpr const char* inputBus       = "SYNTH INPUT";
    inline constexpr const char* inputDevice    = "DEFAULT INPUT";
    inline constexpr const char* inputBusTip    = "Records the synthesizer's own input: what is connected to in_1 and in_2 "
                                                  "(or the plug-in's input in a host).";
    inline constexpr const char* inputDeviceTip = "Nothing reaches the synthesizer's own input, so takes record the "
                                                  "system's default input device.";

    struct Readout
    {
        juce::String text;
        juce::Colour colour;
    };

    /** "ROOT  A4 +12c  443.1 Hz": gold from confidence 0.5 up, grey below. A root that is not a
        positive number reads "--". */
    Readout root (float rootFrequency, float confidence);

    /** "CONFIDENCE  HIGH" (gold, from 0.85), "CONFIDENCE  MED" (amber, from 0.5) or
        "CONFIDENCE  LOW" (grey). */
    Readout confidence (float confidence);

    /** How many of the three confidence dots are lit for a valid capture: one always, two from
        0.5, three from 0.85. */
    int litConfidenceDots (float confidence);

    /** The status line for a new capture: the plain "Captured." line in gold when its root was
        found with at least medium confidence; an amber line that says the pitch is unsure, or
        that none was found and the sound was kept at the default root, otherwise. */
    Readout capturedStatus (bool pitched, float confidence);

    /** "Loaded kick.wav ..." after a dropped file was read. */
    juce::String loaded (const juce::String& fileName);
} // namespace CaptureSectionTexts

} // namespace halvo
