#pragma once

#include <cstdint>

namespace halvo
{

/** The settings of one state-variable filter for the current block. The filter reads them
    (dsp/DualFilter.h) and the voice record carries one per filter (blockstate/VoiceSharedState.h). */
struct SingleFilterParams
{
    bool enabled = true;
    int32_t mode = 0;         // FilterMode: 0 Low, 1 High, 2 Band, 3 Notch
    int32_t slope = 0;        // 0 = 12 dB, 1 = 24 dB
    float cutoff = 12000.0f;  // Hz
    float resonance = 0.2f;   // 0..1
    float drive = 0.0f;       // 0..1
    float mix = 1.0f;         // 0..1
    float keyTrack = 0.0f;    // 0..1
};

} // namespace halvo
