/*
 * Exercises PresetManager against real folders. A fixture makes temporary factory and user
 * folders, writes preset files into them and reads the catalogue back as short "F"/"U" texts. The
 * tests follow the manager's flow: rescan reads both folders into a catalogue, load applies a
 * file's state to the processor, save writes the processor's state as a user preset, and
 * setFavourite rewrites a file or copies a factory preset into the user folder. Most tests check
 * both the files on disk and the listing afterwards, because each write must update the catalogue
 * at once. The last tests cover the helpers that find preset folders beside a binary.
 */
#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"

#include "support/ProcessorTestHelpers.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace halvo;

using test::ScopedTemporaryFolder;

/** Any valid Base64 will do where the processor never sees the state. */
constexpr const char* someState = "AAECAw==";

// Members are built in declaration order: temp exists before the two folder paths derived from it,
// and the processor exists before the manager that takes it.
class PresetManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test when a folder cannot be made, instead of running it
        // against missing folders.
        ASSERT_TRUE (factory.createDirectory());
        ASSERT_TRUE (user.createDirectory());
    }

    /** Writes a preset file with the given file name (".halvo" added) and "name" member. */
    static juce::File put (const juce::File& folder, const juce::String& fileName, const juce::String& presetName,
                           const juce::String& state = someState)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_TRUE (folder.createDirectory());
        auto file = folder.getChildFile (fileName + ".halvo");
        // Writes an empty author, no tags and no favourite flag, so only the name and state vary
        // between files made here.
        EXPECT_TRUE (file.replaceWithText (writePresetText (presetName, {}, {}, false, state)));
        return file;
    }

    /** The catalogue as "F name" / "U name" texts in catalogue order. */
    std::vector<std::string> listing() const
    {
        std::vector<std::string> texts;
        for (const auto& info : manager.getPresets())
            texts.push_back ((info.isFactory ? "F " : "U ") + info.name.toStdString());
        return texts;
    }

    /** The same, sorted, for tests that care about membership and not order. */
    std::vector<std::string> members() const
    {
        auto texts = listing();
        std::sort (texts.begin(), texts.end());
        return texts;
    }

    // The pointer refers into the catalogue from getPresets(). Tests that call something which
    // rebuilds the catalogue first copy the entry it points to.
    const PresetInfo* find (const juce::String& name, bool isFactory) const
    {
        for (const auto& info : manager.getPresets())
            if (info.name == name && info.isFactory == isFactory)
                return &info;
        return nullptr;
    }

    // Reads the raw value of the gain parameter, which the load tests use to tell whether a state
    // reached the processor.
    float masterGain() { return processor.getParameters().getRawParameterValue ("masterGain")->load(); }

    /** The processor's current state as a preset's state text. */
    juce::String currentState()
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        // Gives the processor's real state in preset form, for tests that need load to succeed or
        // that compare a saved state.
        return encodePresetState (state);
    }

    ScopedTemporaryFolder temp;
    juce::File factory = temp.folder.getChildFile ("factory");
    juce::File user = temp.folder.getChildFile ("user");
    HalvoSynthAudioProcessor processor;
    PresetManager manager { processor, factory, user };
};

//==============================================================================
TEST_F (PresetManagerTest, UserPresetHidesFactoryPresetsOfExactlyItsName)
{
    put (factory, "Pad", "Pad");
    put (factory, "Pad copy", "Pad");
    put (factory, "Keys", "Keys");
    put (factory, "Keys again", "Keys");
    put (factory, "Lead", "Lead");
    put (user, "my pad", "Pad");
    put (user, "lead", "lead");

    EXPECT_TRUE (manager.getPresets().empty()); // nothing is read before the first rescan

    manager.rescan();

    // Both factory "Pad" files are hidden by the user's "Pad". Both "Keys" files stay, with no
    // user preset of that name. Factory "Lead" stays because the user's "lead" differs in case.
    EXPECT_EQ (members(), (std::vector<std::string> { "F Keys", "F Keys", "F Lead", "U Pad", "U lead" }));
}

