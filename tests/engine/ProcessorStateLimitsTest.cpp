/*
 * Tests the limits applied when state or presets are loaded. A drawn LFO with too many points is
 * thinned to maxLfoPoints but plays the same table; a drawing too long for a state is dropped
 * while the rest of the state loads; malformed or out-of-range numbers are read without overflow;
 * and presets with DOCTYPE declarations are refused. The helpers build a state document for LFO 3
 * and render one 64-sample block, so the table that LFO 3 plays can be read back and compared with
 * renderCustomLfoTable.
 */
#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"
#include "parameters/ParameterIds.h"
#include "presets/PresetManager.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SavedStates.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    using test::saveState;
    using test::loadState;
    using test::wrapXml;
    using test::setParameter;

    /** A jagged drawing of many points, unsorted, as no editor draws it. */
    std::vector<LfoPoint> jaggedDrawing (int numPoints)
    {
        // The x values are (i·7919 mod n)/n, which jump around; with n = 10000, i = 1 gives 0.7919
        // and i = 2 gives 0.5838. Each y is sin(0.37·i), which lies in −1 to 1.
        std::vector<LfoPoint> points ((size_t) numPoints);
        for (int i = 0; i < numPoints; ++i)
            points[(size_t) i] = { (float) ((i * 7919) % numPoints) / (float) numPoints, (float) std::sin (0.37 * i) };
        return points;
    }

    /** The state document of LFO 3 drawn with these points, as "x,y," text, the filter at 900 Hz. */
    juce::MemoryBlock stateDrawing (const juce::String& pointsText)
    {
        // The points text is pasted in unchanged, and the cutoff of 900 shows whether the rest of
        // the document still loaded.
        return wrapXml ("<HALVO_SYNTH_STATE><PARAM id=\"filterCutoff\" value=\"900\"/>"
                        "<LFO_CUSTOM><LFO idx=\"3\" active=\"1\" points=\"" + pointsText + "\"/></LFO_CUSTOM>"
                        "</HALVO_SYNTH_STATE>");
    }

    /** The table LFO 3 plays after the next block. */
    CustomLfoTable playedTable (HalvoSynthAudioProcessor& processor)
    {
        // The block must run before the table is read back; current takes index 2 for the LFO that
        // getLfoPoints numbers 3.
        processor.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return processor.getGlobalModulation().getCustomShapes().current (2);
    }
} // namespace

TEST (ProcessorStateLimits, AHugeDrawingLoadsAsItsTableAndPlaysTheSame)
{
    const auto drawing = jaggedDrawing (10000);
    HalvoSynthAudioProcessor processor;
    loadState (processor, stateDrawing (SavedStateFormat::formatPoints (drawing)));

    // The 10000 loaded points are cut down to maxLfoPoints, and the custom shape stays active.
    EXPECT_EQ ((int) processor.getLfoPoints (3).size(), maxLfoPoints);
    EXPECT_TRUE (processor.isLfoCustomActive (3));

    // The drawing as the state's five decimals give it is what must be heard.
    const auto asStored = SavedStateFormat::parsePoints (SavedStateFormat::formatPoints (drawing));
    ASSERT_TRUE (asStored.has_value());
    const auto expected = renderCustomLfoTable (*asStored);
    const auto played = playedTable (processor);
    EXPECT_TRUE (played.active);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (played.values[i], expected[i], 1.0e-6f) << "entry " << i;

    // Saved again, the thinned drawing comes back as it is.
    HalvoSynthAudioProcessor again;
    loadState (again, saveState (processor));
    // 0.5e-5 is half of the last of the five stored decimals, the most rounding that one save can
    // add.
    const auto thinned = processor.getLfoPoints (3);
    const auto reloaded = again.getLfoPoints (3);
    ASSERT_EQ (reloaded.size(), thinned.size());
    for (size_t i = 0; i < thinned.size(); ++i)
        ASSERT_NEAR (reloaded[i].y, thinned[i].y, 0.5e-5f) << i;
}

TEST (ProcessorStateLimits, ADrawingBeyondWhatAStateHoldsIsLeftOutAndTheRestLoads)
{
    HalvoSynthAudioProcessor processor;
    processor.setLfoPoints (3, { { 0.5f, 0.5f } });
    processor.setLfoCustomActive (3, true);

    // maxReadablePoints + 1 pairs is one pair too many, so the whole LFO 3 entry is dropped,
    // including the single point set earlier, while the cutoff still loads.
    const auto tooMany = juce::String::repeatedString ("0.1,0.2,", SavedStateFormat::maxReadablePoints + 1);
    loadState (processor, stateDrawing (tooMany));

    EXPECT_FLOAT_EQ (processor.getParameters().getRawParameterValue (ids::filter[0].cutoff)->load(), 900.0f);
    EXPECT_TRUE (processor.getLfoPoints (3).empty());
    EXPECT_FALSE (processor.isLfoCustomActive (3)) << "the LFO plays its built-in shape";
}

TEST (ProcessorStateLimits, TheEditorsDrawingIsLimitedToo)
{
    HalvoSynthAudioProcessor processor;
    const auto drawing = jaggedDrawing (1000);
    // Points set from the editor are capped at maxLfoPoints as well, yet the played table must
    // match the one rendered from all 1000 points.
    processor.setLfoPoints (3, drawing);
    processor.setLfoCustomActive (3, true);

    EXPECT_EQ ((int) processor.getLfoPoints (3).size(), maxLfoPoints);
    const auto expected = renderCustomLfoTable (drawing);
    const auto played = playedTable (processor);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (played.values[i], expected[i], 1.0e-6f) << "entry " << i;
}

