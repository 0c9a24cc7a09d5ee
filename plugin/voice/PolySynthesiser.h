#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <bitset>

namespace halvo
{

/** A voice that can move to another note without starting again (for legato). */
class LegatoVoice
{
public:
    virtual ~LegatoVoice() = default;
    /** Takes the note's pitch (gliding when the voice glides) and keeps its envelopes running. */
    virtual void moveToNote (int midiNoteNumber) noexcept = 0;
};

/** The framework's synthesiser with three changes.

    Its voices are all made once, and a voice limit says how many of them notes may use (one
    in mono): switching between mono and poly then only cuts what sounds, where rebuilding the
    voices would allocate and build sixteen voices inside an audio block.

    And the sustain pedals stay right through "all notes off": the framework forgets the pedal
    of every channel when any channel's notes are all turned off, while the pedals are still
    down, so notes played afterwards ended with their keys and the synthesiser's record of the
    pedals no longer matched its voices'. This one remembers which pedals are down and puts
    them back.

    And mono can play legato: while a key is held, a new key moves the one voice to its pitch
    without starting its envelopes again, and letting go of the key that sounds returns to the
    newest key still held. The framework still sees one note, the one that began the phrase,
    so pedals and "all notes off" treat the phrase as that note. */
class PolySynthesiser final : public juce::Synthesiser
{
public:
    /** How many of the voices (the first ones) notes may use, at most the number of voices.
        A change cuts every sounding voice at once. Audio thread. */
    void setVoiceLimit (int newLimit);
    int getVoiceLimit() const noexcept { return voiceLimit; }

    /** Legato in mono (voice limit 1): see above. Audio thread. */
    void setLegato (bool shouldPlayLegato) noexcept { legato = shouldPlayLegato; }
    bool isLegato() const noexcept { return legato; }

    void noteOn (int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void handleSustainPedal (int midiChannel, bool isDown) override;
    void allNotesOff (int midiChannel, bool allowTailOff) override;

protected:
    juce::SynthesiserVoice* findFreeVoice (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber,
                                           bool stealIfNoneAvailable) const override;
    juce::SynthesiserVoice* findVoiceToSteal (juce::SynthesiserSound*, int midiChannel, int midiNoteNumber) const override;

private:
    int usableVoices() const noexcept { return std::min (voiceLimit, getNumVoices()); }

    bool playsLegato() const noexcept { return legato && usableVoices() == 1; }
    void pressKey (int midiNoteNumber) noexcept;
    void releaseKey (int midiNoteNumber) noexcept;

    int voiceLimit = 1 << 30;
    std::bitset<17> sustainPedalsDown;   // by MIDI channel, 1 to 16

    bool legato = false;
    /** The keys held, oldest first, each once (fixed storage: the audio thread never allocates). */
    std::array<int, 128> heldKeys {};
    int numHeldKeys = 0;
    /** The key whose pitch the mono voice plays inside a legato phrase, -1 outside one. */
    int legatoKey = -1;
    /** The channel of the note that began the phrase, which the framework's voice plays. */
    int phraseChannel = 1;
};

} // namespace halvo
