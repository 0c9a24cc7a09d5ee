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

void PolySynthesiser::pressKey (int midiNoteNumber) noexcept
{
    releaseKey (midiNoteNumber);
    if (numHeldKeys < (int) heldKeys.size())
        heldKeys[(size_t) numHeldKeys++] = midiNoteNumber;
}

void PolySynthesiser::releaseKey (int midiNoteNumber) noexcept
{
    const auto end = heldKeys.begin() + numHeldKeys;
    const auto found = std::find (heldKeys.begin(), end, midiNoteNumber);
    if (found != end)
    {
        std::move (found + 1, end, found);
        --numHeldKeys;
    }
}

void PolySynthesiser::noteOn (int midiChannel, int midiNoteNumber, float velocity)
{
    const bool overlaps = numHeldKeys > 0;
    pressKey (midiNoteNumber);

    if (playsLegato() && overlaps && legatoKey >= 0)
    {
        auto* voice = getVoice (0);
        if (auto* legatoVoice = dynamic_cast<LegatoVoice*> (voice); legatoVoice != nullptr && voice->isVoiceActive())
        {
            legatoVoice->moveToNote (midiNoteNumber);
            legatoKey = midiNoteNumber;
            return;
        }
    }

    // A phrase begins (or no legato): the note starts as always.
    legatoKey = playsLegato() ? midiNoteNumber : -1;
    phraseChannel = midiChannel;
    juce::Synthesiser::noteOn (midiChannel, midiNoteNumber, velocity);
}

void PolySynthesiser::noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff)
{
    releaseKey (midiNoteNumber);

    // A phrase runs to its last key as it began, even when legato was switched off meanwhile:
    // the voice still plays the phrase's first note for the framework, and only the phrase can
    // end it.
    if (legatoKey >= 0)
    {
        auto* voice = getVoice (0);
        const int phraseNote = voice->getCurrentlyPlayingNote();

        if (midiNoteNumber != legatoKey)
        {
            // A key under the one that sounds was let go: the phrase goes on. (The phrase's own
            // first key among them: the framework still counts it as held until the phrase ends.)
            if (phraseNote >= 0)
                return;
        }
        else if (numHeldKeys > 0 && phraseNote >= 0)
        {
            if (auto* legatoVoice = dynamic_cast<LegatoVoice*> (voice))
            {
                legatoKey = heldKeys[(size_t) numHeldKeys - 1];
                legatoVoice->moveToNote (legatoKey);
                return;
            }
        }
        else
        {
            // The last key of the phrase: the voice ends as the note that began it, on the
            // channel that began it (the phrase may have moved through keys of other channels).
            legatoKey = -1;
            if (phraseNote >= 0)
            {
                juce::Synthesiser::noteOff (phraseChannel, phraseNote, velocity, allowTailOff);
                return;
            }
        }
    }

    juce::Synthesiser::noteOff (midiChannel, midiNoteNumber, velocity, allowTailOff);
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
    numHeldKeys = 0;
    legatoKey = -1;

    // "All notes off" ends notes, not pedals.
    for (int channel = 1; channel <= 16; ++channel)
        if (sustainPedalsDown.test ((size_t) channel))
            juce::Synthesiser::handleSustainPedal (channel, true);
}

} // namespace halvo
