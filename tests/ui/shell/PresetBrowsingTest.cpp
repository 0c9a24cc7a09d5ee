/*
 * Tests of browsing, loading, saving and stepping through presets through the shown editor. Each
 * test gets a temporary home, so the user preset folder is empty, and an editor on a prepared
 * processor. The editor's catalogue is read in the background, so the fixture waits until it has
 * scanned before any test runs. Helpers write user presets straight to disk and make the catalogue
 * scan again, find rows by name in the browser's filtered list, and click them with the desktop
 * mouse. Files on disk, the processor's state and the catalogue are what the tests share, and
 * several tests close the editor and build new processors and editors to check what survives a
 * restart.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScopedHome.h"
#include "support/SignalAnalysis.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    // Names keep the list's order, so a whole filtered list can be compared with one StringArray.
    juce::StringArray names (const std::vector<PresetInfo>& list)
    {
        juce::StringArray result;
        for (const auto& info : list)
            result.add (info.name);
        return result;
    }

    /** The editor in a window with the shipped presets and an empty user folder. */
    struct PresetBrowsing : public ::testing::Test
    {
        // Declared first, so the temporary home exists before the processor and editor are built
        // and outlives them.
        test::ScopedHome home;
        HalvoSynthAudioProcessor processor;
        std::unique_ptr<HalvoSynthAudioProcessorEditor> editor;
        std::unique_ptr<test::ShownOnDesktop> shown;
        std::unique_ptr<test::DesktopMouse> mouse;

        void SetUp() override
        {
            // The processor is prepared before the editor is opened on it.
            processor.prepareToPlay (48000.0, 256);
            openEditor();
        }

        void TearDown() override { closeEditor(); }

        void openEditor()
        {
            editor = std::make_unique<HalvoSynthAudioProcessorEditor> (processor);
            shown = std::make_unique<test::ShownOnDesktop> (*editor);
            mouse = std::make_unique<test::DesktopMouse> (*editor);
            // Without this wait the browser could still be empty when a test starts.
            waitForCatalogue (*editor);
        }

        /** The catalogue is read in the background; its listing arrives on the message loop. */
        static void waitForCatalogue (HalvoSynthAudioProcessorEditor& e)
        {
            // A longer limit than the default, since reading every preset file can take a while.
            ASSERT_TRUE (test::runMessageLoopUntil ([&e] { return e.getPresetManager().hasScanned(); }, 20000));
        }

        /** After files were put into the folders behind the catalogue's back. */
        void catalogueLooksAgain()
        {
            auto& catalogue = editor->getPresetManager().getCatalogue();
            // The catalogue does not watch the folders, so files written by a test are only listed
            // after another scan.
            catalogue.scanInBackground();
            ASSERT_TRUE (catalogue.waitUntilIdle (20000));
            // The new listing reaches the editor's preset manager on the message loop, so the loop
            // runs until both listings agree.
            ASSERT_TRUE (test::runMessageLoopUntil ([&] { return editor->getPresetManager().getListing() == catalogue.getListing(); }, 5000));
        }

        /** A preset of the processor's present sound, written into the user folder. */
        juce::File putUserPreset (const juce::String& name, const juce::String& stateText = {})
        {
            EXPECT_TRUE (userFolder().createDirectory());
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            const auto file = userFolder().getChildFile (name + ".halvo");
            EXPECT_TRUE (file.replaceWithText (writePresetText (name, "Me", {}, false,
                                                                stateText.isNotEmpty() ? stateText : encodePresetState (state))));
            return file;
        }

        void closeEditor()
        {
            // The mouse and the window both refer to the editor, so they are destroyed before it.
            mouse.reset();
            shown.reset();
            editor.reset();
        }

        PresetBrowserPanel& browser() { return editor->getPresetBrowser(); }

        void click (juce::Component& target, juce::Point<int> at)
        {
            mouse->press (target, at);
            mouse->release (target, at);
        }
        void click (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }

        /** A point on a row of the browser's list, in the list's coordinates (x from the left). */
        juce::Point<int> onRow (int row, int x)
        {
            auto& list = browser().getList();
            // Scrolling first makes sure the row has a place on screen for the click.
            list.scrollToEnsureRowIsOnscreen (row);
            const auto rowArea = list.getRowPosition (row, true);
            // x is chosen by the caller: 15 falls in the star column, 120 on the name.
            return { x, rowArea.getCentreY() };
        }

        int rowOf (const juce::String& name)
        {
            // -1 when the name is not in the filtered list, which some tests rely on.
            return names (browser().getFiltered()).indexOf (name);
        }

        std::vector<float> play (int note)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
            // Sixty blocks of 256 samples with the note held; only this part is returned.
            auto sound = test::renderLeftChannel (processor, 60, 256, midi);
            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            // All notes off and 200 more blocks let the release end, so the next play starts from
            // silence.
            test::renderLeftChannel (processor, 200, 256, off);
            return sound;
        }

        juce::File userFolder() const { return userPresetFolder(); }

        /** Text put in the search field; the field reports a change on the message loop. */
        void search (const juce::String& text)
        {
            browser().getSearchBox().setText (text, true);
            // Passing true to setText sends the change, which the browser handles on the message
            // loop; running it applies the filter before the test reads the list.
            test::runMessageLoop (30);
        }
    };
} // namespace

