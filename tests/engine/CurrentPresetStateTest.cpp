/*
 * Checks that the processor keeps a current-preset record (name, author, file) and that the saved
 * state carries it. A new sound reads "Init", and choosing a host program puts that program's name
 * in the record. The record is stored as the last child of the saved state and is read back on
 * load. withRecord rewrites a saved state so that a load can be given a missing, nameless or
 * partial record; in those cases the state is named after the program it was saved with.
 */
#include "engine/FactoryPresets.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "support/SavedStates.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    using test::saveState;
    using test::loadState;
    using test::documentOf;
    /** A saved state with its record element replaced by the given XML text (none for ""). */
    juce::MemoryBlock withRecord (HalvoSynthAudioProcessor& processor, const juce::String& recordXml)
    {
        auto xml = documentOf (saveState (processor));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_NE (xml, nullptr);
        // Every existing record is removed, so the result holds at most one: the one given, if
        // any.
        xml->deleteAllChildElementsWithTagName ("CURRENT_PRESET");
        // An empty string adds nothing, which gives the shape of a state saved before records were
        // kept.
        if (recordXml.isNotEmpty())
            xml->addChildElement (juce::XmlDocument::parse (recordXml).release());
        juce::MemoryBlock block;
        // The edited XML is encoded in JUCE's binary XML form so that loadState can read it like
        // any saved block.
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
        return block;
    }

    // The record expected for factory program 1: a name and an author, with a default File because
    // no file on disk is involved.
    const CurrentPreset superSaw { "Super Saw Lead", "HALVO Audio", {} };
} // namespace

TEST (CurrentPresetState, AFreshSoundIsInitAndAProgramNamesItself)
{
    HalvoSynthAudioProcessor processor;
    EXPECT_EQ (processor.getCurrentPresetRecord().get().displayText(), "Init");

    processor.setCurrentProgram (1);
    EXPECT_EQ (processor.getCurrentPresetRecord().get(), superSaw) << "a program chosen by the host is a sound with a name";
    // Ties the expected name to the factory table, so renaming program 1 makes this test fail
    // rather than silently changing what it checks.
    EXPECT_EQ (juce::String (kFactoryPresets[1].name), superSaw.name);
}

TEST (CurrentPresetState, TheNameTravelsInTheStateAsItsLastElement)
{
    HalvoSynthAudioProcessor processor;
    const CurrentPreset loaded { "Dusty Keys", "Someone", juce::File ("/home/someone/presets/Dusty Keys.halvo") };
    processor.getCurrentPresetRecord().set (loaded);

    const auto block = saveState (processor);
    const auto xml = documentOf (block);
    ASSERT_NE (xml, nullptr);
    // The index is the child count minus one. The ASSERT guards against a null element before it
    // is dereferenced.
    const auto* last = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getTagName(), "CURRENT_PRESET");
    // FX_ORDER directly before the record shows the record is appended after the other state
    // elements.
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 2)->getTagName(), "FX_ORDER");

    // A restart: the sound and its name come back together.
    HalvoSynthAudioProcessor restarted;
    loadState (restarted, block);
    EXPECT_EQ (restarted.getCurrentPresetRecord().get(), loaded);

    // Saved again, one record, the same.
    const auto again = documentOf (saveState (restarted));
    ASSERT_NE (again, nullptr);
    int records = 0;
    // Counts every CURRENT_PRESET child: a save that appended a record next to the loaded one
    // would give two.
    for (auto* child : again->getChildWithTagNameIterator ("CURRENT_PRESET"))
    {
        ++records;
        EXPECT_EQ (child->getStringAttribute ("name"), loaded.name);
    }
    EXPECT_EQ (records, 1);
}

TEST (CurrentPresetState, StatesWithoutAUsableRecordAreNamedAfterTheirProgram)
{
    HalvoSynthAudioProcessor source;
    source.setCurrentProgram (1);

    // Missing, nameless or empty-named records fall back to program 1 (superSaw). A relative path
    // keeps the name and author but gives no file. A missing author becomes "".
    const struct { const char* what; const char* recordXml; CurrentPreset expected; } cases[] = {
        { "a state saved before the record was kept", "", superSaw },
        { "a record without a name", "<CURRENT_PRESET author=\"x\" file=\"/a.halvo\"/>", superSaw },
        { "a record with an empty name", "<CURRENT_PRESET name=\"\"/>", superSaw },
        { "a relative path names no file", "<CURRENT_PRESET name=\"Pad\" author=\"Me\" file=\"presets/Pad.halvo\"/>", { "Pad", "Me", {} } },
        { "no author", "<CURRENT_PRESET name=\"Pad\" file=\"/p/Pad.halvo\"/>", { "Pad", "", juce::File ("/p/Pad.halvo") } },
    };
    for (const auto& c : cases)
    {
        HalvoSynthAudioProcessor restored;
        // A different record is set first, so a load that left the old record in place cannot
        // pass.
        restored.getCurrentPresetRecord().set ({ "Something else", "Nobody", juce::File ("/else.halvo") });
        loadState (restored, withRecord (source, c.recordXml));
        EXPECT_EQ (restored.getCurrentPresetRecord().get(), c.expected) << c.what;
    }
}

} // namespace halvo
