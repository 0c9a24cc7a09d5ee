#pragma once

#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace halvo::fuzz
{

/** Stops the run with a message; libFuzzer then keeps the input that caused it. */
[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "invariant broken: %s\n", what);
    std::abort();
}

/** JUCE's message manager and one processor, made once for the whole run. */
struct FuzzHost
{
    const juce::ScopedJuceInitialiser_GUI juce;
    HalvoSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 128 };
    juce::MidiBuffer midi;

    FuzzHost() { processor.prepareToPlay (48000.0, 128); }

    /** Whatever was loaded, the sound must stay a sound: parameters inside their ranges,
        routes and points inside their limits, a played block finite and within the clip. */
    void checkSoundIsUsable()
    {
        for (auto* parameter : processor.juce::AudioProcessor::getParameters())
        {
            const auto value = parameter->getValue();
            if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
                fail ("a parameter left its range");
        }

        if (processor.getModRoutes().size() > (size_t) ModRouteList::maxRoutes)
            fail ("more routes than the list holds");
        for (const auto& route : processor.getModRoutes())
            if (! (std::abs (route.depth) <= 1.0f))
                fail ("a route depth outside -1..1");

        for (int n = 1; n <= numLfos; ++n)
            for (const auto& point : processor.getLfoPoints (n))
                if (! (point.x >= 0.0f && point.x <= 1.0f && point.y >= -1.0f && point.y <= 1.0f))
                    fail ("an LFO point outside its square");

        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 127);
        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! (std::abs (buffer.getSample (channel, i)) <= 1.0f))
                    fail ("the output is not finite or above 1");
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
};

/** A state block around an XML text, wrapped as the framework wraps ours ("VC2!", the text's
    length, the text, a zero byte), for seeds no processor would write. */
inline juce::MemoryBlock wrapStateText (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    const auto length = xmlText.getNumBytesAsUTF8();
    out.writeInt ((int) length);
    out.write (xmlText.toRawUTF8(), length);
    out.writeByte (0);
    out.flush();
    return block;
}

/** A state of the processor's with the drawing of LFO 1 replaced by one of `numPoints`
    points (more than the processor keeps, so only a hand-made state can hold it). */
inline juce::MemoryBlock stateWithHugeDrawing (HalvoSynthAudioProcessor& processor, int numPoints)
{
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto text = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize())
                    ->toString (juce::XmlElement::TextFormat().singleLine());

    std::vector<LfoPoint> points ((size_t) numPoints);
    for (int i = 0; i < numPoints; ++i)
        points[(size_t) i] = { (float) i / (float) (numPoints - 1), (float) std::sin (0.01 * i) };
    const auto drawing = "<LFO_CUSTOM><LFO idx=\"1\" active=\"1\" points=\"" + SavedStateFormat::formatPoints (points) + "\"/></LFO_CUSTOM>";
    return wrapStateText (text.replace ("<FX_ORDER", drawing + "<FX_ORDER"));
}

/** The state that once took the framework's XML reader into endless recursion. */
inline juce::MemoryBlock stateWithSelfReferringEntity()
{
    return wrapStateText ("<!DOCTYPE x [<!ENTITY a \"&&a;\">]><HALVO_SYNTH_STATE note=\"&a;\"/>");
}

/** Seeds are written into the folder named by HALVO_FUZZ_SEED_DIR, when it is set, before the
    fuzzer reads its corpus from it. */
inline juce::File seedFolder()
{
    const auto* folder = std::getenv ("HALVO_FUZZ_SEED_DIR");
    if (folder == nullptr || *folder == 0)
        return {};
    juce::File result (juce::File::getCurrentWorkingDirectory().getChildFile (folder));
    result.createDirectory();
    return result;
}

} // namespace halvo::fuzz