TEST_F (PresetManagerTest, AFactoryFileArrivingAfterTheUserPresetOfItsNameStaysHidden)
{
    put (factory, "Bell", "Bell");
    put (user, "Pad", "Pad");
    manager.rescan();

    // The catalogue learns of the one file, as after a write of this process.
    manager.getCatalogue().fileChanged (put (factory, "Pad", "Pad"));
    manager.rescan();   // takes the catalogue's listing (and reads nothing that did not change)

    EXPECT_EQ (members(), (std::vector<std::string> { "F Bell", "U Pad" }));
}

TEST_F (PresetManagerTest, TwoUserFilesWithOneNameAreBothListed)
{
    put (factory, "Bass", "Bass");
    put (user, "a", "Bass");
    put (user, "b", "Bass");

    manager.rescan();

    // Neither user file hides the other; together they hide the factory "Bass".
    EXPECT_EQ (members(), (std::vector<std::string> { "U Bass", "U Bass" }));
}

TEST_F (PresetManagerTest, SortsByNaturalOrderIgnoringCaseAcrossBothFolders)
{
    put (user, "one", "Bass 10");
    put (factory, "two", "bass 3");
    put (user, "three", "Bass 2");
    put (factory, "four", "Arp");
    put (user, "five", "cello");

    manager.rescan();

    // Order ignores which folder an entry came from: "bass 3" falls between "Bass 2" and "Bass 10"
    // because case is ignored and 3 < 10 as a number.
    EXPECT_EQ (listing(), (std::vector<std::string> { "F Arp", "U Bass 2", "F bass 3", "U Bass 10", "U cello" }));
}

TEST_F (PresetManagerTest, ListsOnlyValidPresetFilesDirectlyInsideTheFolders)
{
    put (user, "Top", "Top");
    put (user.getChildFile ("sub"), "Nested", "Nested");
    put (factory.getChildFile ("deeper").getChildFile ("still"), "Nested factory", "Nested factory");
    put (user, "Empty state", "Empty state", "");
    ASSERT_TRUE (user.getChildFile ("Other.json").replaceWithText (writePresetText ("Other", {}, {}, false, someState)));
    ASSERT_TRUE (user.getChildFile ("Folder.halvo").createDirectory());
    ASSERT_TRUE (user.getChildFile ("Garbage.halvo").replaceWithText ("{ not json"));

    manager.rescan();

    // Rejected in turn: files in subfolders of either folder, a preset with an empty state, a
    // .json extension, a folder named like a preset, and text that is not JSON.
    EXPECT_EQ (listing(), (std::vector<std::string> { "U Top" }));
    ASSERT_EQ (manager.getPresets().size(), 1u);
    // The entry must point at the file itself, not just carry its name.
    EXPECT_EQ (manager.getPresets()[0].file, user.getChildFile ("Top.halvo"));
}

TEST_F (PresetManagerTest, EntriesCarryTheFileHeader)
{
    const auto file = factory.getChildFile ("x.halvo");
    ASSERT_TRUE (file.replaceWithText (writePresetText ("Glass", "Someone", { "Bell", "Bright" }, true, someState)));

    manager.rescan();

    ASSERT_EQ (manager.getPresets().size(), 1u);
    const auto& info = manager.getPresets()[0];
    EXPECT_EQ (info.name, "Glass");
    EXPECT_EQ (info.author, "Someone");
    EXPECT_EQ (info.tags, juce::StringArray ({ "Bell", "Bright" }));
    EXPECT_TRUE (info.favourite);
    EXPECT_EQ (info.file, file);
    EXPECT_TRUE (info.isFactory);
}

TEST_F (PresetManagerTest, MissingOrNonFolderPathsContributeNothing)
{
    const auto plainFile = temp.folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    put (user, "Pad", "Pad");

    // A factory path that does not exist and a user path that is a plain file both give an empty
    // catalogue instead of an error.
    PresetManager missing (processor, temp.folder.getChildFile ("nowhere"), plainFile);
    missing.rescan();
    EXPECT_TRUE (missing.getPresets().empty());

    // An empty factory path still leaves the user folder listed.
    PresetManager empty (processor, juce::File(), user);
    empty.rescan();
    EXPECT_EQ (empty.getPresets().size(), 1u);
}

