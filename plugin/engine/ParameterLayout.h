#pragma once

#include "parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvo
{

/** The choice lists of the choice parameters, item 0 first. Every consumer that shows or
    interprets a choice (the editor's menus, the refresh of the voice state) uses these, so a
    list exists exactly once. */
namespace choices
{
    const juce::StringArray& distortionModes();
    const juce::StringArray& arpModes();
    const juce::StringArray& arpRates();
    const juce::StringArray& oscillatorShapes();
    const juce::StringArray& wavetables();
    const juce::StringArray& warpModes();
    const juce::StringArray& subShapes();
    const juce::StringArray& captureModes();
    const juce::StringArray& filterModes();
    const juce::StringArray& filterSlopes();
    const juce::StringArray& filterRoutings();
    const juce::StringArray& lfoShapesBasic();    // LFO 1 and 2
    const juce::StringArray& lfoShapesExtended(); // LFO 3 to 10
    const juce::StringArray& lfoSyncDivisions();
} // namespace choices

/** The logarithmic ranges: a normalised position p maps to start * (end / start)^p. */
juce::NormalisableRange<float> makeLogRange (float start, float end);
juce::NormalisableRange<float> timeRange();      // 0.001 .. 8 s
juce::NormalisableRange<float> frequencyRange(); // 20 .. 20000 Hz
juce::NormalisableRange<float> lfoRateRange();   // 0.01 .. 50 Hz

/** Builds the complete parameter set in the order hosts list it. */
juce::AudioProcessorValueTreeState::ParameterLayout buildParameterLayout();


} // namespace halvo