TEST_F (PresetBrowsing, BrowseOpensTheBrowserOverTheBodyAndCloseHidesIt)
{
    EXPECT_FALSE (browser().isVisible());
    EXPECT_TRUE (userFolder().isAChildOf (home.home.folder)) << "the user presets live in the test's home";
    click (editor->getBrowseButton());
    EXPECT_TRUE (browser().isVisible());
    // The browser's place in the editor at its default size, clear of the keyboard.
    EXPECT_EQ (browser().getBounds(), juce::Rectangle<int> (40, 80, 1200, 604));
    EXPECT_FALSE (browser().getBounds().intersects (editor->getKeyboardPanel().getBounds())) << "the keys stay playable";
    EXPECT_EQ (browser().getFiltered().size(), 27u) << "every shipped preset";
    EXPECT_EQ (browser().getTagFilter().getItemText (0), "All categories");

    click (browser().getCloseButton());
    EXPECT_FALSE (browser().isVisible());

    // A press on the preset name opens it too.
    click (editor->getPresetNameLabel());
    EXPECT_TRUE (browser().isVisible());
}

TEST_F (PresetBrowsing, SearchTagAndFavouritesEachNarrowTheList)
{
    editor->openPresetBrowser();
    search ("pad");
    // "Echo Drift FX" and "Vowel Choir" do not have "pad" in their names, so the search matches
    // more than the name alone.
    EXPECT_EQ (names (browser().getFiltered()), juce::StringArray ({ "Echo Drift FX", "Harmonic Drift Pad", "Vowel Choir", "Warm Pad" }));
    search ("   ");
    EXPECT_EQ (browser().getFiltered().size(), 27u) << "only spaces: everything";
    search ("pad halvo");
    // Every word must match: "pad" narrows to pads, "halvo" then to those whose author matches.
    EXPECT_EQ (names (browser().getFiltered()), juce::StringArray ({ "Harmonic Drift Pad", "Warm Pad" })) << "name, a space, author";
    search ({});

    auto& tags = browser().getTagFilter();
    // Finds the "Wobble" category's item id by its text; 0 when there is none.
    const auto wobble = [&] { for (int i = 0; i < tags.getNumItems(); ++i) if (tags.getItemText (i) == "Wobble") return tags.getItemId (i); return 0; }();
    tags.setSelectedId (wobble, juce::sendNotificationSync);
    EXPECT_EQ (names (browser().getFiltered()), juce::StringArray ({ "Dubstep Yoy", "Wobble Bass" }));
    // Id 1 brings back the unfiltered list that the star clicks below need.
    tags.setSelectedId (1, juce::sendNotificationSync);

    // Star two presets by their star column, then favourites only.
    const auto factoryFile = editor->getPresetManager().getFactoryFolder().getChildFile ("Warm Pad.halvo");
    juce::MemoryBlock factoryBefore;
    ASSERT_TRUE (factoryFile.loadFileAsData (factoryBefore));
    for (const auto* name : { "Warm Pad", "Acid Lead" })
        click (browser().getList(), onRow (rowOf (name), 15));
    click (browser().getFavouritesOnlyButton());
    EXPECT_EQ (names (browser().getFiltered()), juce::StringArray ({ "Acid Lead", "Warm Pad" }));
    for (const auto& info : browser().getFiltered())
    {
        EXPECT_TRUE (info.favourite);
        EXPECT_FALSE (info.isFactory) << "a starred factory preset becomes the user's";
        EXPECT_FALSE (PresetBrowserPanel::tagColumnText (info).contains ("[FACTORY]"));
    }
    juce::MemoryBlock factoryAfter;
    ASSERT_TRUE (factoryFile.loadFileAsData (factoryAfter));
    // Starring a factory preset writes a user copy instead of changing the shipped file.
    EXPECT_EQ (factoryAfter, factoryBefore) << "the factory file is untouched";
    EXPECT_TRUE (userFolder().getChildFile ("Warm Pad.halvo").existsAsFile());
}