//==============================================================================
TEST_F (PresetManagerTest, OnlyPresetsWhoseStateDecodesAreListed)
{
    // The good file is saved at -6, then the processor moves to -20. A load that wrongly applied
    // any damaged state would move the gain away from -20.
    test::setParameter (processor, "masterGain", -6.0f);
    const auto good = put (user, "Good", "Good", currentState());
    const struct { const char* file; const char* state; } damaged[] = {
        { "Space", "AAEC AAE=" },      // a space inside
        { "Short", "AAE" },            // not a multiple of four
        { "Padded", "AA=A" },          // '=' before the end
        { "Foreign", "AA*B" },         // outside the alphabet
    };
    for (const auto& d : damaged)
        put (user, d.file, d.file, d.state);
    test::setParameter (processor, "masterGain", -20.0f);

    manager.rescan();
    // The damaged files never enter the catalogue at all.
    EXPECT_EQ (listing(), (std::vector<std::string> { "U Good" })) << "a step through the catalogue never meets them";

    for (const auto& d : damaged)
        EXPECT_FALSE (manager.load (user.getChildFile (juce::String (d.file) + ".halvo"))) << d.file;
    EXPECT_FLOAT_EQ (masterGain(), -20.0f);

    // The control: a valid state does reach the processor (needs the processor's saved state).
    EXPECT_TRUE (manager.load (good));
    EXPECT_FLOAT_EQ (masterGain(), -6.0f);
}

TEST_F (PresetManagerTest, APresetThatFailsToLoadLeavesTheListing)
{
    const auto file = put (user, "Pad", "Pad", currentState());
    manager.rescan();
    ASSERT_EQ (listing(), (std::vector<std::string> { "U Pad" }));

    // Damaged after it was listed: the load fails and the catalogue forgets it at once.
    ASSERT_TRUE (file.replaceWithText (writePresetText ("Pad", {}, {}, false, "AA=A")));
    EXPECT_FALSE (manager.load (file));
    // The failed load removes the entry without a rescan.
    EXPECT_TRUE (listing().empty());
}

TEST_F (PresetManagerTest, LoadRefusesFilesThatAreNotPresets)
{
    test::setParameter (processor, "masterGain", -12.0f);
    const auto lowerCaseFormat = user.getChildFile ("lower.halvo");
    // The format member here is written in lower case, which load must refuse like any file that
    // is not a preset.
    ASSERT_TRUE (lowerCaseFormat.replaceWithText (R"({"format":"halvo-synth-preset","name":"A","state":"AAEC"})"));

    EXPECT_FALSE (manager.load (lowerCaseFormat));
    EXPECT_FALSE (manager.load (user.getChildFile ("missing.halvo")));
    EXPECT_FALSE (manager.load (user));
    // None of the three refusals (wrong format, missing file, a folder) changed the processor.
    EXPECT_FLOAT_EQ (masterGain(), -12.0f);
}

//==============================================================================
TEST_F (PresetManagerTest, SaveWritesTheGivenMembersAndTheProcessorState)
{
    const juce::StringArray tags { "Pad", "Warm" };
    const auto expectedState = currentState();

    // An empty author argument makes save fill in the user's author.
    const auto saved = manager.save (" Warm Pad ", tags, true, "");

    EXPECT_TRUE (saved.error.isEmpty()) << saved.error;
    const auto file = saved.file;
    // The file name keeps the leading and trailing spaces of the name.
    EXPECT_EQ (file, user.getChildFile (" Warm Pad .halvo"));
    const auto written = PresetManager::readFile (file);
    EXPECT_EQ (written.name, " Warm Pad "); // untrimmed, as passed
    EXPECT_EQ (written.author, juce::SystemStats::getLogonName()) << "the user's own preset carries the user's name";
    EXPECT_NE (written.author, presetfile::defaultAuthor);
    EXPECT_EQ (written.tags, tags);
    EXPECT_TRUE (written.favourite);
    EXPECT_EQ (written.state, expectedState);
    // The file holds exactly the text writePresetText gives for these members, so saving and the
    // test helper write the same format.
    EXPECT_EQ (file.loadFileAsString(), writePresetText (" Warm Pad ", PresetManager::userAuthor(), tags, true, expectedState));

    // An author that is not empty is written as given.
    EXPECT_EQ (PresetManager::readFile (manager.save ("By me", {}, false, "Me").file).author, "Me");

    // The new preset is listed at once, as the user's (needs a non-empty saved state).
    ASSERT_NE (find (" Warm Pad ", false), nullptr);
    EXPECT_EQ (find (" Warm Pad ", false)->author, PresetManager::userAuthor());
}

