#include "engine/HalvoSynthAudioProcessor.h"

#include "engine/FactoryPresets.h"
#include "engine/MidiTransforms.h"
#include "engine/OutputStage.h"
#include "engine/ParameterLayout.h"
#include "engine/SavedStateFormat.h"
#include "parameters/ParameterChoices.h"
#include "parameters/ParameterIds.h"
#include "parameters/RawParameterReading.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "voice/SynthSound.h"
#include "voice/SynthVoice.h"

#include <cmath>
#include <set>

namespace halvo
{

namespace
{
    constexpr const char* productName = "HALVO SYNTHESIZER";
    constexpr size_t keyboardMidiBytes = 1024;
    constexpr size_t transposeScratchBytes = 4096;

    bool isMonoOrStereo (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    }

    /** A factory program names the sound it makes. */
    CurrentPreset programPreset (int program)
    {
        return { kFactoryPresets[(size_t) program].name, presetfile::defaultAuthor, {} };
    }
} // namespace

juce::AudioProcessor::BusesProperties HalvoSynthAudioProcessor::createBusLayout()
{
    // The input bus only feeds the capture recorder; its audio never reaches the output.
    return BusesProperties()
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
        .withInput ("Capture Input", juce::AudioChannelSet::stereo(), false);
}

HalvoSynthAudioProcessor::HalvoSynthAudioProcessor()
    : juce::AudioProcessor (createBusLayout()),
      wavetables (SharedWavetables::instance()),
      parameters (*this, nullptr, "HALVO_SYNTH_STATE", buildParameterLayout()),
      sharedStateRefresher (parameters),
      masterGainDb (parameters.getRawParameterValue (ids::masterGain)),
      globalTransposeSemitones (parameters.getRawParameterValue (ids::globalTranspose)),
      voiceMono (parameters.getRawParameterValue (ids::voiceMono)),
      arpParameters { parameters.getRawParameterValue (ids::arpOn),      parameters.getRawParameterValue (ids::arpMode),
                      parameters.getRawParameterValue (ids::arpRate),    parameters.getRawParameterValue (ids::arpOctaves),
                      parameters.getRawParameterValue (ids::arpGate),    parameters.getRawParameterValue (ids::arpHold) },
      effects (parameters),
      modulationRanges ([this] (const juce::String& id) -> const juce::NormalisableRange<float>*
                        {
                            auto* parameter = parameters.getParameter (id);
                            return parameter != nullptr ? &parameter->getNormalisableRange() : nullptr;
                        }),
      captureSession (captureEngine, audioInputCapture, inputBusRecorder, makeCaptureHooks())
{
    sharedState.wavetableBank = &wavetables.bank;
    sharedState.wavetableLibrary = &wavetables.library;
    sharedState.captureEngine = &captureEngine;
    sharedState.routeSnapshot = &globalModulation.getRouteSnapshot();
    for (int i = 0; i < numLfos; ++i)
        sharedState.lfos[(size_t) i] = &globalModulation.getLfo (i);
    for (int i = 0; i < numMacros; ++i)
        sharedState.macros[(size_t) i] = &globalModulation.getMacro (i);
    for (int k = 0; k < numControllerSources; ++k)
        sharedState.controllers[(size_t) k] = &globalModulation.getController (k);

    synth.addSound (new SynthSound());
    createVoices();
}

HalvoSynthAudioProcessor::~HalvoSynthAudioProcessor() = default;

//==============================================================================
const juce::String HalvoSynthAudioProcessor::getName() const { return productName; }
bool HalvoSynthAudioProcessor::acceptsMidi() const { return true; }
bool HalvoSynthAudioProcessor::producesMidi() const { return false; }
bool HalvoSynthAudioProcessor::isMidiEffect() const { return false; }
double HalvoSynthAudioProcessor::getTailLengthSeconds() const { return 0.0; }

// The plug-in's own class gives the processor its editor (entry/HalvoSynthPlugin.cpp).
bool HalvoSynthAudioProcessor::hasEditor() const { return false; }
juce::AudioProcessorEditor* HalvoSynthAudioProcessor::createEditor() { return nullptr; }

//==============================================================================
int HalvoSynthAudioProcessor::getNumPrograms() { return numFactoryPresets; }
int HalvoSynthAudioProcessor::getCurrentProgram() { return currentProgram.load(); }

void HalvoSynthAudioProcessor::setCurrentProgram (int index)
{
    const int program = juce::jlimit (0, numFactoryPresets - 1, index);
    currentProgram.store (program);

    // A program is a whole sound: everything it does not list goes back to its default first.
    // Routes, drawn LFO shapes and the rack order are the user's and stay.
    for (auto* parameter : juce::AudioProcessor::getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    for (const auto& [id, value] : kFactoryPresets[(size_t) program].values)
        if (auto* parameter = parameters.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    currentPreset.set (programPreset (program));
    userModulation.noteSoundReplaced();
}

std::shared_ptr<PresetCatalogue> HalvoSynthAudioProcessor::getPresetCatalogue()
{
    if (presetCatalogue == nullptr)
        presetCatalogue = PresetCatalogue::shared (findFactoryPresetFolder(), userPresetFolder());
    return presetCatalogue;
}

const juce::String HalvoSynthAudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numFactoryPresets)
        return {};
    return kFactoryPresets[(size_t) index].name;
}

void HalvoSynthAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
namespace
{
    const juce::Identifier currentProgramId { "currentProgram" };
    const juce::Identifier parameterIdId { "id" };
    const juce::Identifier parameterValueId { "value" };
    const juce::Identifier parameterType { "PARAM" };