TEST_F (PresetBrowsing, DoubleClickingAPresetLoadsItsSoundNameAndPanels)
{
    const auto before = play (57);
    editor->openPresetBrowser();
    auto& list = browser().getList();
    const int row = rowOf ("Super Saw Lead");
    ASSERT_GE (row, 0);
    const auto at = onRow (row, 120);
    // Two clicks at the same point make the double-click that loads the row.
    click (list, at);
    click (list, at);

    EXPECT_EQ (editor->getPresetNameLabel().getText(), "Super Saw Lead  -  HALVO Audio");
    EXPECT_EQ (editor->getCurrentPresetFile().getFileName(), "Super Saw Lead.halvo");
    // The master gain's raw value is the preset's, in the parameter's own units.
    EXPECT_EQ (processor.getParameters().getRawParameterValue (ids::masterGain)->load(), -2.0f) << "the preset's master level";
    const auto after = play (57);
    EXPECT_GT (std::abs (test::rms (after.data(), (int) after.size()) - test::rms (before.data(), (int) before.size())), 1.0e-3)
        << "the sound changed";

    // A tick lets the panels take the loaded values before they are compared.
    editor->timerCallback();
    editor->selectTab (HalvoSynthAudioProcessorEditor::globalTab);
    auto* master = editor->getGlobalPanel().getMasterKnob();
    ASSERT_NE (master, nullptr);
    EXPECT_EQ (master->getValue01(), processor.getParameters().getParameter (ids::masterGain)->getValue()) << "the panel shows the loaded value";
    EXPECT_EQ (editor->getModMatrixPanel().getRows().size(), processor.getModRoutes().size());
}

