/*
 * Checks how capture analysis is turned into text. noteName maps a frequency to a note name, an
 * octave and a cents offset. report writes the engine's analysis as one "key: value" line per
 * field.
 */
#include "capture/CaptureReadout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halvo
{

TEST (CaptureReadout, NoteNamesCarryTheOctaveAndTheCentsOff)
{
    // 443.1 Hz is 1200·log2(443.1/440) ≈ +12 cents and 430 Hz ≈ −40 cents, while exact pitches
    // print no cents. The octave can be negative, as in C-1 at 8.18 Hz. Zero, negative, NaN and
    // infinite frequencies all print "--".
    const std::pair<float, const char*> cases[] = {
        { 440.0f, "A4" },       { 443.1f, "A4 +12c" },  { 430.0f, "A4 -40c" },
        { 261.62576f, "C4" },   { 466.16f, "A#4" },     { 8.1758f, "C-1" },
        { 4186.0f, "C8" },      { 27.5f, "A0" },        { 0.0f, "--" },
        { -5.0f, "--" },        { std::numeric_limits<float>::quiet_NaN(), "--" },
        { std::numeric_limits<float>::infinity(), "--" },
    };
    for (const auto& [frequency, expected] : cases)
        EXPECT_EQ (CaptureReadout::noteName (frequency), expected) << frequency;
}

TEST (CaptureReadout, ReportListsTheAnalysisOneFieldPerLine)
{
    CaptureEngine engine;
    // An engine with nothing loaded reports only the captured line.
    EXPECT_EQ (CaptureReadout::report (engine), "captured: no\n");

    juce::AudioBuffer<float> tone (1, 48000);
    for (int i = 0; i < 48000; ++i)
        tone.setSample (0, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / 48000.0));
    engine.loadAudioBuffer (tone, 48000.0);

    const auto lines = juce::StringArray::fromLines (CaptureReadout::report (engine).trimEnd());
    // An absent key yields "<missing>", so the comparison below fails and shows the key rather
    // than the lookup breaking.
    const auto field = [&lines] (const char* key)
    {
        for (const auto& line : lines)
            if (line.startsWith (juce::String (key) + ": "))
                return line.fromFirstOccurrenceOf (": ", false, false);
        return juce::String ("<missing>");
    };

    EXPECT_NEAR (field ("root_hz").getDoubleValue(), 220.0, 0.2);
    EXPECT_EQ (field ("note"), "A3");
    EXPECT_EQ (field ("confidence"), "1.000");
    EXPECT_EQ (field ("method"), "yin_multiwindow");
    EXPECT_EQ (field ("fallback"), "no");
    // A steady one-second tone gives eight per-window estimates, and every window counts as an
    // inlier.
    EXPECT_EQ (juce::StringArray::fromTokens (field ("window_hz"), ",", "").size(), 8);
    EXPECT_EQ (field ("window_inlier"), "1,1,1,1,1,1,1,1");
}

} // namespace halvo