TEST_F (PresetManagerTest, BlankNamesWriteNothing)
{
    const auto missingFolder = temp.folder.getChildFile ("not yet");
    PresetManager fresh (processor, factory, missingFolder);

    // Empty and whitespace-only names are all rejected.
    for (const auto* name : { "", " ", "   ", "\t \n" })
    {
        EXPECT_EQ (manager.save (name, {}, false, "").file, juce::File()) << '"' << name << '"';
        // The same error comes back even for a manager whose user folder does not exist yet.
        EXPECT_EQ (fresh.save (name, {}, false, "").error, "a preset needs a name") << '"' << name << '"';
    }

    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // The name check comes before creating the folder, so a rejected name never creates it.
    EXPECT_FALSE (missingFolder.exists());
}

TEST_F (PresetManagerTest, IllegalCharactersAreDroppedFromTheFileNameOnly)
{
    const auto first = manager.save ("Lead/Bright", {}, false, "").file;
    // "/" is dropped from the file name, so "Lead/Bright" becomes LeadBright.halvo.
    EXPECT_EQ (first, user.getChildFile ("LeadBright.halvo"));
    EXPECT_EQ (PresetManager::readFile (first).name, "Lead/Bright");

    const auto second = manager.save ("Lead?Bright", { "Again" }, false, "").file;
    // "?" is dropped as well, so this second name maps to the same file and overwrites the first
    // rather than adding one.
    EXPECT_EQ (second, first);
    const auto overwritten = PresetManager::readFile (second);
    EXPECT_EQ (overwritten.name, "Lead?Bright");
    EXPECT_EQ (overwritten.tags, juce::StringArray ({ "Again" }));

    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetManagerTest, SaveCreatesTheWholeMissingFolderChain)
{
    // Three levels are missing here, and save must create all of them before writing.
    const auto deepFolder = temp.folder.getChildFile ("a").getChildFile ("b").getChildFile ("Presets");
    PresetManager fresh (processor, factory, deepFolder);

    const auto file = fresh.save ("Pad", {}, false, "").file;

    EXPECT_EQ (file, deepFolder.getChildFile ("Pad.halvo"));
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (PresetManagerTest, FailedSaveReturnsNothingAndChangesNothing)
{
    const auto keep = put (user, "Keep", "Keep");
    const auto blocker = user.getChildFile ("Pad.halvo");
    // A folder at the path save would write to, with a file inside so it cannot simply be
    // replaced.
    ASSERT_TRUE (blocker.createDirectory());
    ASSERT_TRUE (blocker.getChildFile ("inside.txt").replaceWithText ("inside"));
    manager.rescan();
    const auto before = listing();
    const auto keepText = keep.loadFileAsString();

    const auto failed = manager.save ("Pad", {}, false, "");
    EXPECT_EQ (failed.file, juce::File());
    // The error names the blocking path.
    EXPECT_EQ (failed.error, blocker.getFullPathName() + " is a folder");

    EXPECT_EQ (listing(), before);
    EXPECT_EQ (keep.loadFileAsString(), keepText);
    EXPECT_EQ (blocker.getChildFile ("inside.txt").loadFileAsString(), "inside");
    // Two entries means Keep.halvo and the blocking folder, so no temporary file was left behind.
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2); // no temporary file left
}

TEST_F (PresetManagerTest, SaveFailsWhenTheUserFolderIsAFile)
{
    const auto plainFile = temp.folder.getChildFile ("Presets");
    ASSERT_TRUE (plainFile.replaceWithText ("not a folder"));
    PresetManager blocked (processor, factory, plainFile);

    const auto failed = blocked.save ("Pad", {}, false, "");
    EXPECT_EQ (failed.file, juce::File());
    // The plain file at the folder's path is reported and left as it was.
    EXPECT_EQ (failed.error, plainFile.getFullPathName() + " is a file, not a folder");
    EXPECT_EQ (plainFile.loadFileAsString(), "not a folder");

    PresetManager noFolder (processor, factory, juce::File());
    // An empty user folder path gives its own error instead of an attempt to write.
    EXPECT_EQ (noFolder.save ("Pad", {}, false, "").error, "there is no folder for user presets");
}