    /** A stored program number, clamped to the programs there are (0 for one that is no number). */
    int programNumberOf (const juce::var& stored)
    {
        const double number = SavedStateFormat::readNumber (stored);
        return std::isfinite (number) ? (int) juce::jlimit (0.0, numFactoryPresets - 1.0, number) : 0;
    }

    void removeChildrenOfType (juce::ValueTree& tree, const juce::Identifier& type)
    {
        for (auto child = tree.getChildWithName (type); child.isValid(); child = tree.getChildWithName (type))
            tree.removeChild (child, nullptr);
    }
} // namespace

void HalvoSynthAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Flushes the current values into the tree and copies it under the tree's lock.
    auto state = parameters.copyState();
    state.setProperty (currentProgramId, currentProgram.load(), nullptr);

    // Hosts save from threads of their own: every piece below is read as a copy, and no
    // restore runs halfway meanwhile.
    std::unique_lock<std::mutex> transfer (stateTransferLock);

    removeChildrenOfType (state, SavedStateFormat::routesType);
    state.appendChild (userModulation.makeRoutesTree(), nullptr);

    removeChildrenOfType (state, SavedStateFormat::customLfoType);
    if (auto customLfos = userModulation.makeCustomLfoTree(); customLfos.isValid())
        state.appendChild (customLfos, nullptr);

    removeChildrenOfType (state, SavedStateFormat::capturedSoundType);
    if (auto capturedSound = makeCapturedSoundTree(); capturedSound.isValid())
        state.appendChild (capturedSound, nullptr);

    // Last, so that everything before it reads as in states written before the order was kept.
    removeChildrenOfType (state, SavedStateFormat::fxOrderType);
    state.appendChild (SavedStateFormat::makeFxOrderTree (getRackOrder()), nullptr);
    transfer.unlock();

