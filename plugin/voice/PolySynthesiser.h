#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <bitset>

namespace halvo
{

/** The framework's synthesiser with two changes.

    Its voices are all made once, and a voice limit says how many of them notes may use (one
    in mono): switching between mono and poly then only cuts what sounds, where rebuilding the
    voices would allocate and build sixteen voices inside an audio block.

    And the sustain pedals stay right through "all notes off": the framework forgets the pedal
    of every channel when any channel's notes are all turned off, while the pedals are still
    down, so notes played afterwards ended with their keys and the synthesiser's record of the
    pedals no longer matched its voices'. This one remembers which pedals are down and puts
    them back. */
class PolySynthesiser final : public juce::Synthesiser
{
public:
    /** How many of the voices (the first ones) notes may use, at most the number of voices.
        A change cuts every sounding voice at once. Audio thread. */
    void setVoiceLimit (int newLimit);
    int getVoiceLimit() const noexcept { return voiceLimit; }

    void handleSustainPedal (int midiChannel, bool isDown) override;
    void allNotesOff (int midiChannel, bool allowTailOff) override;

protected:
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber,
                                           bool stealIfNoneAvailable) const override;
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber) const override;

private:
    int usableVoices() const noexcept { return std::min (voiceLimit, getNumVoices()); }

    int voiceLimit = 1 << 30;
    std::bitset<17> sustainPedalsDown;   // by MIDI channel, 1 to 16
};

} // namespace halvo