TEST_F (PresetBrowsing, ASavedPresetIsListedWithItsTagsAndStarAndAfterARestart)
{
    editor->openPresetBrowser();
    auto& tags = browser().getTagFilter();
    // A category other than "All categories" is chosen first, to check that saving does not reset
    // the filter.
    tags.setSelectedId (2, juce::sendNotificationSync);
    const auto selectedTag = tags.getText();

    browser().getNameBox().setText ("My Bass", true);
    browser().getTagsBox().setText ("bass, dark", true);
    click (browser().getFavButton());
    click (browser().getSaveButton());

    const auto file = userFolder().getChildFile ("My Bass.halvo");
    ASSERT_TRUE (file.existsAsFile());
    // A successful save empties the name and tags fields and clears the star.
    EXPECT_TRUE (browser().getNameBox().isEmpty());
    EXPECT_TRUE (browser().getTagsBox().isEmpty());
    EXPECT_FALSE (browser().getFavButton().getToggleState());
    EXPECT_EQ (editor->getPresetNameLabel().getText(), "My Bass  -  " + PresetManager::userAuthor()) << "the sound is now the saved preset";
    EXPECT_EQ (browser().getStatusLabel().getText(), "Saved \"My Bass\".");
    EXPECT_EQ (tags.getText(), selectedTag) << "the filter keeps its choice";

    juce::StringArray listed;
    for (int i = 1; i < tags.getNumItems(); ++i)
        listed.add (tags.getItemText (i));
    // The tag filter is searched from index 1, past "All categories", without regard to case.
    EXPECT_TRUE (listed.contains ("bass", true) && listed.contains ("dark", true)) << "one category per tag, whatever its case";
    auto sorted = listed;
    sorted.sort (true);
    EXPECT_EQ (listed, sorted) << "the new tags in their sorted places";

    // Back to every category so that the new preset can be found by name.
    tags.setSelectedId (1, juce::sendNotificationSync);
    const int row = rowOf ("My Bass");
    ASSERT_GE (row, 0);
    EXPECT_TRUE (browser().getFiltered()[(size_t) row].favourite);
    EXPECT_EQ (browser().getFiltered()[(size_t) row].tags, juce::StringArray ({ "bass", "dark" }));

    // A restart: a new processor and editor find it again.
    closeEditor();
    HalvoSynthAudioProcessor restarted;
    // The editor is not shown; the saved file must be found from disk by a new processor and
    // editor.
    HalvoSynthAudioProcessorEditor again (restarted);
    again.openPresetBrowser();
    EXPECT_TRUE (names (again.getPresetBrowser().getFiltered()).contains ("My Bass"));
}

TEST_F (PresetBrowsing, SavingOverAnExistingNameAsksAndCancelKeepsTheOldFile)
{
    editor->openPresetBrowser();
    browser().getNameBox().setText ("Lead/Bright", true);
    click (browser().getSaveButton());
    // The slash is left out of the file name, so "Lead/Bright" is saved as LeadBright.halvo.
    const auto file = userFolder().getChildFile ("LeadBright.halvo");
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock original;
    ASSERT_TRUE (file.loadFileAsData (original));

    // Another name for the same file: the question comes, and Cancel leaves the file alone.
    test::setParameter (processor, ids::masterGain, -6.0f);
    const auto answer = [&] (const juce::String& buttonText)
    {
        // "Lead?Bright" maps to the same file name, so saving it finds the file taken and asks
        // before replacing it.
        browser().getNameBox().setText ("Lead?Bright", true);
        click (browser().getSaveButton());
        auto* question = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (question, nullptr) << "the question is asked";
        EXPECT_EQ (question->getName(), "Replace preset?");
        EXPECT_EQ (question->getNumButtons(), 2);
        juce::Button* button = nullptr;
        for (auto* child : question->getChildren())
            if (auto* candidate = dynamic_cast<juce::TextButton*> (child); candidate != nullptr && candidate->getButtonText() == buttonText)
                button = candidate;
        ASSERT_NE (button, nullptr) << buttonText;
        // The dialog is a window of its own, so it needs a mouse of its own.
        test::DesktopMouse dialogMouse (*question);
        const auto centre = button->getLocalBounds().getCentre();
        dialogMouse.press (*button, centre);
        dialogMouse.release (*button, centre);
        test::runMessageLoopUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 2000);
        // Waiting until no modal remains is not enough: the answer is handled on a later pass of
        // the message loop.
        test::runMessageLoop (50);   // the answer arrives a moment after the dialog closes
    };

    answer ("Cancel");
    juce::MemoryBlock afterCancel;
    ASSERT_TRUE (file.loadFileAsData (afterCancel));
    EXPECT_EQ (afterCancel, original) << "byte for byte";
    // Cancel keeps the typed name, so the musician can choose another.
    EXPECT_EQ (browser().getNameBox().getText(), "Lead?Bright") << "the fields stay";

    answer ("Replace");
    juce::MemoryBlock afterReplace;
    ASSERT_TRUE (file.loadFileAsData (afterReplace));
    EXPECT_NE (afterReplace, original);
    // Replace writes the new name into the file, quotes and all.
    EXPECT_TRUE (afterReplace.toString().contains ("\"Lead?Bright\""));
}

