/*
 * Tests that SettingsFileGuard::screen moves a settings file declaring a document type or an
 * entity out of the way before the framework reads it, and leaves an ordinary or missing file
 * alone. Each test writes text to a settings file in a temporary folder, screens it, then checks
 * the outcome's fields and what is left on disk. A refused file is kept byte for byte under a
 * separate name, and a later refusal gets a name of its own. After a refusal, juce::PropertiesFile
 * starts empty at the original path and writes a file that passes screening.
 */
#include "standalone/SettingsFileGuard.h"
#include "support/ScopedTemporaryFolder.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <cstring>

namespace halvo
{
namespace
{
    using test::ScopedTemporaryFolder;

    /** The text exactly as given, with its own line ends. */
    bool writeText (const juce::File& file, const char* text)
    {
        // Writes exactly strlen bytes, with no terminator and no line-end conversion; callers
        // assert the result because a failed write would make every later check meaningless.
        return file.replaceWithData (text, std::strlen (text));
    }

    // What an outside probe left in the settings: one entity that names itself, which the
    // framework's reader expands until its stack runs out.
    constexpr const char* selfReferringEntity =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE x [<!ENTITY a \"&&a;\">]>\n"
        "<PROPERTIES><VALUE name=\"filterState\" val=\"&a;\"/></PROPERTIES>\n";

    // The value 12.abc is malformed but declares nothing, so the guard must still pass the file
    // on: refusal depends on declarations, not on values.
    constexpr const char* ordinarySettings =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
        "  <VALUE name=\"windowX\" val=\"120\"/>\n  <VALUE name=\"filterState\" val=\"12.abc\"/>\n</PROPERTIES>\n";

    TEST (SettingsFileGuard, ASettingsFileDeclaringADocumentTypeIsKeptAsideAndNeverRead)
    {
        ScopedTemporaryFolder temp;
        const auto settings = temp.folder.getChildFile ("HALVO SYNTHESIZER.settings");

        // The cases vary the keyword's case and where the declaration sits, so refusal holds for a
        // lowercase doctype and for an entity after the root element.
        const struct { const char* what; const char* text; } declaring[] = {
            { "a self-referring entity", selfReferringEntity },
            { "a bare document type", "<!doctype PROPERTIES>\n<PROPERTIES/>" },
            { "an entity after the root", "<PROPERTIES/>\n<!ENTITY b \"c\">" },
        };

        for (const auto& c : declaring)
        {
            // Each case starts from an empty folder; a refused copy left by the previous case
            // would push keptAs to another name, and the check against refusedFileFor would fail.
            temp.folder.deleteRecursively();
            ASSERT_TRUE (temp.folder.createDirectory());
            ASSERT_TRUE (writeText (settings, c.text));

            const auto outcome = SettingsFileGuard::screen (settings);

            EXPECT_TRUE (outcome.refused) << c.what;
            // The file was moved aside, so the settings path is still usable for the fresh file
            // written below.
            EXPECT_FALSE (outcome.settingsFileUnusable) << c.what;
            EXPECT_FALSE (settings.exists()) << c.what << ": the framework must not find it";
            EXPECT_EQ (outcome.keptAs, SettingsFileGuard::refusedFileFor (settings)) << c.what;
            EXPECT_EQ (outcome.keptAs.loadFileAsString(), c.text) << c.what << ": kept byte for byte";
            // The message must carry the kept file's full path so that the musician can find it.
            EXPECT_TRUE (outcome.message.contains (outcome.keptAs.getFullPathName())) << outcome.message;

            // The framework then starts from empty settings and writes a fresh file.
            juce::PropertiesFile::Options options;
            juce::PropertiesFile fresh (settings, options);
            EXPECT_TRUE (fresh.getAllProperties().size() == 0) << c.what;
            fresh.setValue ("windowX", 5);
            EXPECT_TRUE (fresh.saveIfNeeded());
            // The file the framework writes after a refusal is screened again and passes, so the
            // next start does not refuse it.
            EXPECT_EQ (SettingsFileGuard::screen (settings).refused, false) << c.what;
        }
    }

    TEST (SettingsFileGuard, ASecondRefusedFileNeverReplacesTheFirst)
    {
        ScopedTemporaryFolder temp;
        const auto settings = temp.folder.getChildFile ("HALVO SYNTHESIZER.settings");

        ASSERT_TRUE (writeText (settings, selfReferringEntity));
        const auto first = SettingsFileGuard::screen (settings);
        ASSERT_TRUE (writeText (settings, "<!DOCTYPE second><PROPERTIES/>"));
        const auto second = SettingsFileGuard::screen (settings);

        ASSERT_TRUE (first.refused && second.refused);
        // The second screen chooses a new name instead of overwriting the first kept file, and
        // each kept file holds its own text.
        EXPECT_NE (first.keptAs, second.keptAs);
        EXPECT_EQ (first.keptAs.loadFileAsString(), selfReferringEntity);
        EXPECT_EQ (second.keptAs.loadFileAsString(), "<!DOCTYPE second><PROPERTIES/>");
    }

    TEST (SettingsFileGuard, OrdinaryOrMissingSettingsAreLeftToTheFramework)
    {
        ScopedTemporaryFolder temp;
        const auto settings = temp.folder.getChildFile ("HALVO SYNTHESIZER.settings");

        const auto missing = SettingsFileGuard::screen (settings);
        EXPECT_FALSE (missing.refused);
        // A missing file is not refused and produces no message.
        EXPECT_TRUE (missing.message.isEmpty());

        ASSERT_TRUE (writeText (settings, ordinarySettings));
        const auto ordinary = SettingsFileGuard::screen (settings);
        EXPECT_FALSE (ordinary.refused);
        EXPECT_EQ (settings.loadFileAsString(), ordinarySettings);
        // Screening leaves the ordinary file's bytes unchanged and creates no refused copy next to
        // it.
        EXPECT_FALSE (SettingsFileGuard::refusedFileFor (settings).exists());

        juce::PropertiesFile::Options options;
        juce::PropertiesFile read (settings, options);
        // The framework then reads the file normally, including windowX.
        EXPECT_EQ (read.getIntValue ("windowX"), 120);
    }
} // namespace
} // namespace halvo
