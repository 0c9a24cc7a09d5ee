// Where the end-to-end tests click in the standalone's editor: the editor is built at its
// opening size, as the standalone shows it, and for each button text given the centre of the
// first button showing that text is printed in the editor's own coordinates, "<x> <y>" on a line.
//
//   halvo-editor-points "OCT+" "PREVIEW ORIGINAL"
//
// Exits with 1 when a button is not found, so that a renamed control fails the test at once.

#include "engine/HalvoSynthAudioProcessor.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <cstdio>
#include <functional>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    halvo::HalvoSynthAudioProcessor processor;
    auto editor = std::make_unique<halvo::HalvoSynthAudioProcessorEditor> (processor);

    int missing = 0;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String text (juce::CharPointer_UTF8 (argv[i]));
        juce::Component* found = nullptr;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& component)
        {
            if (auto* button = dynamic_cast<juce::Button*> (&component); found == nullptr && button != nullptr && button->getButtonText() == text)
                found = button;
            for (auto* child : component.getChildren())
                visit (*child);
        };
        visit (*editor);

        if (found == nullptr)
        {
            std::fprintf (stderr, "halvo-editor-points: no button \"%s\" in the editor\n", argv[i]);
            ++missing;
            continue;
        }

        const auto centre = editor->getLocalArea (found, found->getLocalBounds()).getCentre();
        std::printf ("%d %d\n", centre.x, centre.y);
    }

    editor.reset();
    return missing == 0 ? 0 : 1;
}
