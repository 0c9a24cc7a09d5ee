#include "presets/PresetCatalogue.h"

#include "support/EditorTestSupport.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{

using namespace halvo;

/** Writes a preset file with the given file name (".halvo" added) and "name" member. */
juce::File put (const juce::File& folder, const juce::String& fileName, const juce::String& presetName)
{
    EXPECT_TRUE (folder.createDirectory());
    auto file = folder.getChildFile (fileName + ".halvo");
    EXPECT_TRUE (file.replaceWithText (writePresetText (presetName, {}, {}, false, "AAEC")));
    return file;
}

juce::StringArray names (const PresetCatalogue& catalogue)
{
    juce::StringArray result;
    for (const auto& info : catalogue.getListing()->presets)
        result.add (info.name);
    return result;
}

struct CountsChanges final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
    int changes = 0;
};

struct PresetCatalogueTest : public ::testing::Test
{
    test::ScopedTemporaryFolder temp;
    juce::File factory = temp.folder.getChildFile ("factory");
    juce::File user = temp.folder.getChildFile ("user");
};

TEST_F (PresetCatalogueTest, TheSharedCatalogueReadsBothFoldersInTheBackgroundAndTellsItsListeners)
{
    put (factory, "Bell", "Bell");
    put (user, "Pad", "Pad");

    auto catalogue = PresetCatalogue::shared (factory, user);
    EXPECT_EQ (PresetCatalogue::shared (factory, user), catalogue) << "one per pair of folders while it is held";
    EXPECT_NE (PresetCatalogue::shared (user, factory), catalogue);

    CountsChanges listener;
    catalogue->addChangeListener (&listener);
    ASSERT_TRUE (catalogue->waitUntilIdle (10000));
    EXPECT_TRUE (catalogue->getListing()->complete);
    EXPECT_EQ (names (*catalogue), juce::StringArray ({ "Bell", "Pad" }));

    // A file added by hand shows after another look, which the listeners hear of on the
    // message thread.
    test::runMessageLoop (50);
    listener.changes = 0;
    put (user, "Arp", "Arp");
    catalogue->scanInBackground();
    ASSERT_TRUE (catalogue->waitUntilIdle (10000));
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return listener.changes > 0; }, 5000));
    EXPECT_EQ (names (*catalogue), juce::StringArray ({ "Arp", "Bell", "Pad" }));

    // Another look that finds nothing new publishes nothing.
    const auto unchanged = catalogue->getListing();
    catalogue->scanInBackground();
    ASSERT_TRUE (catalogue->waitUntilIdle (10000));
    EXPECT_EQ (catalogue->getListing(), unchanged);
    catalogue->removeChangeListener (&listener);

    // Let go by everyone, it goes (its thread with it): the next caller gets a fresh one.
    const std::weak_ptr<PresetCatalogue> watch = catalogue;
    catalogue.reset();
    EXPECT_TRUE (watch.expired());
}

TEST_F (PresetCatalogueTest, AFileIsReadAgainOnlyWhenItsTimeOrSizeChanged)
{
    const auto file = put (user, "Pad", "Pad A");
    PresetCatalogue catalogue (factory, user);
    catalogue.scanNow();
    ASSERT_EQ (names (catalogue), juce::StringArray ({ "Pad A" }));

    // The same size and modification time: taken as the file already read, while a new file
    // beside it is read.
    const auto modified = file.getLastModificationTime();
    ASSERT_TRUE (file.replaceWithText (writePresetText ("Pad B", {}, {}, false, "AAEC")));
    ASSERT_TRUE (file.setLastModificationTime (modified));
    put (user, "Other", "Other");
    catalogue.scanNow();
    EXPECT_EQ (names (catalogue), juce::StringArray ({ "Other", "Pad A" }));

    // A newer time: read again.
    ASSERT_TRUE (file.setLastModificationTime (modified + juce::RelativeTime::seconds (2)));
    catalogue.scanNow();
    EXPECT_EQ (names (catalogue), juce::StringArray ({ "Other", "Pad B" }));

    // Gone from the folder: gone from the listing.
    ASSERT_TRUE (file.deleteFile());
    catalogue.scanNow();
    EXPECT_EQ (names (catalogue), juce::StringArray ({ "Other" }));
}

TEST_F (PresetCatalogueTest, AChangedFileIsListedAtOnceAndFilesElsewhereChangeNothing)
{
    put (factory, "Bell", "Bell");
    PresetCatalogue catalogue (factory, user);
    catalogue.scanNow();
    const auto before = catalogue.getListing();

    const auto elsewhere = put (temp.folder.getChildFile ("elsewhere"), "Pad", "Pad");
    catalogue.fileChanged (elsewhere);
    EXPECT_EQ (catalogue.getListing(), before) << "not even a new listing";

    const auto pad = put (user, "Pad", "Pad");
    catalogue.fileChanged (pad);
    EXPECT_EQ (names (catalogue), juce::StringArray ({ "Bell", "Pad" }));
    EXPECT_EQ (before->presets.size(), 1u) << "a listing handed out never changes";

    ASSERT_TRUE (pad.deleteFile());
    catalogue.fileChanged (pad);
    EXPECT_EQ (names (catalogue), juce::StringArray ({ "Bell" }));
}

} // namespace
