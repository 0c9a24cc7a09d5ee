#pragma once

#include "blockstate/BlockSettings.h"
#include "blockstate/VoiceSharedState.h"
#include "capture/AudioInputCapture.h"
#include "capture/CaptureEngine.h"
#include "capture/CaptureSession.h"
#include "capture/InputBusRecorder.h"
#include "engine/Arpeggiator.h"
#include "engine/CapturePreviewPlayer.h"
#include "engine/EditorMidiQueue.h"
#include "engine/EffectModulation.h"
#include "engine/MidiTransforms.h"
#include "engine/SharedStateRefresher.h"
#include "engine/UserModulation.h"
#include "fx/EffectsSection.h"
#include "modulation/GlobalModulation.h"
#include "modulation/ModulationRanges.h"
#include "presets/CurrentPresetRecord.h"
#include "presets/PresetCatalogue.h"
#include "voice/PolySynthesiser.h"
#include "wavetable/SharedWavetables.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace halvo
{

/** The engine root: owns every piece of audio-side state (parameters, voices, modulation,
    effects, capture) and runs the audio block.

    The audio block runs its stages in a fixed order: input-bus recording, clear, shared-state
    refresh, global modulation, on-screen keyboard and editor MIDI, transpose, voice count,
    note stealing, arpeggiator, voices, captured-audio preview, fixed effects, effects rack,
    master gain, output safety clip and the output peak.

    It has no editor: the plug-in (entry/HalvoSynthPlugin.h) adds it, so that a program without
    a screen builds the processor without linking the editor. */
class HalvoSynthAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxVoices = 16;

    HalvoSynthAudioProcessor();
    ~HalvoSynthAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    //==============================================================================
    /** Rewrites the voices' shared state, the global modulation settings and the capture
        input settings from the parameters. First thing every audio block. */
    void refreshSharedStateFromParameters();

    //==============================================================================
    // What the editor (and tests) read and drive. All message thread unless noted.

    juce::AudioProcessorValueTreeState& getParameters() noexcept { return parameters; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    /** Queues a short MIDI message from an editor control (the wheels) for the next block,
        at the given sample position. */
    bool queueEditorMidi (const juce::MidiMessage& message, int samplePosition = 0) noexcept;

    InputBusRecorder& getInputBusRecorder() noexcept { return inputBusRecorder; }
    AudioInputCapture& getAudioInputCapture() noexcept { return audioInputCapture; }
    const Arpeggiator& getArpeggiator() const noexcept { return arpeggiator; }
    CaptureEngine& getCaptureEngine() noexcept { return captureEngine; }
    const WavetableBank& getWavetableBank() const noexcept { return wavetables.bank; }
    const WavetableLibrary& getWavetableLibrary() const noexcept { return wavetables.library; }

    /** Largest absolute output sample of the last block. */
    float getOutputPeak() const noexcept { return outputPeak.load (std::memory_order_relaxed); }

    /** Voices notes may use: 16, or 1 in mono mode. */
    int getNumVoices() const noexcept { return synth.getVoiceLimit(); }

    /** Voices that are playing a note (held or releasing). */
    int countSoundingVoices() const noexcept;

    /** True when a voice is playing the given (transposed) note. */
    bool isNoteSounding (int midiNote) const noexcept;

    //==============================================================================
    // Modulation: what the editor's chips, knob rings, menus and LFO panels call (UserModulation
    // says what each does and from which threads).

    bool createRouteFromDrop (const juce::String& sourceKey, const juce::String& parameterId)
    {
        return userModulation.createRouteFromDrop (sourceKey, parameterId);
    }
    bool setRouteDepthForParameter (const juce::String& parameterId, float depth)
    {
        return userModulation.setRouteDepthForParameter (parameterId, depth);
    }
    void setRouteDepth (int routeIndex, float depth) { userModulation.setRouteDepth (routeIndex, depth); }
    void removeRoute (int routeIndex) { userModulation.removeRoute (routeIndex); }
    void removeRoutes (const std::vector<int>& routePositions) { userModulation.removeRoutes (routePositions); }
    std::vector<UserModRoute> getModRoutes() const { return userModulation.getRoutes(); }

    /** LFO n (1..10): its drawn points, whether the drawing is played, and its phase. */
    std::vector<LfoPoint> getLfoPoints (int lfoNumber) const { return userModulation.getLfoPoints (lfoNumber); }
    void setLfoPoints (int lfoNumber, const std::vector<LfoPoint>& points)
    {
        userModulation.setLfoPoints (lfoNumber, points);
    }
    bool isLfoCustomActive (int lfoNumber) const { return userModulation.isLfoCustomActive (lfoNumber); }
    void setLfoCustomActive (int lfoNumber, bool active) { userModulation.setLfoCustomActive (lfoNumber, active); }
    float getLfoPhase (int lfoNumber) const noexcept { return globalModulation.getPhaseReadout (lfoNumber); }

    GlobalModulation& getGlobalModulation() noexcept { return globalModulation; }

    /** Moves whenever the whole sound is replaced (a restored state or a factory program).
        Any thread. */
    uint32_t getSoundReplacedCount() const noexcept { return userModulation.getSoundReplacedCount(); }

    //==============================================================================
    // The current preset: what the sound is called, saved with it in the state. A program
    // names itself; a loaded or saved preset is named by the preset code.
    CurrentPresetRecord& getCurrentPresetRecord() noexcept { return currentPreset; }

    /** The preset catalogue this processor's editors list, shared with every other editor of
        the process: made (and first read, in the background) on the first call, then kept as
        long as the processor lives, so that an editor opened again finds it read. Message
        thread. */
    std::shared_ptr<PresetCatalogue> getPresetCatalogue();

    //==============================================================================
    // The effects rack's order (in memory only; the rack panel's arrows move its entries).
    EffectsSection::Order getRackOrder() const noexcept { return effects.getRackOrder(); }
    void moveRackSlot (int from, int to) noexcept { effects.moveSlot (from, to); }

    //==============================================================================
    // Captured sounds: takes, drops and the "PREVIEW ORIGINAL" player.

    /** Starts and stops takes, reads dropped files and hands their analysed sounds over, off
        the message thread and whether or not the editor is open. */
    CaptureSession& getCaptureSession() noexcept { return captureSession; }

    /** Collects a finished take and hands it over at once, on the calling thread: the
        input-bus recorder's take if one is waiting, else the input device's. The take goes to
        the capture engine for analysis, the preview stops and the take becomes the previewed
        sound. Returns whether a take was collected. */
    bool collectFinishedCapture();

    /** Hands a recorded or dropped sound to the capture engine for analysis, stops the preview
        and makes the sound the previewed one (see publishCapturedAudio), on the calling thread:
        for tools and tests. The editor goes through the capture session instead. */
    void loadCapturedSound (const juce::AudioBuffer<float>& buffer, double sampleRate);

    /** Makes a copy of a captured or dropped sound the previewed one (without playing it).
        When the capture engine accepted the sound, the captured source is switched on and its
        level raised to 0.7 if it was nearly silent. Call after the capture engine has analysed
        the sound, with the preview stopped. A restored state's sound is previewed from its
        grain source and changes no parameter. */
    void publishCapturedAudio (const juce::AudioBuffer<float>& buffer, double sampleRate);

    // The preview player (CapturePreviewPlayer says what each does and from which threads).
    void togglePreview() noexcept { capturePreview.toggle(); }
    void stopPreview() noexcept { capturePreview.stop(); }
    bool isPreviewPlaying() const noexcept { return capturePreview.isPlaying(); }
    int getPreviewLength() const noexcept { return capturePreview.getLength(); }
    uint32_t getCapturedSoundCount() const noexcept { return capturePreview.getSoundCount(); }
    int getPreviewReadPosition() const noexcept { return capturePreview.getReadPosition(); }
    double getPreviewSampleRate() const noexcept { return capturePreview.getSampleRate(); }
    /** The newest previewed sound, as the message thread sees it. */
    const juce::AudioBuffer<float>* getPreviewedBuffer() const noexcept { return &getPreviewSlot (getCurrentPreviewSlot()); }
    std::shared_ptr<const juce::AudioBuffer<float>> getPreviewedSoundCopy() const { return capturePreview.getSoundCopy(); }
    int getCurrentPreviewSlot() const noexcept { return capturePreview.getCurrentSlot(); }
    const juce::AudioBuffer<float>& getPreviewSlot (int index) const { return capturePreview.getSlot (index); }

    // Audio-thread records, exposed read-only for inspection between blocks.
    const VoiceSharedState& getSharedState() const noexcept { return sharedState; }
    const ModulationBlockSettings& getModulationSettings() const noexcept { return modulationSettings; }
    const CaptureInputSettings& getCaptureInputSettings() const noexcept { return captureInputSettings; }

private:
    //==============================================================================
    // The stages of the audio block, in the order processBlock runs them.
    void recordCaptureInput (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void runGlobalModulation (int numSamples) noexcept;
    void mergeKeyboardMidi (juce::MidiBuffer& midiMessages, int numSamples);
    void applyGlobalTranspose (juce::MidiBuffer& midiMessages);
    void takeControllers (const juce::MidiBuffer& midiMessages) noexcept;
    void updateVoiceCount();
    const juce::MidiBuffer& runArpeggiator (const juce::MidiBuffer& midiMessages, int numSamples) noexcept;
    void processFixedEffects (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void processEffectsRack (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    static BusesProperties createBusLayout();

    // The captured sound in the saved state: written from the engine's current sound (its
    // encoding kept until the sound changes, since hosts save often), read back into the
    // engine and the preview player.
    juce::ValueTree makeCapturedSoundTree();
    void restoreCapturedSound (const juce::ValueTree& capturedSoundTree);
    /** Gives every parameter of a loaded state a usable "PARAM" value: non-finite values and
        missing parameters take the default. */
    void completeParameterValues (juce::ValueTree& loaded) const;
    void createVoices();
    CaptureSession::Hooks makeCaptureHooks();

    //==============================================================================
    // The tables never change once built, so every processor in the process shares one copy.
    const SharedWavetables& wavetables;
    CaptureEngine captureEngine;
    GlobalModulation globalModulation;
    UserModulation userModulation { globalModulation };
    VoiceSharedState sharedState;
    PolySynthesiser synth;
    juce::AudioProcessorValueTreeState parameters;
    SharedStateRefresher sharedStateRefresher;
    ModulationBlockSettings modulationSettings;
    CaptureInputSettings captureInputSettings;

    const std::atomic<float>* masterGainDb = nullptr;
    const std::atomic<float>* globalTransposeSemitones = nullptr;
    const std::atomic<float>* voiceMono = nullptr;

    struct ArpeggiatorParameters
    {
        const std::atomic<float>* on = nullptr;
        const std::atomic<float>* mode = nullptr;
        const std::atomic<float>* rate = nullptr;
        const std::atomic<float>* octaves = nullptr;
        const std::atomic<float>* gate = nullptr;
        const std::atomic<float>* hold = nullptr;
    };
    ArpeggiatorParameters arpParameters;
    Arpeggiator arpeggiator;
    EffectsSection effects;
    ModulationRanges modulationRanges;
    EffectModulation effectModulation;

    juce::MidiKeyboardState keyboardState;
    juce::MidiBuffer keyboardMidi;
    juce::MidiBuffer transposeScratch;
    NoteTransposer noteTransposer;
    EditorMidiQueue uiMidiQueue;

    // Written by program changes and by restored states, which hosts may send from different
    // threads.
    std::atomic<int> currentProgram { 0 };

    CurrentPresetRecord currentPreset;
    std::shared_ptr<PresetCatalogue> presetCatalogue;
    // A save or restore of the routes, drawn shapes, rack order and captured sound runs whole
    // under this lock, so a host saving on its own thread never sees half of a restore (each
    // piece also has a lock of its own against the editor's edits). Nothing called under it
    // calls out of the processor.
    std::mutex stateTransferLock;

    std::mutex capturedSoundEncodingLock;
    std::shared_ptr<const CaptureEngine::Sound> encodedCapturedSound;
    juce::ValueTree encodedCapturedSoundTree;

    InputBusRecorder inputBusRecorder;
    AudioInputCapture audioInputCapture;
    std::atomic<float> outputPeak { 0.0f };

    CapturePreviewPlayer capturePreview;

    // Last: its worker reads and analyses sounds that end in the members above, so it must stop
    // before any of them goes.
    CaptureSession captureSession;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalvoSynthAudioProcessor)
};

} // namespace halvo
