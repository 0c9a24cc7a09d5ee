/*
 * Tests the preset browser panel: first its static tag parsing and tag column text, then, through
 * a fixture, its tag filter, loading by Enter in the search field, and saving with its success and
 * failure messages. The fixture writes preset files with put, and show then builds a manager over
 * the factory folder and a chosen user folder, rescans, and puts an opened panel on the desktop.
 * The panel's load and save callbacks append names to loaded and saved, which the tests read back.
 * Presets must be put before show, because the manager rescans only there.
 */
#include "ui/panels/PresetBrowserPanel.h"

#include "engine/HalvoSynthAudioProcessor.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScopedTemporaryFolder.h"
#include "ui/style/Brand.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    // Collects the preset names in list order, so a whole list of PresetInfo can be compared with
    // a StringArray in one assertion.
    juce::StringArray names (const std::vector<PresetInfo>& list)
    {
        juce::StringArray result;
        for (const auto& info : list)
            result.add (info.name);
        return result;
    }

    /** The browser alone on the desktop, over a factory and a user folder of the test's own. */
    struct BrowserOnItsOwn : public ::testing::Test
    {
        // Both preset folders live inside this one, and they are only paths until put first writes
        // into them; they are declared after temp, so temp is ready when they are made.
        test::ScopedTemporaryFolder temp;
        juce::File factory = temp.folder.getChildFile ("factory");
        juce::File user = temp.folder.getChildFile ("user");
        HalvoSynthAudioProcessor processor;
        // Declared after processor, so the processor already exists when this reference is bound.
        CurrentPresetRecord& record = processor.getCurrentPresetRecord();   // the record a manager keeps is its processor's
        std::unique_ptr<PresetManager> manager;
        std::unique_ptr<PresetBrowserPanel> panel;
        std::unique_ptr<test::ShownOnDesktop> shown;
        std::unique_ptr<test::DesktopMouse> mouse;
        // Names handed to the load and save callbacks, in the order of the calls.
        std::vector<juce::String> loaded, saved;

        /** Writes a preset with these tags and the processor's state into a folder. */
        juce::File put (const juce::File& folder, const juce::String& name, const juce::StringArray& tags)
        {
            // The check also passes for a folder that an earlier put has already made.
            EXPECT_TRUE (folder.createDirectory());
            juce::MemoryBlock state;
            // Every preset written in a test carries the same processor state, so the tests tell
            // them apart only by name, tags and author.
            processor.getStateInformation (state);
            const auto file = folder.getChildFile (name + ".halvo");
            EXPECT_TRUE (file.replaceWithText (writePresetText (name, {}, tags, false, encodePresetState (state))));
            return file;
        }

        // The user folder is a parameter so that a test can point it at a plain file and make
        // every save fail; the factory folder is always the fixture's own.
        void show (const juce::File& userFolder)
        {
            manager = std::make_unique<PresetManager> (processor, factory, userFolder, &record);
            // Only files present now are listed; a preset put after show is not seen.
            manager->rescan();
            panel = std::make_unique<PresetBrowserPanel> (*manager,
                                                          [this] (const PresetInfo& info) { loaded.push_back (info.name); },
                                                          [this] (const PresetInfo& info) { saved.push_back (info.name); });
            panel->setSize (1200, 604);
            // The desktop wrapper and the mouse both refer to the panel, which is why TearDown
            // drops them first.
            shown = std::make_unique<test::ShownOnDesktop> (*panel);
            mouse = std::make_unique<test::DesktopMouse> (*panel);
            // The Enter test checks that the search field holds the keyboard focus after this.
            panel->open();
        }

        // Undoes show in reverse order, so the mouse and the desktop wrapper go before the panel
        // they refer to; the manager and the processor stay until the fixture itself is destroyed.
        void TearDown() override
        {
            mouse.reset();
            shown.reset();
            panel.reset();
        }

        // A press and a release at the same point, the target's centre, make one click.
        void click (juce::Component& target)
        {
            const auto centre = target.getLocalBounds().getCentre();
            mouse->press (target, centre);
            mouse->release (target, centre);
        }

        /** A key as the search field, which has the focus, takes it from the window. */
        void press (const juce::KeyPress& key)
        {
            // Since ASSERT_TRUE sits inside a helper, a failure ends only this call, not the test;
            // the key's description goes into the message.
            ASSERT_TRUE (panel->getSearchBox().keyPressed (key)) << key.getTextDescription();
            test::runMessageLoop (30);   // a text field reports its change on the message loop
        }

        void type (const juce::String& text)
        {
            // Each character becomes a key with no modifiers, whose key code and text character
            // are both that character.
            for (auto c : text)
                press (juce::KeyPress ((int) c, {}, c));
        }

        // Picks the item whose text matches, synchronously so the filter has updated before this
        // returns, then checks the box shows it, so an absent tag fails here rather than in later
        // checks on the filtered list.
        void chooseTag (const juce::String& text)
        {
            auto& tags = panel->getTagFilter();
            for (int i = 0; i < tags.getNumItems(); ++i)
                if (tags.getItemText (i) == text)
                    tags.setSelectedId (tags.getItemId (i), juce::sendNotificationSync);
            ASSERT_EQ (tags.getText(), text);
        }

        juce::StringArray tagChoices()
        {
            juce::StringArray choices;
            // Item 0 is skipped, so the list returned holds only the tag items that the tests
            // compare.
            for (int i = 1; i < panel->getTagFilter().getNumItems(); ++i)
                choices.add (panel->getTagFilter().getItemText (i));
            return choices;
        }
    };
} // namespace