//==============================================================================
TEST_F (PresetManagerTest, FavouriteOnAFactoryPresetWritesAUserCopyThatReplacesIt)
{
    const auto factoryFile = factory.getChildFile ("Pad.halvo");
    // The factory file has an empty author and a tag, so the copy's header can be told apart from
    // a blank one.
    ASSERT_TRUE (factoryFile.replaceWithText (writePresetText ("Pad", "", { "Soft" }, false, someState)));
    put (factory, "Other", "Other");
    const auto factoryBytes = factoryFile.loadFileAsString();
    manager.rescan();
    ASSERT_NE (find ("Pad", true), nullptr);
    // Copied because setFavourite rebuilds the catalogue that find points into.
    const auto entry = *find ("Pad", true); // a copy, as the browser keeps: the catalogue is rebuilt

    manager.setFavourite (entry, true);

    // Starring a factory preset never rewrites the factory file.
    EXPECT_EQ (factoryFile.loadFileAsString(), factoryBytes);
    const auto copy = PresetManager::readFile (user.getChildFile ("Pad.halvo"));
    EXPECT_TRUE (copy.ok);
    EXPECT_EQ (copy.name, "Pad");
    // The empty author of the factory file comes back filled in on the copy.
    EXPECT_EQ (copy.author, "HALVO Audio");
    EXPECT_EQ (copy.tags, juce::StringArray ({ "Soft" }));
    EXPECT_TRUE (copy.favourite);
    EXPECT_EQ (copy.state, someState);

    // The user copy hides the factory "Pad" of the same name.
    EXPECT_EQ (members(), (std::vector<std::string> { "F Other", "U Pad" }));
    ASSERT_NE (find ("Pad", false), nullptr);
    EXPECT_TRUE (find ("Pad", false)->favourite);

    // Clearing the flag again rewrites the user copy, which still hides the factory file.
    const auto userEntry = *find ("Pad", false);
    manager.setFavourite (userEntry, false);
    // Once the copy exists, clearing the flag rewrites that copy instead of making another.
    EXPECT_FALSE (PresetManager::readFile (user.getChildFile ("Pad.halvo")).favourite);
    EXPECT_EQ (members(), (std::vector<std::string> { "F Other", "U Pad" }));
}

