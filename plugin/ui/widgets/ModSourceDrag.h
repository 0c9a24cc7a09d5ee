#pragma once

#include <juce_core/juce_core.h>

namespace halvo::ModSourceDrag
{

/** A modulation source travels from a chip to a knob as the text "MODSRC:" followed by the
    source's key ("MODSRC:LFO1"). Only source chips start such drags and only knobs accept
    them; these two functions are the whole of the agreement between them. */
inline const juce::String prefix { "MODSRC:" };

inline juce::var describe (const juce::String& sourceKey)
{
    return prefix + sourceKey;
}

inline bool isSourceDrag (const juce::var& description)
{
    return description.toString().startsWith (prefix);
}

/** The source key a drag carries, or an empty string when the drag is not a source's. */
inline juce::String sourceKeyOf (const juce::var& description)
{
    const auto text = description.toString();
    return text.startsWith (prefix) ? text.substring (prefix.length()) : juce::String();
}

} // namespace halvo::ModSourceDrag
