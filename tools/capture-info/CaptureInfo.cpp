// Runs the capture analysis on audio files exactly as a drop on the editor would (same reader,
// same ten-second limit, same mono mix, same engine) and prints what it found, one
// "key: value" field per line and a blank line after each file.
//
//   halvo-capture-info sound.wav [more files...]
//
// Exit status: 0 when every file was read, 1 when any could not be, 2 for a usage error.

#include "capture/AudioFileImport.h"
#include "capture/CaptureEngine.h"
#include "capture/CaptureReadout.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: halvo-capture-info <audio file> [more files...]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto formats = halvo::AudioFileImport::createFormatManager();
    int status = 0;

    for (int i = 1; i < argc; ++i)
    {
        const auto path = juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]).getFullPathName();
        std::cout << "file: " << path << "\n";

        const auto sound = halvo::AudioFileImport::readDroppedAudio (juce::StringArray (path), *formats);
        if (! sound.loaded())
        {
            std::cout << "error: " << sound.errorMessage() << "\n\n";
            status = 1;
            continue;
        }

        halvo::CaptureEngine engine;
        const auto rejection = engine.loadAudioBuffer (sound.mono, sound.sampleRate);
        std::cout << "seconds: " << juce::String (sound.mono.getNumSamples() / sound.sampleRate, 3) << "\n"
                  << halvo::CaptureReadout::report (engine);
        if (rejection != halvo::CaptureAnalysis::Rejection::none)
            std::cout << "reason: " << halvo::CaptureReadout::rejectionMessage (rejection) << "\n";
        std::cout << "\n";
    }
    return status;
}
