/*
 * Turns a captured sound's root frequency and confidence into the card's texts and colours, with
 * the same two thresholds throughout: 0.5 for medium and 0.85 for high.
 */
#include "ui/panels/CaptureSectionTexts.h"

#include "capture/CaptureReadout.h"
#include "ui/style/Brand.h"

#include <cmath>

namespace halvo::CaptureSectionTexts
{

Readout root (float rootFrequency, float confidence)
{
    const bool known = std::isfinite (rootFrequency) && rootFrequency > 0.0f;
    const auto name = known ? CaptureReadout::noteName (rootFrequency) : juce::String ("--");
    // An unknown root still prints a number, "0.0", with one decimal place.
    const auto hertz = juce::String (known ? rootFrequency : 0.0f, 1);
    return { "ROOT  " + name + "  " + hertz + " Hz", confidence >= 0.5f ? brand::accentGold : brand::textGrey };
}

Readout confidence (float confidenceValue)
{
    if (confidenceValue >= 0.85f)
        return { "CONFIDENCE  HIGH", brand::accentGold };
    if (confidenceValue >= 0.5f)
        return { "CONFIDENCE  MED", brand::accentAmber };
    return { "CONFIDENCE  LOW", brand::textGrey };
}

int litConfidenceDots (float confidenceValue)
{
    // Written as a negation so a NaN confidence, for which every comparison is false, lights no
    // dot.
    if (! (confidenceValue >= 0.0f))
        return 0;
    return confidenceValue >= 0.85f ? 3 : (confidenceValue >= 0.5f ? 2 : 1);
}

Readout capturedStatus (bool pitched, float confidenceValue)
{
    if (! pitched)
        return { capturedNoPitch, brand::accentAmber };
    // A NaN confidence fails this test too and reads as unsure.
    if (! (confidenceValue >= 0.5f))
        return { capturedUnsure, brand::accentAmber };
    return { captured, brand::accentGold };
}

juce::String loaded (const juce::String& fileName)
{
    return "Loaded " + fileName + " ...";
}

} // namespace halvo::CaptureSectionTexts