TEST_F (PresetBrowsing, StepsWalkTheWholeCatalogueAndWrap)
{
    editor->openPresetBrowser();
    // The search narrows only the browser's list; the steps go through the whole catalogue.
    browser().getSearchBox().setText ("pad", true);   // stepping takes no notice
    const auto& catalogue = editor->getPresetManager().getPresets();

    click (editor->getPreviousPresetButton());
    // With nothing loaded, stepping back lands on the catalogue's last preset.
    EXPECT_EQ (editor->getCurrentPresetFile(), catalogue.back().file) << "back with nothing loaded: the last";
    click (editor->getNextPresetButton());
    EXPECT_EQ (editor->getCurrentPresetFile(), catalogue.front().file) << "forward from the last: the first";
    click (editor->getNextPresetButton());
    EXPECT_EQ (editor->getCurrentPresetFile(), catalogue[1].file);
    EXPECT_EQ (editor->getPresetNameLabel().getText(), catalogue[1].name + "  -  HALVO Audio");
    click (editor->getPreviousPresetButton());
    click (editor->getPreviousPresetButton());
    EXPECT_EQ (editor->getCurrentPresetFile(), catalogue.back().file);
}

TEST_F (PresetBrowsing, AnUnreadablePresetFileIsNotListed)
{
    ASSERT_TRUE (userFolder().createDirectory());
    // A cut-off preset file; "Bad State" is not one at all, and "Bad Base64" carries a state that
    // does not decode.
    ASSERT_TRUE (userFolder().getChildFile ("Broken.halvo").replaceWithText ("{ \"format\": \"HALVO-SYNTH-PRESET\", \"name\": "));
    ASSERT_TRUE (userFolder().getChildFile ("Bad State.halvo").replaceWithText ("not a preset at all"));
    putUserPreset ("Bad Base64", "AAEC AAE=");
    catalogueLooksAgain();
    editor->openPresetBrowser();
    // None of the three is listed: the count stays at the shipped 27.
    EXPECT_EQ (browser().getFiltered().size(), 27u);
    EXPECT_EQ (rowOf ("Broken"), -1);
    EXPECT_EQ (rowOf ("Bad Base64"), -1);
}

TEST_F (PresetBrowsing, TheTopBarNamesTheSoundFromTheStartThroughStepsAndRestarts)
{
    // Before anything is loaded the top bar shows "Init".
    EXPECT_EQ (editor->getPresetNameLabel().getText(), "Init") << "a fresh sound";
    const auto first = editor->getPresetManager().getPresets().front();
    click (editor->getNextPresetButton());
    EXPECT_EQ (editor->getCurrentPresetFile(), first.file);
    EXPECT_EQ (editor->getPresetNameLabel().getText(), first.name + "  -  HALVO Audio") << "\">\" shows what it loaded";

    editor->openPresetBrowser();
    const auto at = onRow (rowOf ("Super Saw Lead"), 120);
    click (browser().getList(), at);
    click (browser().getList(), at);
    const juce::String superSaw ("Super Saw Lead  -  HALVO Audio");
    ASSERT_EQ (editor->getPresetNameLabel().getText(), superSaw);

    // The editor closed and opened again, as a host does.
    closeEditor();
    openEditor();
    // The name survives the editor being closed and opened again, as the processor keeps it.
    EXPECT_EQ (editor->getPresetNameLabel().getText(), superSaw);

    // A restart: the saved state brings the sound and its name, and ">" goes on from there.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    HalvoSynthAudioProcessor restarted;
    restarted.setStateInformation (state.getData(), (int) state.getSize());
    {
        HalvoSynthAudioProcessorEditor again (restarted);
        test::ShownOnDesktop shownAgain (again);
        test::DesktopMouse mouseAgain (again);
        waitForCatalogue (again);
        EXPECT_EQ (again.getPresetNameLabel().getText(), superSaw);

        const auto& presets = again.getPresetManager().getPresets();
        // The preset after "Super Saw Lead" in catalogue order is where ">" should go next.
        const auto next = names (presets).indexOf ("Super Saw Lead") + 1;
        const auto centre = again.getNextPresetButton().getLocalBounds().getCentre();
        mouseAgain.press (again.getNextPresetButton(), centre);
        mouseAgain.release (again.getNextPresetButton(), centre);
        EXPECT_EQ (again.getCurrentPresetFile(), presets[(size_t) next].file);
        EXPECT_EQ (again.getPresetNameLabel().getText(), presets[(size_t) next].name + "  -  HALVO Audio");
    }

    // A program chosen by the host names the sound at the next tick; ">" goes on from the
    // program's own file.
    processor.setCurrentProgram (3);
    // A program chosen by the host only reaches the top bar on the next tick.
    editor->timerCallback();
    const juce::String program = processor.getProgramName (3);
    EXPECT_EQ (editor->getPresetNameLabel().getText(), program + "  -  HALVO Audio");
    click (editor->getNextPresetButton());
    const auto& presets = editor->getPresetManager().getPresets();
    EXPECT_EQ (editor->getCurrentPresetFile(), presets[(size_t) names (presets).indexOf (program) + 1].file);
}

