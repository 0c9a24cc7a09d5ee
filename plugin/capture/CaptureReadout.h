#pragma once

#include "capture/CaptureEngine.h"

#include <juce_core/juce_core.h>

namespace halvo
{

/** Texts that describe a captured sound: the note name the editor's root readout shows and a
    plain report of the whole analysis for command-line tools. */
namespace CaptureReadout
{
    /** The nearest equal-tempered note with the deviation in cents, "A4" for 440 Hz, "A4 +12c"
        for 443.1 Hz, "C4 -7c" below middle C; "--" for a frequency that is not positive. */
    juce::String noteName (float frequency);

    /** Why a sound was not captured, as the capture card says it: "Nothing was recorded.",
        "That sound is too short to capture." or "That sound is silent: nothing to capture.";
        empty for a sound that was not rejected. */
    juce::String rejectionMessage (CaptureAnalysis::Rejection);

    /** One "key: value" line per field, for scripts: root_hz, note, confidence, method,
        fallback, median_hz, window_hz, window_confidence, window_inlier (lists comma-separated).
        Without a captured sound only "captured: no" is written. */
    juce::String report (const CaptureEngine& engine);
} // namespace CaptureReadout

} // namespace halvo
