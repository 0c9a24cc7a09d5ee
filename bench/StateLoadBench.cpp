// What restoring a state costs on the thread a host restores it on (often the message thread):
// the largest state the synthesizer writes (the longest captured sound, ten drawings at their
// most points, every route), the largest texts it accepts (the same, with or without its sound,
// with as many drawings as fit at the most points a text may hold, padded to the size limit),
// and a drawing of 10,000 points. And
// what a save costs with the longest captured sound, once its encoding is made and when it is
// made anew.

#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"
#include "modulation/ModulationNames.h"
#include "support/SavedStates.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace
{

using namespace halvo;
using halvo::test::wrapXml;

std::vector<LfoPoint> drawing (int numPoints, int seed)
{
    std::mt19937 random ((uint32_t) seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<LfoPoint> points ((size_t) numPoints);
    for (auto& point : points)
        point = { unit (random), unit (random) * 2.0f - 1.0f };
    return points;
}

/** The longest captured sound: ten seconds of a tone with noise, which compresses badly. */
CaptureEngine::Sound longestSound()
{
    CaptureEngine::Sound sound;
    for (size_t i = 0; i < sound.cycle.size(); ++i)
        sound.cycle[i] = (float) std::sin (6.283185307179586 * (double) i / (double) sound.cycle.size());

    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
    sound.grains.samples.resize ((size_t) CaptureEngine::maxGrainSamples);
    for (size_t i = 0; i < sound.grains.samples.size(); ++i)
        sound.grains.samples[i] = 0.8f * (float) std::sin (0.0288 * (double) i) + noise (random);
    sound.grains.sampleRate = 48000.0;
    sound.rootFrequency = 220.0f;
    sound.confidence = 0.9f;
    sound.pitched = true;
    return sound;
}

/** A processor holding everything a state of ours can hold, at its largest. */
void fillToTheLargestWrittenState (HalvoSynthAudioProcessor& processor)
{
    processor.getCaptureEngine().publishSound (longestSound());
    for (int n = 1; n <= numLfos; ++n)
    {
        processor.setLfoPoints (n, drawing (maxLfoPoints, n));
        processor.setLfoCustomActive (n, true);
    }

    const auto& sources = modSourceTable();
    const auto& destinations = modDestTable();
    for (size_t i = 0; processor.getModRoutes().size() < (size_t) ModRouteList::maxRoutes && i < destinations.size(); ++i)
        if (juce::String (destinations[i].parameterId).isNotEmpty())
            processor.createRouteFromDrop (sources[i % sources.size()].key, destinations[i].parameterId);
}

juce::MemoryBlock largestWrittenState()
{
    HalvoSynthAudioProcessor processor;
    fillToTheLargestWrittenState (processor);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

/** The largest state written, with or without its captured sound, as many drawings as fit
    at the most points a text may hold, and the root padded with an attribute nobody reads up
    to the size limit. */
juce::MemoryBlock largestAcceptedState (bool withSound)
{
    const auto written = largestWrittenState();
    auto xml = juce::AudioProcessor::getXmlFromBinary (written.getData(), (int) written.getSize());
    if (! withSound)
        xml->deleteAllChildElementsWithTagName (SavedStateFormat::capturedSoundType.toString());

    const auto lengthOf = [&xml] { return (int) xml->toString (juce::XmlElement::TextFormat().singleLine()).getNumBytesAsUTF8(); };
    const auto longest = SavedStateFormat::formatPoints (drawing (SavedStateFormat::maxReadablePoints, 99));
    for (auto* lfo : xml->getChildByName (SavedStateFormat::customLfoType)->getChildIterator())
    {
        const auto drawn = lfo->getStringAttribute ("points");
        lfo->setAttribute ("points", longest);
        if (lengthOf() > SavedStateFormat::maxTextBytes - 64)
        {
            lfo->setAttribute ("points", drawn);
            break;
        }
    }

    xml->setAttribute ("padding", juce::String::repeatedString ("x", std::max (0, SavedStateFormat::maxTextBytes - 64 - lengthOf())));
    return wrapXml (xml->toString (juce::XmlElement::TextFormat().singleLine()));
}

void load (benchmark::State& state, const juce::MemoryBlock& block)
{
    HalvoSynthAudioProcessor processor;
    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int) block.getSize());

    state.counters["stateBytes"] = (double) block.getSize();
    if (processor.getSoundReplacedCount() == 0)
        state.SkipWithError ("the state was not accepted");
}

void BM_LoadLargestWrittenState (benchmark::State& state)
{
    load (state, largestWrittenState());
}

void BM_LoadLargestAcceptedStateWithSound (benchmark::State& state)
{
    load (state, largestAcceptedState (true));
}

void BM_LoadLargestAcceptedStateOfDrawings (benchmark::State& state)
{
    load (state, largestAcceptedState (false));
}

void BM_LoadTenThousandPointDrawing (benchmark::State& state)
{
    load (state, wrapXml ("<HALVO_SYNTH_STATE><LFO_CUSTOM><LFO idx=\"1\" active=\"1\" points=\""
                          + SavedStateFormat::formatPoints (drawing (10000, 5)) + "\"/></LFO_CUSTOM></HALVO_SYNTH_STATE>"));
}

void BM_SaveLargestStateEncodingKept (benchmark::State& state)
{
    HalvoSynthAudioProcessor processor;
    fillToTheLargestWrittenState (processor);
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    for (auto _ : state)
    {
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
}

void BM_EncodeLongestCapturedSound (benchmark::State& state)
{
    const auto sound = longestSound();
    for (auto _ : state)
        benchmark::DoNotOptimize (SavedStateFormat::makeCapturedSoundTree (sound));
}

} // namespace

BENCHMARK (BM_LoadLargestWrittenState)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadLargestAcceptedStateWithSound)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadLargestAcceptedStateOfDrawings)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_LoadTenThousandPointDrawing)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SaveLargestStateEncodingKept)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EncodeLongestCapturedSound)->Unit (benchmark::kMillisecond);
