#pragma once

#include <juce_core/juce_core.h>

namespace halvo
{

/** One entry of the preset catalogue: the header members of a preset file, where the file is,
    and whether it came from the factory folder. Copied freely by the browser. */
struct PresetInfo
{
    juce::String name;
    juce::String author;     // empty when the file has none
    juce::StringArray tags;  // in file order
    bool favourite = false;
    juce::File file;
    bool isFactory = false;
};

} // namespace halvo
