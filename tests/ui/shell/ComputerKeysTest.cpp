// The computer's keyboard, pressed through the X server as a typist's keys would be. This
// program runs on a virtual display of its own (tests/CMakeLists.txt), since the keys go to
// whichever window has the input focus.

#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScopedHome.h"
#include "support/ShownEditor.h"
#include "support/XKeyboard.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    /** The home is set before the editor (the next base) is built, so the editor's preset
        system never sees the real one. */
    struct InATestHome
    {
        test::ScopedHome home;
    };

    struct ComputerKeys : private InATestHome, public test::ShownEditor
    {
        void SetUp() override
        {
            if (! keys.isAvailable())
                GTEST_SKIP() << "the X server has no test extension to press keys with";
            test::setParameter (processor, ids::osc[1].level, 0.0f);   // one saw, for the pitch
            ASSERT_TRUE (keys.focus (*editor)) << "the window never got the input focus";
        }

        void type (const char* key)
        {
            keys.press (key);
            keys.release (key);
        }

        test::XKeyboard keys;
    };

} // namespace

TEST_F (ComputerKeys, TheyPlayWhileTheEditorHasTheFocusAndSpaceStillRecords)
{
    ASSERT_TRUE (editor->hasKeyboardFocus (true));

    keys.press ("a");
    EXPECT_TRUE (processor.getKeyboardState().isNoteOn (1, 60)) << "a plays middle C";
    EXPECT_NEAR (test::centsBetween (pitchAtTheEnd (render (0.3)), 261.63), 0.0, 5.0);
    keys.release ("a");
    EXPECT_FALSE (processor.getKeyboardState().isNoteOn (1, 60));

    keys.press ("k");
    EXPECT_TRUE (processor.getKeyboardState().isNoteOn (1, 72)) << "k is the C above";
    keys.release ("k");

    // The keyboard was clicked last: space still reaches the recording switch.
    click (editor->getKeyboardPanel().getKeyboard());
    auto* inputBus = processor.getBus (true, 0);
    ASSERT_NE (inputBus, nullptr);
    ASSERT_TRUE (inputBus->enable (true));
    processor.prepareToPlay (sampleRate, blockSize);
    type ("space");
    EXPECT_TRUE (processor.getAudioInputCapture().getState() == AudioInputCapture::recording
                 || processor.getInputBusRecorder().getState() == InputBusRecorder::recording);
    editor->toggleCapture();
    EXPECT_TRUE (processor.getCaptureSession().waitUntilIdle (10000));
}

TEST_F (ComputerKeys, TypingInTheBrowserFiltersAsYouTypeAndTheKeysChooseLoadAndClose)
{
    // The catalogue is read in the background; the listing arrives on the message loop.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return editor->getPresetManager().hasScanned(); }, 20000));
    click (editor->getBrowseButton());
    auto& browser = editor->getPresetBrowser();
    ASSERT_TRUE (browser.getSearchBox().hasKeyboardFocus (false));

    // Among the shipped presets, 16 have a p in their name, author or tags, 4 have "pa".
    const struct { const char* key; size_t listed; } typed[] = { { "p", 16 }, { "a", 4 }, { "d", 4 } };
    for (const auto& t : typed)
    {
        type (t.key);
        EXPECT_EQ (browser.getFiltered().size(), t.listed) << "after " << t.key;
    }
    EXPECT_EQ (browser.getSearchBox().getText(), "pad");
    EXPECT_FALSE (processor.getKeyboardState().isNoteOn (1, 60 + 16)) << "typing plays no notes";

    for (const auto* key : { "Down", "Down", "Up", "Down" })
        type (key);
    EXPECT_EQ (browser.getList().getSelectedRow(), 1);
    type ("Return");
    EXPECT_EQ (editor->getPresetNameLabel().getText(), browser.getFiltered()[1].name + "  -  HALVO Audio");
    EXPECT_EQ (editor->getCurrentPresetFile(), browser.getFiltered()[1].file);
    EXPECT_TRUE (browser.isVisible()) << "loading leaves the browser open";

    type ("Escape");
    EXPECT_FALSE (browser.isVisible());
    EXPECT_TRUE (editor->hasKeyboardFocus (false)) << "the window has the keys again";
}

} // namespace halvo