TEST_F (PresetManagerTest, FavouriteOnAnUnreadableFileDoesNothing)
{
    put (user, "Pad", "Pad");
    manager.rescan();
    const auto before = listing();

    PresetInfo gone;
    gone.name = "Gone";
    gone.file = user.getChildFile ("Gone.halvo");
    // The record names a file that does not exist, so there is nothing to read, rewrite or copy.
    manager.setFavourite (gone, true);

    EXPECT_EQ (listing(), before);
    EXPECT_FALSE (gone.file.exists());
    // The one file is the existing Pad.halvo; nothing was created for "Gone".
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Needs the processor's saved state: without it the saved preset has no state and is not listed.
TEST_F (PresetManagerTest, FavouriteToggleKeepsTheSound)
{
    test::setParameter (processor, "masterGain", -7.5f);
    const auto file = manager.save ("Keep", {}, false, "").file;
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_NE (find ("Keep", false), nullptr);
    const auto entry = *find ("Keep", false);

    // The processor moves away from the saved value. Rewriting the flag must keep the file's
    // stored state, not take the processor's current one.
    test::setParameter (processor, "masterGain", 3.0f);
    manager.setFavourite (entry, true);

    EXPECT_TRUE (PresetManager::readFile (file).favourite);
    EXPECT_FLOAT_EQ (masterGain(), 3.0f); // rewriting the flag does not touch the processor
    ASSERT_TRUE (manager.load (file));
    // Loading shows that the file still holds the sound saved at -7.5.
    EXPECT_FLOAT_EQ (masterGain(), -7.5f);
}

TEST_F (PresetManagerTest, TheStarRewritesTheFileThatWasClickedAndNoOther)
{
    // A backup copy carries the name of another user preset: starring the copy must leave
    // that preset's sound alone.
    const auto original = put (user, "Pad", "Pad", "AAEC");
    const auto backup = put (user, "Pad backup", "Pad", "BBBB");
    manager.rescan();
    const auto originalBytes = original.loadFileAsString();

    PresetInfo clicked;
    for (const auto& info : manager.getPresets())
        if (info.file == backup)
            clicked = info;
    ASSERT_EQ (clicked.file, backup);

    EXPECT_TRUE (manager.setFavourite (clicked, true));

    EXPECT_EQ (original.loadFileAsString(), originalBytes);
    const auto starred = PresetManager::readFile (backup);
    EXPECT_TRUE (starred.favourite);
    // The starred file keeps its own state.
    EXPECT_EQ (starred.state, "BBBB");
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (PresetManagerTest, AStarredFactoryPresetsCopyNeverReplacesAnotherUserPreset)
{
    put (factory, "Pad", "Pad", "AAEC");
    // A user preset with another name already sits at Pad.halvo, the name the factory copy would
    // otherwise get.
    const auto other = put (user, "Pad", "Something else", "BBBB");   // the copy's usual file name
    const auto otherBytes = other.loadFileAsString();
    manager.rescan();
    ASSERT_NE (find ("Pad", true), nullptr);

    const auto written = manager.setFavourite (*find ("Pad", true), true);

    // The result converts to true on success and carries an error text otherwise.
    ASSERT_TRUE (written) << written.error;
    EXPECT_NE (written.file, other);
    EXPECT_EQ (other.loadFileAsString(), otherBytes);
    EXPECT_TRUE (PresetManager::readFile (written.file).favourite);
    // The copy is written under another file name and still hides the factory "Pad".
    EXPECT_EQ (members(), (std::vector<std::string> { "U Pad", "U Something else" }));
}

TEST_F (PresetManagerTest, LongNamesInAnyScriptAreSavedUnderAFileNameThatFits)
{
    const auto repeated = [] (const char* utf8, int times) { return juce::String::repeatedString (juce::String::fromUTF8 (utf8), times); };
    const juce::String names[] = {
        repeated ("\xe9\x9f\xb3", 80),           // 80 CJK characters: 240 bytes
        repeated ("\xf0\x9f\x8e\xb9", 64),      // 64 emoji: 256 bytes
        repeated ("\xc3\xa9", 130),               // 130 accented letters: 260 bytes
        repeated ("a", 300),
        repeated ("a", 100) + repeated ("\xe9\x9f\xb3", 60),   // cut inside the CJK part
    };
    // The largest file name, in bytes, that the user folder accepts.
    const auto limit = maxFileNameBytes (user);

    for (const auto& name : names)
    {
        const auto saved = manager.save (name, {}, false, "");
        ASSERT_TRUE (saved) << saved.error;
        // The saved name leaves room for the extra bytes a temporary name adds; 6 is the byte
        // length of ".halvo".
        EXPECT_LE ((int) saved.file.getFileName().getNumBytesAsUTF8(), limit - presetfile::temporaryNameExtraBytes + 6);
        EXPECT_TRUE (name.startsWith (saved.file.getFileNameWithoutExtension())) << "cut between characters, never inside one";
        EXPECT_EQ (PresetManager::readFile (saved.file).name, name) << "the name itself is kept whole";
        // The catalogue lists each preset under its full name, not the shortened file name.
        EXPECT_NE (find (name, false), nullptr);
    }
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFiles), (int) std::size (names)) << "and no temporary file is left";
}