    // The current preset's name, author and file, after all of the sound.
    removeChildrenOfType (state, CurrentPresetRecord::treeType);
    state.appendChild (currentPreset.toTree(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void HalvoSynthAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Nothing changes until the block is known to be one of our states.
    const auto xml = SavedStateFormat::unwrap (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (SavedStateFormat::rootType.toString()))
        return;

    const auto document = juce::ValueTree::fromXml (*xml);
    if (! document.isValid())
        return;

    // The tree keeps its own type whatever the letter case of the document's root.
    juce::ValueTree loaded (SavedStateFormat::rootType);
    loaded.copyPropertiesAndChildrenFrom (document, nullptr);

    if (loaded.hasProperty (currentProgramId))
        currentProgram.store (programNumberOf (loaded.getProperty (currentProgramId)));

    // A host may restore on its own thread while the editor edits and a save runs. Released
    // before the parameters are replaced, whose listeners may call back into the processor.
    std::unique_lock<std::mutex> transfer (stateTransferLock);

    userModulation.restore (loaded.getChildWithName (SavedStateFormat::routesType),
                            loaded.getChildWithName (SavedStateFormat::customLfoType));

    // A state from before the order was kept, or with a damaged one, leaves the rack as it is.
    if (const auto order = SavedStateFormat::readFxOrder (loaded.getChildWithName (SavedStateFormat::fxOrderType)))
        effects.setRackOrder (*order);

    restoreCapturedSound (loaded.getChildWithName (SavedStateFormat::capturedSoundType));
    transfer.unlock();

    completeParameterValues (loaded);

    // Replacing the tree sets every parameter from its "PARAM" child and tells its listeners.
    parameters.replaceState (loaded);

    // A state saved before the record was kept is named after its program.
    currentPreset.restore (loaded.getChildWithName (CurrentPresetRecord::treeType), programPreset (currentProgram.load()));

    userModulation.noteSoundReplaced();
}

juce::ValueTree HalvoSynthAudioProcessor::makeCapturedSoundTree()
{
    const auto sound = captureEngine.getCurrentSound();
    if (sound == nullptr)
        return {};

    // Compressing a long sound takes tens of milliseconds; a host may save at every edit.
    const std::lock_guard<std::mutex> lock (capturedSoundEncodingLock);
    if (sound != encodedCapturedSound)
    {
        encodedCapturedSoundTree = SavedStateFormat::makeCapturedSoundTree (*sound);
        encodedCapturedSound = sound;
    }
    return encodedCapturedSoundTree.createCopy();
}

void HalvoSynthAudioProcessor::restoreCapturedSound (const juce::ValueTree& capturedSoundTree)
{
    // A state without a sound (or with a damaged one) leaves the sound held now, as states
    // always did before sounds were saved.
    const auto sound = SavedStateFormat::readCapturedSound (capturedSoundTree);
    if (! sound)
        return;

    stopPreview();
    captureEngine.publishSound (*sound);

    const auto& grains = sound->grains.samples;
    juce::AudioBuffer<float> previewed (1, (int) grains.size());
    if (! grains.empty())
        previewed.copyFrom (0, 0, grains.data(), (int) grains.size());
    capturePreview.publish (previewed, sound->grains.sampleRate);
}

void HalvoSynthAudioProcessor::completeParameterValues (juce::ValueTree& loaded) const
{
    // A value that is not a finite number would reach the audio thread as NaN or infinity;
    // such a value counts as missing and the parameter takes its default.
    const auto defaultValueOf = [] (const juce::RangedAudioParameter& parameter)
    {
        return parameter.convertFrom0to1 (parameter.getDefaultValue());
    };

    std::set<juce::String> presentIds;
    for (auto child : loaded)
    {
        const auto id = child.getProperty (parameterIdId).toString();
        if (auto* parameter = parameters.getParameter (id))
        {
            presentIds.insert (id);
            if (! child.hasProperty (parameterValueId))
                continue;

            // Written back as a number, so that the parameter tree never reads the text itself.
            const double value = SavedStateFormat::readNumber (child.getProperty (parameterValueId));
            child.setProperty (parameterValueId, std::isfinite (value) ? value : (double) defaultValueOf (*parameter), nullptr);
        }
    }

    // A state saved before a parameter existed leaves that parameter at its default.
    for (auto* processorParameter : juce::AudioProcessor::getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);
        if (parameter == nullptr || presentIds.count (parameter->paramID) > 0)
            continue;

        juce::ValueTree child (parameterType);
        child.setProperty (parameterIdId, parameter->paramID, nullptr);
        child.setProperty (parameterValueId, defaultValueOf (*parameter), nullptr);
        loaded.appendChild (child, nullptr);
    }
}

//==============================================================================
bool HalvoSynthAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! isMonoOrStereo (layouts.getMainOutputChannelSet()))
        return false;

    // A disabled capture input is fine; an enabled one must be mono or stereo.
    if (layouts.inputBuses.isEmpty())
        return true;

    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || isMonoOrStereo (input);
}

void HalvoSynthAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    synth.setCurrentPlaybackSampleRate (sampleRate);
    globalModulation.prepare (sampleRate);
    arpeggiator.prepare (sampleRate);
    effects.prepare (sampleRate);

    keyboardMidi.ensureSize (keyboardMidiBytes);
    transposeScratch.ensureSize (transposeScratchBytes);
    capturePreview.prepare (sampleRate, samplesPerBlock);
}

void HalvoSynthAudioProcessor::releaseResources() {}

//==============================================================================
void HalvoSynthAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    recordCaptureInput (buffer, numSamples);
    buffer.clear();
    refreshSharedStateFromParameters();
    captureEngine.beginAudioBlock();
    runGlobalModulation (numSamples);

    mergeKeyboardMidi (midiMessages, numSamples);
    uiMidiQueue.drainInto (midiMessages, numSamples);
    applyGlobalTranspose (midiMessages);
    takeControllers (midiMessages);

    updateVoiceCount();
    synth.setNoteStealingEnabled (true);

    auto& notesToPlay = runArpeggiator (midiMessages, numSamples);
    synth.renderNextBlock (buffer, notesToPlay, 0, numSamples);

    capturePreview.addTo (buffer, numSamples);
    processFixedEffects (buffer, numSamples);
    processEffectsRack (buffer, numSamples);

    output::applyMasterGain (buffer, numSamples,
                             effectModulation.masterGainDb (raw::valueOr (masterGainDb, 0.0f),
                                                            globalModulation.getGlobalMatrix(), modulationRanges));
    output::applySoftClip (buffer, numSamples);
    outputPeak.store (output::peakOf (buffer, numSamples), std::memory_order_relaxed);
}

void HalvoSynthAudioProcessor::refreshSharedStateFromParameters()
{
    sharedStateRefresher.refresh (sharedState, modulationSettings, captureInputSettings, tempoFromPlayHead (getPlayHead()));
}

bool HalvoSynthAudioProcessor::queueEditorMidi (const juce::MidiMessage& message, int samplePosition) noexcept
{
    return uiMidiQueue.push (message, samplePosition);
}

namespace
{
    template <typename Predicate>
    int countActiveVoices (const juce::Synthesiser& synth, Predicate&& matches) noexcept
    {
        int count = 0;
        for (int i = 0; i < synth.getNumVoices(); ++i)
            if (auto* voice = synth.getVoice (i); voice != nullptr && voice->isVoiceActive() && matches (*voice))
                ++count;

        return count;
    }
} // namespace

int HalvoSynthAudioProcessor::countSoundingVoices() const noexcept
{
    return countActiveVoices (synth, [] (const juce::SynthesiserVoice&) { return true; });
}

bool HalvoSynthAudioProcessor::isNoteSounding (int midiNote) const noexcept
{
    return countActiveVoices (synth, [midiNote] (const juce::SynthesiserVoice& voice)
                              { return voice.getCurrentlyPlayingNote() == midiNote; }) > 0;
}

//==============================================================================
void HalvoSynthAudioProcessor::recordCaptureInput (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    // 0 channels when the capture input is disabled: a take then ends at once.
    inputBusRecorder.record (buffer, getMainBusNumInputChannels(), numSamples);
}

void HalvoSynthAudioProcessor::runGlobalModulation (int numSamples) noexcept
{
    globalModulation.processBlock (modulationSettings, numSamples);
}

void HalvoSynthAudioProcessor::takeControllers (const juce::MidiBuffer& midiMessages) noexcept
{
    // Heard from the next block on: the global modulation has already run for this one.
    for (const auto metadata : midiMessages)
    {
        const auto message = metadata.getMessage();
        if (message.isController())
            globalModulation.takeController (message.getControllerNumber(), message.getControllerValue());
    }
}

void HalvoSynthAudioProcessor::mergeKeyboardMidi (juce::MidiBuffer& midiMessages, int numSamples)
{
    keyboardMidi.clear();
    keyboardState.processNextMidiBuffer (keyboardMidi, 0, numSamples, true);
    midiMessages.addEvents (keyboardMidi, 0, numSamples, 0);
}

void HalvoSynthAudioProcessor::applyGlobalTranspose (juce::MidiBuffer& midiMessages)
{
    const int semitones = raw::roundHalfAwayFromZero (raw::valueOr (globalTransposeSemitones, 0.0f));
    noteTransposer.process (midiMessages, transposeScratch, semitones);
}

