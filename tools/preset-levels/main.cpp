// Renders every preset of a folder over the same chord sequence and prints its loudness, peak,
// DC offset and how much of it sits on the output's soft clip (make preset-levels).

#include "PresetLevels.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: halvo-preset-levels <preset folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.isDirectory())
    {
        std::cerr << "halvo-preset-levels: no folder " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::cout << halvo::PresetLevels::formatTable (halvo::PresetLevels::measureFolder (folder));
    return 0;
}
