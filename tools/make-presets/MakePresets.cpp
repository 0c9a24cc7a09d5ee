// Writes the shipped preset files: the twelve factory programs, taken from the program list
// itself so that a file can never disagree with the program of the same name, and the sounds
// designed for this engine (DesignedSounds.cpp).
//
//   halvo-make-presets <folder>
//
// Every ".halvo" file already in the folder is removed first, so a renamed sound leaves no
// stale copy behind.

#include "DesignedSounds.h"

#include "engine/FactoryPresets.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "presets/PresetManager.h"

#include <iostream>

namespace halvo::tools
{
namespace
{
    constexpr const char* author = "HALVO Audio";

    juce::StringArray toStringArray (const std::vector<const char*>& texts)
    {
        juce::StringArray result;
        for (const auto* text : texts)
            result.add (text);
        return result;
    }

    bool setValue (HalvoSynthAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getParameters().getParameter (id);
        if (parameter == nullptr)
            return false;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        return true;
    }

    /** Puts a designed sound into the processor, which starts from the default sound. Returns
        an error text, or an empty one when everything in the design was applied. */
    juce::String applyDesign (HalvoSynthAudioProcessor& processor, const DesignedSound& sound)
    {
        for (const auto& [id, value] : sound.values)
            if (! setValue (processor, id, value))
                return juce::String ("unknown parameter ") + id;

        for (const auto& route : sound.routes)
        {
            if (! processor.createRouteFromDrop (route.sourceKey, route.parameterId))
                return juce::String ("cannot route ") + route.sourceKey + " to " + route.parameterId;
            processor.setRouteDepth ((int) processor.getModRoutes().size() - 1, route.depth);
        }

        for (const auto& shape : sound.lfoShapes)
        {
            processor.setLfoPoints (shape.lfoNumber, shape.points);
            processor.setLfoCustomActive (shape.lfoNumber, shape.active);
        }
        return {};
    }

    int run (const juce::File& folder)
    {
        if (! folder.createDirectory())
        {
            std::cerr << "halvo-make-presets: cannot create " << folder.getFullPathName() << "\n";
            return 1;
        }
        for (const auto& stale : folder.findChildFiles (juce::File::findFiles, false, "*.halvo"))
            stale.deleteFile();

        HalvoSynthAudioProcessor processor;
        juce::MemoryBlock defaultSound;
        processor.getStateInformation (defaultSound);
        PresetManager manager (processor, {}, folder);

        const auto write = [&] (const juce::String& name, const juce::StringArray& tags)
        {
            if (const auto written = manager.save (name, tags, false, author); ! written)
            {
                std::cerr << "halvo-make-presets: could not write " << name << ": " << written.error << "\n";
                return false;
            }
            return true;
        };

        for (int program = 0; program < numFactoryPresets; ++program)
        {
            processor.setStateInformation (defaultSound.getData(), (int) defaultSound.getSize());
            processor.setCurrentProgram (program);
            if (! write (processor.getProgramName (program), toStringArray (factoryProgramTags (program))))
                return 1;
        }

        for (const auto& sound : designedSounds())
        {
            processor.setStateInformation (defaultSound.getData(), (int) defaultSound.getSize());
            if (const auto error = applyDesign (processor, sound); error.isNotEmpty())
            {
                std::cerr << "halvo-make-presets: " << sound.name << ": " << error << "\n";
                return 1;
            }
            if (! write (sound.name, toStringArray (sound.tags)))
                return 1;
        }

        std::cout << "wrote " << manager.getPresets().size() << " presets to " << folder.getFullPathName() << "\n";
        return 0;
    }
} // namespace
} // namespace halvo::tools

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: halvo-make-presets <folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return halvo::tools::run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
}