TEST (PresetBrowserPanel, TagsAreTakenFromACommaListTrimmedAndWithoutBlanksOrRepeats)
{
    // Only commas split (a semicolon and quotes are kept), each tag is trimmed, blanks are
    // dropped, and repeats that differ only in letter case keep the first spelling.
    const struct { const char* typed; juce::StringArray tags; } cases[] = {
        { "a, ,b,  c", { "a", "b", "c" } },
        { "bass, dark", { "bass", "dark" } },
        { "", {} },
        { " , ,", {} },
        { "Lo-Fi;Keys, \"Pad\"", { "Lo-Fi;Keys", "\"Pad\"" } },
        { "Lead, lead, LEAD, Pad", { "Lead", "Pad" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetBrowserPanel::parseTags (c.typed), c.tags) << c.typed;
}

TEST (PresetBrowserPanel, TheTagColumnMarksFactoryAndUserPresets)
{
    PresetInfo info;
    info.tags = { "Bass", "Dark" };
    // A user preset: the mark, two spaces, then the tags joined by " / ".
    EXPECT_EQ (PresetBrowserPanel::tagColumnText (info), "[USER]  Bass / Dark");
    info.isFactory = true;
    EXPECT_EQ (PresetBrowserPanel::tagColumnText (info), "[FACTORY]  Bass / Dark");
}

TEST_F (BrowserOnItsOwn, TagsInAnyLetterCaseAreOneCategory)
{
    put (factory, "Acid", { "lead", "Dark" });
    put (user, "Bright", { "Lead" });
    put (user, "Cutting", { "LEAD", "pad" });
    put (factory, "Drone", { "Pad" });
    show (user);

    // In name order Acid comes first, so its "lead" wins over "Lead" and "LEAD", and Cutting comes
    // before Drone, so "pad" wins over "Pad"; the choices themselves are in alphabetical order
    // ignoring case.
    EXPECT_EQ (tagChoices(), juce::StringArray ({ "Dark", "lead", "pad" })) << "each once, spelled as the list first spells it";

    // The lowercase choice matches all three spellings, across both folders.
    chooseTag ("lead");
    EXPECT_EQ (names (panel->getFiltered()), juce::StringArray ({ "Acid", "Bright", "Cutting" }));
    chooseTag ("pad");
    EXPECT_EQ (names (panel->getFiltered()), juce::StringArray ({ "Cutting", "Drone" }));
}

TEST_F (BrowserOnItsOwn, EnterInTheSearchFieldLoadsTheOnlyMatch)
{
    put (factory, "Bell Tower", { "Keys" });
    put (factory, "Deep Bass", { "Bass" });
    put (factory, "Dark Bass", { "Bass" });
    show (user);
    // type and press send keys to the search field directly, so the field must hold the focus for
    // the test to match what a user does.
    ASSERT_TRUE (panel->getSearchBox().hasKeyboardFocus (false));

    type ("bass");
    // "bass" matches both Bass presets but not Bell Tower.
    ASSERT_EQ (panel->getFiltered().size(), 2u);
    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (loaded.empty()) << "two matches and none chosen: nothing loads";

    // Four backspaces clear "bass", so "tow" is searched alone.
    for (int i = 0; i < 4; ++i)
        press (juce::KeyPress (juce::KeyPress::backspaceKey));
    type ("tow");
    ASSERT_EQ (names (panel->getFiltered()), juce::StringArray ({ "Bell Tower" }));
    // No row is selected, so Enter has to load the single match by itself.
    ASSERT_EQ (panel->getList().getSelectedRow(), -1);
    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (loaded, std::vector<juce::String> { "Bell Tower" });
    // Loading through the manager also updates the processor's record.
    EXPECT_EQ (record.get().name, "Bell Tower");
}

TEST_F (BrowserOnItsOwn, ASaveIsMarkedAsTheUsersWithTheirNameAndSaysSo)
{
    put (factory, "Acid", { "Lead" });
    show (user);
    EXPECT_EQ (panel->getAuthorBox().getText(), PresetManager::userAuthor()) << "the login name until changed";

    panel->getNameBox().setText ("Night Pad", true);
    // The repeat "Pad" is dropped on save, leaving "pad" and "dark".
    panel->getTagsBox().setText ("pad, Pad, dark", true);
    panel->getAuthorBox().setText ("Ada", true);
    click (panel->getSaveButton());

    EXPECT_EQ (panel->getStatusLabel().getText(), "Saved \"Night Pad\".");
    EXPECT_EQ (saved, std::vector<juce::String> { "Night Pad" });
    // The record holds the name, the author and the new file in the user folder, named after the
    // preset with the .halvo suffix.
    EXPECT_EQ (record.get(), (CurrentPreset { "Night Pad", "Ada", user.getChildFile ("Night Pad.halvo") }));

    const auto row = names (panel->getFiltered()).indexOf ("Night Pad");
    ASSERT_GE (row, 0);
    EXPECT_EQ (panel->getList().getSelectedRow(), row);
    const auto& info = panel->getFiltered()[(size_t) row];
    EXPECT_EQ (info.author, "Ada");
    EXPECT_EQ (info.tags, juce::StringArray ({ "pad", "dark" }));
    EXPECT_EQ (PresetBrowserPanel::tagColumnText (info), "[USER]  pad / dark");
    // Acid sorts before Night Pad, so row 0 is the factory preset.
    EXPECT_EQ (PresetBrowserPanel::tagColumnText (panel->getFiltered()[0]), "[FACTORY]  Lead");
}

TEST_F (BrowserOnItsOwn, EveryFailedSaveSaysWhyAndKeepsTheFields)
{
    // Used as the user folder, this plain file leaves the browser nowhere to write.
    const auto plainFile = temp.folder.getChildFile ("not a folder");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    show (plainFile);

    // One save fails on the folder and one on a name of spaces only; both keep their fields.
    const struct { const char* name; juce::String message; } cases[] = {
        { "Pad", "Could not save \"Pad\": " + plainFile.getFullPathName() + " is a file, not a folder." },
        { "   ", "Type a name to save the current sound under." },
    };
    for (const auto& c : cases)
    {
        panel->getNameBox().setText (c.name, true);
        panel->getTagsBox().setText ("warm", true);
        click (panel->getSaveButton());
        EXPECT_EQ (panel->getStatusLabel().getText(), c.message);
        EXPECT_EQ (panel->getStatusLabel().findColour (juce::Label::textColourId), brand::recordingRed);
        EXPECT_EQ (panel->getNameBox().getText(), c.name) << "nothing is lost";
        EXPECT_EQ (panel->getTagsBox().getText(), "warm");
    }
    EXPECT_TRUE (saved.empty());
    // No failed save has touched the record.
    EXPECT_EQ (record.get(), CurrentPreset::fresh());
}

TEST_F (BrowserOnItsOwn, ANameOfNothingButForbiddenCharactersSaysWhy)
{
    show (user);
    // Every character is one a file name cannot hold.
    panel->getNameBox().setText ("//??", true);
    click (panel->getSaveButton());
    EXPECT_EQ (panel->getStatusLabel().getText(), "Could not save \"//??\": the name has no character a file name can hold.");
    // Nothing at all was written to the user folder.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

} // namespace halvo
