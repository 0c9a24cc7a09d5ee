// The standalone's window with the computer's real keyboard: the editor keeps the keys through
// the window's own Options menu and the audio settings it opens, so space still records.
// Runs in the computer-key program, on a display of its own (tests/CMakeLists.txt).

#include "standalone/HalvoStandaloneWindow.h"
#include "support/EditorTestSupport.h"
#include "support/ScopedHome.h"
#include "support/XKeyboard.h"
#include "ui/panels/CaptureSectionTexts.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace halvo
{
namespace
{
    juce::DialogWindow* findDialog (const juce::String& title)
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->getName() == title)
                return dialog;
        return nullptr;
    }

    struct StandaloneWindowKeys : public ::testing::Test
    {
        StandaloneWindowKeys()
        {
            test::ignoreXErrorsLikeTheApplication();
            window = std::make_unique<HalvoStandaloneWindow> ("HALVO SYNTHESIZER", &settings);
            window->setVisible (true);
        }

        ~StandaloneWindowKeys() override { window.reset(); }

        HalvoSynthAudioProcessorEditor& editor() { return *dynamic_cast<HalvoSynthAudioProcessorEditor*> (window->getEditor()); }

        void type (const char* key)
        {
            keys.press (key);
            keys.release (key);
        }

        test::ScopedHome home;
        juce::PropertySet settings;
        std::unique_ptr<HalvoStandaloneWindow> window;
        test::XKeyboard keys;
    };

    TEST_F (StandaloneWindowKeys, SpaceStillRecordsOnceTheAudioSettingsAreClosed)
    {
        if (! keys.isAvailable())
            GTEST_SKIP() << "the X server has no test extension to press keys with";
        ASSERT_TRUE (keys.moveServerFocusTo (*window)) << "the window never got the input focus";

        // The musician clicks into the editor (on the header beside the logo, which is no
        // control): the keys are the editor's.
        test::DesktopMouse mouse (*window);
        const juce::Point<int> header { 160, 28 };
        mouse.press (editor(), header);
        mouse.release (editor(), header);
        ASSERT_TRUE (editor().hasKeyboardFocus (true));

        // Then Options, and the framework's menu offers the audio settings.
        auto* options = window->getOptionsButton();
        ASSERT_NE (options, nullptr);
        const auto centre = options->getLocalBounds().getCentre();
        mouse.press (*options, centre);
        mouse.release (*options, centre);
        test::runMessageLoop (200);
        juce::PopupMenu::dismissAllActiveMenus();
        test::runMessageLoop (100);

        window->pluginHolder->showAudioSettingsDialog();
        juce::DialogWindow* dialog = nullptr;
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return (dialog = findDialog ("Audio/MIDI Settings")) != nullptr; }));
        ASSERT_TRUE (keys.moveServerFocusTo (*dialog));
        type ("Escape");
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return findDialog ("Audio/MIDI Settings") == nullptr; })) << "Escape left the settings open";

        // The window gets the server's focus back, as a window manager gives it, and space records.
        ASSERT_TRUE (keys.moveServerFocusTo (*window));
        type ("space");
        const auto status = editor().getCapturePanel().getStatusLabel().getText();
        EXPECT_TRUE (status == CaptureSectionTexts::recording || status == CaptureSectionTexts::noInput)
            << "space did not reach the record switch; the card says: " << status;
        EXPECT_TRUE (editor().hasKeyboardFocus (true));

        auto& session = dynamic_cast<HalvoSynthAudioProcessor&> (*window->getAudioProcessor()).getCaptureSession();
        if (session.isRecording())
            editor().toggleCapture();
        session.waitUntilIdle (10000);
    }
} // namespace
} // namespace halvo