TEST_F (PresetBrowsing, StepsNeverStopAtAPresetThatDoesNotLoad)
{
    // Its name sorts first, but the state never loads, so the scan leaves it out and "Aab Good"
    // heads the catalogue.
    putUserPreset ("Aaa Broken", "AA=A");   // sorts first of all, but never loads
    const auto good = putUserPreset ("Aab Good");
    catalogueLooksAgain();
    ASSERT_EQ (editor->getPresetManager().getPresets().front().file, good);

    click (editor->getNextPresetButton());
    EXPECT_EQ (editor->getCurrentPresetFile(), good);
    EXPECT_EQ (editor->getPresetNameLabel().getText(), "Aab Good  -  Me");

    // Damaged after it was listed: a step onto it goes past it and says so, once.
    ASSERT_TRUE (good.replaceWithText (writePresetText ("Aab Good", "Me", {}, false, "AA=A")));
    // From the first preset, back wraps to the last; the following step forward lands on the
    // damaged file.
    click (editor->getPreviousPresetButton());
    EXPECT_EQ (editor->getCurrentPresetFile(), editor->getPresetManager().getPresets().back().file) << "wrapped to the last";
    click (editor->getNextPresetButton());
    // The step goes past the damaged file to the next one, which is now "Acid Lead".
    EXPECT_EQ (editor->getPresetNameLabel().getText(), "Acid Lead  -  HALVO Audio");
    EXPECT_EQ (browser().getStatusLabel().getText(), "Skipped \"Aab Good\": could not be loaded.");
    // A preset that fails to load is removed from the catalogue, so later steps do not meet it
    // again.
    EXPECT_EQ (editor->getPresetManager().getPresets().front().name, "Acid Lead") << "the damaged file has left the catalogue";
}

TEST_F (PresetBrowsing, ScreenshotsShowTheOpenBrowser)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("editor-screenshots");
    ASSERT_TRUE (folder.createDirectory());
    editor->openPresetBrowser();
    click (browser().getList(), onRow (rowOf ("Warm Pad"), 15));   // one star
    // One row starred and another selected, so the screenshots show both looks.
    browser().getList().selectRow (rowOf ("Super Saw Lead"));
    for (const auto& [width, height] : { std::pair { 1280, 800 }, std::pair { 1000, 650 } })
    {
        editor->setSize (width, height);
        const auto image = test::renderComponent (*editor);
        const auto file = folder.getChildFile ("editor-" + juce::String (width) + "x" + juce::String (height) + "-browser.png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));

        // Every control of the browser inside it with room to be used.
        auto& panel = browser();
        for (auto* child : panel.getChildren())
        {
            // Each control lies inside the panel and is at least 20 pixels high and 50 wide, at
            // both window sizes.
            EXPECT_TRUE (panel.getLocalBounds().contains (child->getBounds())) << width;
            EXPECT_GE (child->getHeight(), 20) << width;
            EXPECT_GE (child->getWidth(), 50) << width;
        }
        // The list must have room for at least ten rows.
        EXPECT_GE (panel.getList().getHeight() / PresetBrowserPanel::rowHeight, 10) << width;
    }
}

} // namespace halvo