TEST_F (PresetManagerTest, TheRecordNamesWhatWasLoadedOrSavedAndNothingElse)
{
    auto& record = processor.getCurrentPresetRecord();
    // Passing the processor's record makes this manager update it after each successful load or
    // save.
    PresetManager named (processor, factory, user, &record);
    const auto file = put (factory, "Glass file", "Glass", currentState());
    // Rewritten with an author, so the record can be shown to take the author from the file.
    ASSERT_TRUE (file.replaceWithText (writePresetText ("Glass", "Someone", {}, false, currentState())));

    ASSERT_TRUE (named.load (file));
    EXPECT_EQ (record.get(), (CurrentPreset { "Glass", "Someone", file }));

    const auto saved = named.save ("Mine", {}, false, "");
    ASSERT_TRUE (saved);
    EXPECT_EQ (record.get(), (CurrentPreset { "Mine", PresetManager::userAuthor(), saved.file }));

    // The state inside the file names its preset, but no path of this machine.
    juce::MemoryBlock state;
    ASSERT_TRUE (decodePresetState (PresetManager::readFile (saved.file).state, state));
    HalvoSynthAudioProcessor elsewhere;
    // A fresh processor restores the saved state, showing what the state itself carries about its
    // preset.
    elsewhere.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (elsewhere.getCurrentPresetRecord().get(), (CurrentPreset { "Mine", PresetManager::userAuthor(), {} }));

    // A failed save or load leaves the record as it was.
    ASSERT_TRUE (user.getChildFile ("Blocked.halvo").createDirectory());
    EXPECT_FALSE (named.save ("Blocked", {}, false, ""));
    EXPECT_FALSE (named.load (user.getChildFile ("missing.halvo")));
    // The failed save and load left the name from the last successful save.
    EXPECT_EQ (record.get().name, "Mine");
}

//==============================================================================
TEST (PresetFolders, FirstExistingCandidateWinsElseTheFirstCandidate)
{
    ScopedTemporaryFolder temp;
    const auto missing = temp.folder.getChildFile ("missing");
    const auto present = temp.folder.getChildFile ("present");
    const auto alsoPresent = temp.folder.getChildFile ("also");
    const auto plainFile = temp.folder.getChildFile ("plain");
    ASSERT_TRUE (present.createDirectory());
    ASSERT_TRUE (alsoPresent.createDirectory());
    ASSERT_TRUE (plainFile.replaceWithText ("x"));

    // The plain file is skipped even though it exists, so the first existing folder is "present",
    // not "alsoPresent".
    EXPECT_EQ (firstExistingFolder ({ missing, plainFile, present, alsoPresent }), present);
    EXPECT_EQ (firstExistingFolder ({ alsoPresent, present }), alsoPresent);
    // When no candidate is a folder, the first candidate is returned even though it is missing.
    EXPECT_EQ (firstExistingFolder ({ missing, plainFile }), missing);
    // An empty list gives the default File.
    EXPECT_EQ (firstExistingFolder ({}), juce::File());
}

TEST (PresetFolders, EachBundleFindsThePresetsItCarriesFromItsOwnLibrary)
{
    ScopedTemporaryFolder temp;
    const struct { const char* binary; const char* presets; } layouts[] = {
        { "bin/HALVO SYNTHESIZER", "bin/presets" },                                                        // standalone
        { "HALVO SYNTHESIZER.lv2/libHalvoSynthesizer.so", "HALVO SYNTHESIZER.lv2/presets" },               // LV2
        { "HALVO SYNTHESIZER.vst3/Contents/x86_64-linux/HALVO SYNTHESIZER.so",
          "HALVO SYNTHESIZER.vst3/Contents/Resources/presets" },                                           // VST3
        { "prefix/bin/halvo-synthesizer", "prefix/share/halvo-synthesizer/presets" },                      // installed
    };
    for (const auto& layout : layouts)
    {
        const auto binary = temp.folder.getChildFile (layout.binary);
        const auto presets = temp.folder.getChildFile (layout.presets);
        // For each layout, the presets folder and a file at the binary's path are created, and the
        // candidates derived from that path must lead to the folder.
        ASSERT_TRUE (presets.createDirectory());
        ASSERT_TRUE (binary.getParentDirectory().createDirectory());
        ASSERT_TRUE (binary.replaceWithText ("x"));
        EXPECT_EQ (firstExistingFolder (presetFoldersBesideBinary (binary)), presets) << layout.binary;
    }

    // Here the code lives in the test program itself.
    EXPECT_EQ (ownBinaryFile(), juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

} // namespace
