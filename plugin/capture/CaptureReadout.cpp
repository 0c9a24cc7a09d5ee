/*
 * Formats the capture engine's state as text. It produces note names from a frequency, a fixed
 * message for each rejection, and a report with one line per field. The report reads the engine's
 * atomics and a copy of its diagnostics.
 */
#include "capture/CaptureReadout.h"

#include <cmath>

namespace halvo::CaptureReadout
{

namespace
{
    // Ties round away from zero: 2.5 becomes 3 and -2.5 becomes -3, so positive and negative
    // offsets round alike.
    int roundHalfAwayFromZero (double value) { return (int) (value < 0.0 ? -std::floor (-value + 0.5) : std::floor (value + 0.5)); }

    // When decimals is above zero, each value is written with that many decimals; otherwise it is
    // cast to int. Values are joined by commas without spaces, and an empty vector gives an empty
    // string.
    template <typename Value>
    juce::String joined (const std::vector<Value>& values, int decimals)
    {
        juce::StringArray texts;
        for (const auto value : values)
            texts.add (decimals > 0 ? juce::String ((double) value, decimals) : juce::String ((int) value));
        return texts.joinIntoString (",");
    }
} // namespace

juce::String noteName (float frequency)
{
    if (! std::isfinite (frequency) || frequency <= 0.0f)
        return "--";

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // For example, 443.1 Hz gives midi ≈ 69.12, so note 69 and cents 12. That is "A" (69 mod 12 =
    // 9) in octave 69/12 − 1 = 4, giving "A4 +12c".
    const double midi = 12.0 * std::log2 ((double) frequency / 440.0) + 69.0;
    const int note = roundHalfAwayFromZero (midi);
    const int cents = roundHalfAwayFromZero ((midi - note) * 100.0);

    // Adding 12 before the second modulo keeps the index within 0..11 for a negative note number.
    juce::String name = names[((note % 12) + 12) % 12];
    name << (note / 12 - 1);
    if (cents > 0)
        name << " +" << cents << "c";
    else if (cents < 0)
        name << " " << cents << "c";
    return name;
}

juce::String rejectionMessage (CaptureAnalysis::Rejection rejection)
{
    switch (rejection)
    {
        case CaptureAnalysis::Rejection::empty:    return "Nothing was recorded.";
        case CaptureAnalysis::Rejection::tooShort: return "That sound is too short to capture.";
        case CaptureAnalysis::Rejection::silent:   return "That sound is silent: nothing to capture.";
        case CaptureAnalysis::Rejection::none:     break;
    }
    // Rejection::none, and any value outside the listed cases, yields an empty string.
    return {};
}

juce::String report (const CaptureEngine& engine)
{
    if (! engine.hasData())
        return "captured: no\n";

    const auto diagnostics = engine.getDiagnostics();
    const auto root = engine.getRootFrequency();

    juce::String text;
    text << "captured: yes\n"
         << "root_hz: " << juce::String (root, 3) << "\n"
         << "note: " << noteName (root) << "\n"
         << "confidence: " << juce::String (engine.getConfidence(), 3) << "\n"
         << "pitched: " << (engine.isPitched() ? "yes" : "no") << "\n"
         << "method: " << diagnostics.method << "\n"
         << "fallback: " << (diagnostics.fallbackUsed ? "yes" : "no") << "\n"
         << "median_hz: " << juce::String (diagnostics.medianFrequency, 3) << "\n"
         << "window_hz: " << joined (diagnostics.windowFrequencies, 3) << "\n"
         << "window_confidence: " << joined (diagnostics.windowConfidences, 1) << "\n"
         << "window_inlier: " << joined (diagnostics.windowInliers, 0) << "\n";
    return text;
}

} // namespace halvo::CaptureReadout
