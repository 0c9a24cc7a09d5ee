#pragma once

#include "TempoMap.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace halvo
{

/** The transport of an offline render: tells the processor where the block it is about to
    render starts, in samples, seconds and quarter notes, with the tempo and meter the song's
    tempo map has there. The renderer moves it before every block; it never moves by itself. */
class TempoMapPlayHead final : public juce::AudioPlayHead
{
public:
    /** Keeps a reference to the map, which must outlive the play-head. */
    TempoMapPlayHead (const TempoMap& map, double sampleRate) noexcept;

    void setPosition (juce::int64 samplePosition) noexcept { position = samplePosition; }
    void setPlaying (bool shouldPlay) noexcept { playing = shouldPlay; }

    juce::int64 getSamplePosition() const noexcept { return position; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    const TempoMap& tempoMap;
    double sampleRate;
    juce::int64 position = 0;
    bool playing = true;
};

} // namespace halvo