TEST (ProcessorStateLimits, NumbersBeyondWhatTheFrameworkReadsAreReadWithoutOverflow)
{
    // Exponents and integers whose digits overflowed the framework's reader (undefined
    // behaviour, found by the state fuzzer); beside them ordinary numbers with a '+'.
    HalvoSynthAudioProcessor processor;
    setParameter (processor, ids::filter[0].cutoff, 2345.0f);
    loadState (processor, wrapXml ("<HALVO_SYNTH_STATE currentProgram=\"-2147483648\">"
                                   "<PARAM id=\"filterCutoff\" value=\"699.99E98779296875\"/>"
                                   "<PARAM id=\"masterGain\" value=\" +6.5\"/>"
                                   "<PARAM id=\"oscALevel\" value=\"+0.25e0x\"/>"
                                   "<MOD_ROUTES><ROUTE src=\"LFO1\" dst=\"F1_CUTOFF\" depth=\"1e99999999999\" enabled=\"-2147483648\"/>"
                                   "<ROUTE src=\"LFO2\" dst=\"F1_CUTOFF\" depth=\"-0.5e-0\" enabled=\"no\"/></MOD_ROUTES>"
                                   "<LFO_CUSTOM><LFO idx=\"-2147483648\" active=\"1\" points=\"0.5,0.5,\"/>"
                                   "<LFO idx=\"2.9\" active=\"yes\" points=\"0.5,1e400,\"/></LFO_CUSTOM>"
                                   "</HALVO_SYNTH_STATE>"));

    const auto value = [&processor] (const char* id) { return processor.getParameters().getRawParameterValue (id)->load(); };
    auto* cutoff = processor.getParameters().getParameter (ids::filter[0].cutoff);
    // Cutoff out of range falls back to its default; " +6.5" is read as 6.5 despite the space and
    // plus sign, "+0.25e0x" as 0.25, and currentProgram at the lowest int becomes 0.
    EXPECT_FLOAT_EQ (value (ids::filter[0].cutoff), cutoff->convertFrom0to1 (cutoff->getDefaultValue())) << "beyond the range: the default";
    EXPECT_FLOAT_EQ (value (ids::masterGain), 6.5f);
    EXPECT_FLOAT_EQ (value (ids::osc[0].level), 0.25f);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    const auto routes = processor.getModRoutes();
    ASSERT_EQ (routes.size(), 2u);
    // Depth 1e99999999999 is read as 0, and an enabled value of "-2147483648" counts as enabled,
    // while "no" counts as disabled.
    EXPECT_EQ (routes[0].depth, 0.0f);
    EXPECT_TRUE (routes[0].enabled);
    EXPECT_EQ (routes[1].depth, -0.5f);
    EXPECT_FALSE (routes[1].enabled);

    // The LFO at index −2147483648 is skipped; "2.9" is read as LFO 2, whose y of 1e400 becomes 0.
    for (int n = 1; n <= numLfos; ++n)
        EXPECT_EQ (processor.getLfoPoints (n).size(), n == 2 ? 1u : 0u) << "LFO " << n;
    ASSERT_EQ (processor.getLfoPoints (2).size(), 1u);
    EXPECT_EQ (processor.getLfoPoints (2)[0].y, 0.0f);
    EXPECT_TRUE (processor.isLfoCustomActive (2));
}

//==============================================================================
TEST (ProcessorStateLimits, APresetWhoseStateDeclaresAnEntityChangesNothing)
{
    test::ScopedTemporaryFolder temp;
    HalvoSynthAudioProcessor processor;
    setParameter (processor, ids::masterGain, -12.0f);
    // The saved state and the replacement count are taken before any load, so a refused preset can
    // be shown to have changed neither.
    const auto before = saveState (processor);
    const auto replacements = processor.getSoundReplacedCount();

    PresetManager manager (processor, juce::File(), temp.folder, &processor.getCurrentPresetRecord());
    // Each preset is written through writePresetText and encodePresetState around the given XML,
    // so only the state document differs between files.
    const auto write = [&temp] (const char* name, const juce::String& xml)
    {
        const auto file = temp.folder.getChildFile (juce::String (name) + presetfile::extension);
        EXPECT_TRUE (file.replaceWithText (writePresetText (name, {}, {}, false, encodePresetState (wrapXml (xml)))));
        return file;
    };

    const auto cutoff = juce::String ("<PARAM id=\"filterCutoff\" value=\"100\"/>");
    // The first document declares a self-referencing entity; the second declares only a DOCTYPE
    // with no entity, and it must be refused just the same.
    for (const auto& file : { write ("Entity", "<!DOCTYPE x [<!ENTITY a \"&&a;\">]><HALVO_SYNTH_STATE note=\"&a;\"/>"),
                              write ("Doctype", "<!DOCTYPE HALVO_SYNTH_STATE><HALVO_SYNTH_STATE>" + cutoff + "</HALVO_SYNTH_STATE>") })
    {
        // Refused, and said so: a browser or a step must not name a sound that never loaded.
        EXPECT_FALSE (manager.load (file)) << file.getFileName();
        EXPECT_EQ (saveState (processor), before) << file.getFileName();
    }
    EXPECT_EQ (processor.getSoundReplacedCount(), replacements);

    // The control: the same preset without its declaration loads.
    EXPECT_TRUE (manager.load (write ("Plain", "<HALVO_SYNTH_STATE>" + cutoff + "</HALVO_SYNTH_STATE>")));
    // The plain preset must really apply its cutoff of 100, which shows that the refusals above
    // came from the declarations alone.
    EXPECT_FLOAT_EQ (processor.getParameters().getRawParameterValue (ids::filter[0].cutoff)->load(), 100.0f);
}

} // namespace halvo
