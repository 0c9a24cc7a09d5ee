/*
 * Tests StateAutosave, which takes a settings PropertiesFile and a function returning the
 * processor's state, and saves that state base64-encoded under stateKey only when it differs from
 * what the settings already hold. SettingsRig provides a settings file in a temporary folder with
 * timed saving turned off, and reads it back through a second PropertiesFile. The file's inode
 * shows whether a save replaced it. The tests cover unchanged state, state already restored,
 * replacement of the whole file, the timer, and a round trip through HalvoSynthAudioProcessor.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "parameters/ParameterIds.h"
#include "standalone/StateAutosave.h"
#include "support/EditorTestSupport.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>

namespace halvo
{
namespace
{
    /** A settings file in a folder of its own, written only when asked, as the standalone's is. */
    struct SettingsRig
    {
        SettingsRig() { settings = open(); }

        std::unique_ptr<juce::PropertiesFile> open() const
        {
            juce::PropertiesFile::Options options;
            // -1 turns off the framework's own timed save, so every change to the file must come
            // from an explicit save by StateAutosave.
            options.millisecondsBeforeSaving = -1;
            return std::make_unique<juce::PropertiesFile> (file, options);
        }

        /** The state the file holds now, as the standalone reads it at its next start. */
        juce::MemoryBlock storedState() const
        {
            juce::MemoryBlock state;
            // A freshly opened PropertiesFile reads what is on disk rather than the rig's
            // in-memory settings, so this is what a restart would see.
            state.fromBase64Encoding (open()->getValue (StateAutosave::stateKey));
            return state;
        }

        ino_t inode() const
        {
            struct stat info {};
            // A new inode means the file was replaced by a new one and a same inode means it was
            // left alone. It is 0 while the file does not exist, so the first write counts as a
            // change.
            return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
        }

        test::ScopedTemporaryFolder folder;
        juce::File file = folder.folder.getChildFile ("HALVO SYNTHESIZER.settings");
        std::unique_ptr<juce::PropertiesFile> settings;
    };

    juce::MemoryBlock bytes (const juce::String& text, int repeats = 1)
    {
        const auto repeated = juce::String::repeatedString (text, repeats);
        // The string's UTF-8 bytes without a terminator, repeated: bytes ("ab", 3) gives the six
        // bytes ababab.
        return juce::MemoryBlock (repeated.toRawUTF8(), repeated.getNumBytesAsUTF8());
    }

    TEST (StateAutosave, OnlyAStateThatChangedIsWrittenAndTheOtherSettingsStay)
    {
        SettingsRig rig;
        rig.settings->setValue ("windowX", 120);
        juce::MemoryBlock state;
        // The getter captures state by reference, so each step changes what the autosave sees.
        StateAutosave autosave (*rig.settings, [&] { return state; });

        // An empty state is not saved, and the file is not even created.
        EXPECT_FALSE (autosave.saveIfChanged()) << "no processor, nothing to write";
        EXPECT_FALSE (rig.file.exists());

        // Changed and unchanged states alternate. An unchanged state must leave both the stored
        // bytes and the inode as they were.
        const struct { const char* what; juce::MemoryBlock state; bool written; } steps[] = {
            { "a first sound", bytes ("first sound"), true },
            { "the same sound", bytes ("first sound"), false },
            { "a knob turned", bytes ("first sound, knob turned"), true },
            { "nothing since", bytes ("first sound, knob turned"), false },
        };

        for (const auto& step : steps)
        {
            const auto inodeBefore = rig.inode();
            state = step.state;
            EXPECT_EQ (autosave.saveIfChanged(), step.written) << step.what;
            EXPECT_EQ (rig.storedState(), step.state) << step.what;
            EXPECT_EQ (rig.inode() != inodeBefore, step.written) << step.what << ": the file is replaced only when written";
            // windowX was set only in memory. It reaches the file with the first save and survives
            // each later one, so the whole settings are saved and not just the state key.
            EXPECT_EQ (rig.open()->getIntValue ("windowX"), 120) << step.what;
        }
    }

    TEST (StateAutosave, WhatTheSettingsHoldAlreadyCountsAsWritten)
    {
        SettingsRig rig;
        // The stored value encodes the same bytes the getter returns, so the first comparison
        // finds them equal and does not save.
        rig.settings->setValue (StateAutosave::stateKey, bytes ("restored sound").toBase64Encoding());
        ASSERT_TRUE (rig.settings->saveIfNeeded());
        const auto inode = rig.inode();

        StateAutosave autosave (*rig.settings, [] { return bytes ("restored sound"); });
        EXPECT_FALSE (autosave.saveIfChanged());
        EXPECT_EQ (rig.inode(), inode);
    }

    TEST (StateAutosave, TheFileIsReplacedWholeSoAReaderNeverSeesHalfOfIt)
    {
        SettingsRig rig;
        // Twenty thousand copies of a 14-byte text make the old file far longer than the new one,
        // so a file rewritten in place would leave the reader with broken XML.
        const auto large = bytes ("a large sound ", 20000);
        juce::MemoryBlock state = large;
        StateAutosave autosave (*rig.settings, [&] { return state; });
        ASSERT_TRUE (autosave.saveIfChanged());

        // Someone reads the file (the standalone starting again, a backup) as a new state lands.
        std::ifstream reader (rig.file.getFullPathName().toStdString(), std::ios::binary);
        // The reader opens the file before the second save and reads it only after that save.
        ASSERT_TRUE (reader.is_open());
        state = bytes ("a short sound");
        ASSERT_TRUE (autosave.saveIfChanged());

        // The reader still holds the whole of the old file; the path names the whole new one.
        const std::string oldText { std::istreambuf_iterator<char> (reader), std::istreambuf_iterator<char>() };
        // parseXML returns null for truncated text, which the next assertion catches.
        const auto old = juce::parseXML (juce::String (oldText));
        ASSERT_NE (old, nullptr) << "the old file was cut short";
        juce::MemoryBlock oldState;
        const auto* value = old->getChildByAttribute ("name", StateAutosave::stateKey);
        ASSERT_NE (value, nullptr);
        ASSERT_TRUE (oldState.fromBase64Encoding (value->getStringAttribute ("val")));
        EXPECT_EQ (oldState, large);
        EXPECT_EQ (rig.storedState(), bytes ("a short sound"));
        // The folder holds one entry only, so no temporary file is left behind by the replacement.
        EXPECT_EQ (rig.folder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "nothing left beside it";
    }

    TEST (StateAutosave, ItsTimerWritesAChangedSoundWithinAFewSeconds)
    {
        SettingsRig rig;
        StateAutosave autosave (*rig.settings, [] { return bytes ("a sound worked on"); });
        // No save is called here, so the file can only appear through the timer; the test waits up
        // to four intervals.
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return rig.file.exists(); }, 4 * StateAutosave::intervalMs));
        EXPECT_EQ (rig.storedState(), bytes ("a sound worked on"));
    }

    TEST (StateAutosave, TheProcessorsSoundComesBackFromWhatItWrote)
    {
        SettingsRig rig;
        HalvoSynthAudioProcessor playing;
        // The getter serialises the processor on every call, so a processor whose parameters have
        // not changed yields equal bytes.
        StateAutosave autosave (*rig.settings, [&] { juce::MemoryBlock state; playing.getStateInformation (state); return state; });

        ASSERT_TRUE (autosave.saveIfChanged());
        EXPECT_FALSE (autosave.saveIfChanged()) << "an unchanged processor gives the same state";

        test::setParameter (playing, ids::globalTranspose, 12.0f);
        test::setParameter (playing, ids::masterGain, -7.5f);
        ASSERT_TRUE (autosave.saveIfChanged());

        // As the standalone does at its next start.
        HalvoSynthAudioProcessor restarted;
        const auto stored = rig.storedState();
        restarted.setStateInformation (stored.getData(), (int) stored.getSize());
        // Both values are read raw, in plain units, so they must come back exactly as they were
        // set through their normalised values.
        EXPECT_FLOAT_EQ (restarted.getParameters().getRawParameterValue (ids::globalTranspose)->load(), 12.0f);
        EXPECT_FLOAT_EQ (restarted.getParameters().getRawParameterValue (ids::masterGain)->load(), -7.5f);
    }
} // namespace
} // namespace halvo
