#include "voice/PolySynthesiser.h"

namespace halvo
{

void PolySynthesiser::setVoiceLimit (int newLimit)
{
    newLimit = std::clamp (newLimit, 1, std::max (1, getNumVoices()));
    if (newLimit == voiceLimit)
        return;

    // Whatever sounds goes entirely, as with a new set of voices.
    allNotesOff (0, false);
    voiceLimit = newLimit;
}

juce::SynthesiserVoice* PolySynthesiser::findFreeVoice (juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber,
                                                        bool stealIfNoneAvailable) const
{
    for (int i = 0; i < usableVoices(); ++i)
        if (auto* voice = getVoice (i); ! voice->isVoiceActive() && voice->canPlaySound (sound))
            return voice;

    return stealIfNoneAvailable ? findVoiceToSteal (sound, midiChannel, midiNoteNumber) : nullptr;
}

juce::SynthesiserVoice* PolySynthesiser::findVoiceToSteal (juce::SynthesiserSound* sound, int midiChannel, int midiNoteNumber) const
{
    // With every voice in use the framework's choice (oldest released, never the top or bottom
    // held note where it can help it) is right, and it looks only at voices that are playing.
    if (usableVoices() >= getNumVoices())
        return juce::Synthesiser::findVoiceToSteal (sound, midiChannel, midiNoteNumber);

    // Fewer usable voices (mono): the oldest of them goes.
    juce::SynthesiserVoice* oldest = nullptr;
    for (int i = 0; i < usableVoices(); ++i)
        if (auto* voice = getVoice (i); voice->canPlaySound (sound) && (oldest == nullptr || voice->wasStartedBefore (*oldest)))
            oldest = voice;
    return oldest;
}

void PolySynthesiser::handleSustainPedal (int midiChannel, bool isDown)
{
    if (midiChannel >= 1 && midiChannel <= 16)
        sustainPedalsDown.set ((size_t) midiChannel, isDown);

    juce::Synthesiser::handleSustainPedal (midiChannel, isDown);
}

void PolySynthesiser::allNotesOff (int midiChannel, bool allowTailOff)
{
    juce::Synthesiser::allNotesOff (midiChannel, allowTailOff);

    // "All notes off" ends notes, not pedals.
    for (int channel = 1; channel <= 16; ++channel)
        if (sustainPedalsDown.test ((size_t) channel))
            juce::Synthesiser::handleSustainPedal (channel, true);
}

} // namespace halvo
