/*
 * Answers the processor's position query from the sample position the renderer last set. It
 * converts that position to seconds with the sample rate and asks the TempoMap for the musical
 * position there. Recording and looping are always reported off.
 */
#include "TempoMapPlayHead.h"

namespace halvo
{

// A non-positive rate falls back to 44100, so getPosition never divides by zero.
TempoMapPlayHead::TempoMapPlayHead (const TempoMap& map, double rate) noexcept
    : tempoMap (map), sampleRate (rate > 0.0 ? rate : 44100.0)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> TempoMapPlayHead::getPosition() const
{
    const double seconds = (double) position / sampleRate;
    const auto musical = tempoMap.positionAt (seconds);

    PositionInfo info;
    info.setTimeInSamples (position);
    info.setTimeInSeconds (seconds);
    info.setBpm (musical.bpm);
    info.setTimeSignature (TimeSignature { musical.numerator, musical.denominator });
    info.setPpqPosition (musical.ppq);
    info.setPpqPositionOfLastBarStart (musical.lastBarStartPpq);
    info.setBarCount (musical.barCount);
    info.setIsPlaying (playing);
    info.setIsRecording (false);
    info.setIsLooping (false);
    return info;
}

} // namespace halvo
