#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvo::test
{

/** The processor's state block, as a host saves it. */
inline juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Hands a state block to the processor, as a host restores it. */
inline void loadState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** A state block around hand-written XML, wrapped the way the framework wraps ours ("VC2!",
    the text's length, the text, a zero byte), whether or not the text is well formed. */
inline juce::MemoryBlock wrapXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) xmlText.getNumBytesAsUTF8());
    out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte (0);
    out.flush();
    return block;
}

/** The XML document inside a state block, as the framework reads it; null when there is none. */
inline std::unique_ptr<juce::XmlElement> documentOf (const juce::MemoryBlock& block)
{
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

} // namespace halvo::test