void HalvoSynthAudioProcessor::updateVoiceCount()
{
    // Changing between mono and poly cuts whatever sounds; the voices themselves stay.
    synth.setVoiceLimit (raw::valueOr (voiceMono, 0.0f) >= 0.5f ? 1 : maxVoices);
    synth.setLegato (sharedState.legato);
}

void HalvoSynthAudioProcessor::createVoices()
{
    for (int i = 0; i < maxVoices; ++i)
    {
        auto* voice = new SynthVoice (sharedState);
        voice->setModulationRanges (&modulationRanges);
        voice->seedNoise (i + 1);
        synth.addVoice (voice);
    }

    synth.setVoiceLimit (maxVoices);
}

const juce::MidiBuffer& HalvoSynthAudioProcessor::runArpeggiator (const juce::MidiBuffer& midiMessages, int numSamples) noexcept
{
    Arpeggiator::Settings settings;
    settings.on = raw::valueOr (arpParameters.on, 0.0f) >= 0.5f;
    settings.hold = raw::valueOr (arpParameters.hold, 0.0f) >= 0.5f;
    settings.mode = raw::truncate (raw::valueOr (arpParameters.mode, 0.0f));
    settings.rateIndex = raw::truncate (raw::valueOr (arpParameters.rate, (float) choicelists::arpRateDefault));
    settings.octaves = raw::truncate (raw::valueOr (arpParameters.octaves, 1.0f));
    settings.gate = raw::valueOr (arpParameters.gate, 0.5f);
    settings.tempoBpm = modulationSettings.tempoBpm;

    // With the arpeggiator off the voices play the block's own MIDI.
    return arpeggiator.process (midiMessages, numSamples, settings);
}

//==============================================================================
bool HalvoSynthAudioProcessor::collectFinishedCapture()
{
    return captureSession.collectFinishedTakeNow();
}

void HalvoSynthAudioProcessor::loadCapturedSound (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    captureSession.loadNow (buffer, sampleRate);
}

CaptureSession::Hooks HalvoSynthAudioProcessor::makeCaptureHooks()
{
    CaptureSession::Hooks hooks;
    hooks.takeSettings = [this]
    {
        const auto value = [this] (const char* id, float fallback)
        {
            return raw::valueOr (parameters.getRawParameterValue (id), fallback);
        };
        return CaptureSession::TakeSettings { value (ids::captureDuration, 2.0f), value (ids::captureInputGain, 1.0f),
                                              value (ids::captureNoiseGate, -60.0f) };
    };
    hooks.inputBus = [this]
    {
        // Before a host has told the rate, the take is sized for the most common one.
        const auto* bus = getBus (true, 0);
        return CaptureSession::InputBus { bus != nullptr ? bus->getNumberOfChannels() : 0,
                                          getSampleRate() > 0.0 ? getSampleRate() : 44100.0 };
    };
    hooks.soundArrived = [this] (const juce::AudioBuffer<float>& sound, double sampleRate)
    {
        stopPreview();
        publishCapturedAudio (sound, sampleRate);
    };
    return hooks;
}

void HalvoSynthAudioProcessor::publishCapturedAudio (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    capturePreview.publish (buffer, sampleRate);

    // A sound the analysis rejected can still be previewed but does not switch anything on.
    if (captureEngine.hasData())
    {
        const auto raiseIfBelow = [this] (const char* id, float threshold, float value)
        {
            if (auto* parameter = parameters.getParameter (id); parameter != nullptr && parameter->getValue() < threshold)
                parameter->setValueNotifyingHost (value);
        };

        raiseIfBelow (ids::captureEnabled, 0.5f, 1.0f);
        raiseIfBelow (ids::captureLevel, 0.05f, 0.7f);
    }
}

void HalvoSynthAudioProcessor::processFixedEffects (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    effectModulation.applyTo (effects, globalModulation.getGlobalMatrix());
    effects.processFixedEffects (buffer, numSamples);
}

void HalvoSynthAudioProcessor::processEffectsRack (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    effects.processRack (buffer, numSamples);
}

} // namespace halvo
