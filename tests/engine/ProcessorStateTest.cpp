/*
 * Checks how HalvoSynthAudioProcessor saves and restores its sound, and how factory programs
 * overwrite it. A saved block is a four-byte magic, then a little-endian length, then single-line
 * XML text ending in a zero byte. The test helpers saveState, loadState and wrapXml make and read
 * these blocks. Most tests build a sound that differs from the defaults, save it and load it into
 * a fresh processor. They then compare parameters, modulation routes, drawn LFO shapes, rack order
 * and current program. Other tests feed hand-written, damaged or random blocks and check what the
 * loader keeps, clamps or refuses, and when getSoundReplacedCount moves.
 */
#include "engine/FactoryPresets.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"
#include "support/ProcessorTestHelpers.h"
#include "support/SavedStates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    using test::saveState;
    using test::loadState;
    using test::wrapXml;
    using test::documentOf;
    using test::setParameter;

    // Returns the value in the parameter's own range, not normalised to 0..1, so it compares
    // directly with what setParameter was given.
    float valueOf (HalvoSynthAudioProcessor& processor, const juce::String& id)
    {
        return processor.getParameters().getRawParameterValue (id)->load();
    }

    float defaultOf (HalvoSynthAudioProcessor& processor, const juce::String& id)
    {
        // Converts the normalised default into the same range valueOf reports, so a restored value
        // can be compared with it.
        auto* parameter = processor.getParameters().getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    /** A processor whose sound differs from the defaults in every part a state holds. */
    void makeDistinctSound (HalvoSynthAudioProcessor& processor)
    {
        setParameter (processor, "filterCutoff", 2345.0f);
        setParameter (processor, "oscAWavetable", 7.0f);
        setParameter (processor, "filter2Enabled", 1.0f);
        setParameter (processor, "arpOctaves", 3.0f);
        // A failed ASSERT here records the failure and returns from this helper only, not from the
        // calling test.
        ASSERT_TRUE (processor.createRouteFromDrop ("LFO3", "filterCutoff"));
        ASSERT_TRUE (processor.createRouteFromDrop ("MAC2", "oscALevel"));
        // Index 1 is the MAC2 route just created; its negative depth checks that signed depths
        // survive.
        processor.setRouteDepth (1, -0.25f);
        processor.setLfoPoints (2, { { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 0.75f, -0.5f } });
        processor.setLfoCustomActive (2, true);
        // LFO 9 is marked active with no points drawn, a case a state must still record.
        processor.setLfoCustomActive (9, true);
        // Choosing a program overwrites every parameter with the program's list over defaults, so
        // the cutoff is set again after it. Program 5 also moves currentProgram away from its
        // default 0.
        processor.setCurrentProgram (5);
        setParameter (processor, "filterCutoff", 2345.0f);
    }

    std::vector<float> allValues (HalvoSynthAudioProcessor& processor)
    {
        std::vector<float> values;
        // The base class's list is named explicitly because the processor's own getParameters
        // returns the parameter state valueOf reads. Values are normalised 0..1, in the
        // processor's parameter order.
        for (auto* parameter : processor.juce::AudioProcessor::getParameters())
            values.push_back (parameter->getValue());
        return values;
    }
} // namespace

//==============================================================================
TEST (ProcessorState, FreshSaveHasEveryParameterInIdOrderEmptyRoutesAndNoDrawnShapes)
{
    HalvoSynthAudioProcessor processor;
    const auto block = saveState (processor);

    // The header is 8 bytes and the trailing zero one more, so a block longer than 9 bytes holds
    // some text.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    EXPECT_EQ (std::string ((const char*) bytes, 4), "VC2!");
    // The stored length counts only the text. For a 1,000-byte block it is 991: the magic, the
    // length field and the final zero are left out.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // Reading from offset 8 as a C string relies on the zero byte checked above to stop at the
    // block's end.
    const juce::String text ((const char*) bytes + 8);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = documentOf (block);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HALVO_SYNTH_STATE");
    // A fresh processor is on program 0; -1 here would mean the attribute is missing.
    EXPECT_EQ (xml->getIntAttribute ("currentProgram", -1), 0);

    juce::StringArray ids;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        ids.add (child->getStringAttribute ("id"));
    ASSERT_EQ (ids.size(), (int) processor.juce::AudioProcessor::getParameters().size());
    EXPECT_EQ (ids[0], "arpGate");
    EXPECT_EQ (ids[ids.size() - 1], "voicePortamento");
    // Strict ordering by String::compare also proves that no id appears twice.
    for (int i = 1; i < ids.size(); ++i)
        EXPECT_LT (ids[i - 1].compare (ids[i]), 0) << ids[i - 1] << " / " << ids[i];
    // The order is by character, not by number: '0' sorts before 'P', so lfo10Phase precedes
    // lfo1Phase. Likewise 'c' before 's' puts macro8 ahead of masterGain.
    EXPECT_LT (ids.indexOf ("lfo10Phase"), ids.indexOf ("lfo1Phase"));
    EXPECT_LT (ids.indexOf ("macro8"), ids.indexOf ("masterGain"));

    // The routes come after the parameters and are there even when empty; the rack's order
    // comes last of the sound, the current preset's record after it.
    const auto* routes = xml->getChildByName ("MOD_ROUTES");
    ASSERT_NE (routes, nullptr);
    EXPECT_EQ (routes->getNumChildElements(), 0);
    // With no drawn shapes, the last elements are MOD_ROUTES, FX_ORDER and CURRENT_PRESET, so the
    // routes sit third from the end.
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 3), routes);
    EXPECT_EQ (xml->getChildByName ("LFO_CUSTOM"), nullptr);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "CURRENT_PRESET");
    const auto* order = xml->getChildElement (xml->getNumChildElements() - 2);
    ASSERT_NE (order, nullptr);
    EXPECT_EQ (order->getTagName(), "FX_ORDER");
    // The default order lists the seven rack slots 0 to 6 in place.
    EXPECT_EQ (order->getStringAttribute ("slots"), "0 1 2 3 4 5 6");
}

TEST (ProcessorState, TheRackOrderIsSavedAfterEverythingElseAndRestored)
{
    HalvoSynthAudioProcessor processor;
    makeDistinctSound (processor);
    // Two moves make the order differ from the default, so a load that fell back to the default
    // could not pass by accident.
    processor.moveRackSlot (5, 4);
    processor.moveRackSlot (0, 6);
    const auto moved = processor.getRackOrder();
    const auto block = saveState (processor);

    const auto xml = documentOf (block);
    ASSERT_NE (xml, nullptr);
    const auto* last = xml->getChildElement (xml->getNumChildElements() - 2);   // before the preset's record
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->getTagName(), "FX_ORDER");
    // makeDistinctSound draws LFO 2 and activates LFO 9, so LFO_CUSTOM now takes the place third
    // from the end, with the routes before it.
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 3)->getTagName(), "LFO_CUSTOM");

    HalvoSynthAudioProcessor restored;
    loadState (restored, block);
    EXPECT_EQ (restored.getRackOrder(), moved);

    // Saving again writes one order, the restored one.
    const auto again = documentOf (saveState (restored));
    ASSERT_NE (again, nullptr);
    int orders = 0;
    for (auto* child : again->getChildWithTagNameIterator ("FX_ORDER"))
    {
        ++orders;
        EXPECT_EQ (child->getStringAttribute ("slots"), last->getStringAttribute ("slots"));
    }
    // Loading an order and saving again writes exactly one FX_ORDER element, not a second one
    // beside the restored order.
    EXPECT_EQ (orders, 1);
}

TEST (ProcessorState, AStateWithoutAWholeRackOrderLeavesTheOrderAsItIs)
{
    // The same document with each order in turn; none of them is a use of every slot once.
    HalvoSynthAudioProcessor source;
    auto text = documentOf (saveState (source))->toString (juce::XmlElement::TextFormat().singleLine());
    ASSERT_TRUE (text.contains ("<FX_ORDER slots=\"0 1 2 3 4 5 6\"/>"));

    // A null entry removes the FX_ORDER element outright. The rest give too few slots, a repeated
    // slot, 7 or -1 out of range, words, and "06". That last one is refused though it reads as 6,
    // so only the exact token text the saver writes is accepted.
    const char* const damaged[] = { nullptr, "", "0 1 2 3 4 5", "0 1 2 3 4 5 6 6", "0 0 1 2 3 4 5",
                                    "0 1 2 3 4 5 7", "-1 1 2 3 4 5 6", "a b c d e f g", "0 1 2 3 4 5 06" };
    for (const auto* slots : damaged)
    {
        HalvoSynthAudioProcessor processor;
        // Moving slot 6 to the front gives an order the default does not match, so a loader that
        // reset the order on bad input would fail the check below.
        processor.moveRackSlot (6, 0);
        const auto before = processor.getRackOrder();

        // A null entry drops the element entirely; any other entry replaces just the slots
        // attribute text.
        const auto withOrder = slots == nullptr
                                   ? text.replace ("<FX_ORDER slots=\"0 1 2 3 4 5 6\"/>", "")
                                   : text.replace ("slots=\"0 1 2 3 4 5 6\"", "slots=\"" + juce::String (slots) + "\"");
        loadState (processor, wrapXml (withOrder));
        EXPECT_EQ (processor.getRackOrder(), before) << (slots == nullptr ? "(no order)" : slots);
        // The source was fresh, so its saved cutoff is the default; the rest of the document is
        // still expected to load despite the bad order.
        EXPECT_FLOAT_EQ (valueOf (processor, "filterCutoff"), defaultOf (processor, "filterCutoff"))
            << "the rest of the state still loads";
    }
}

TEST (ProcessorState, RoundTripGivesBackValuesRoutesAndDrawnShapes)
{
    HalvoSynthAudioProcessor source;
    makeDistinctSound (source);
    // Route 0, LFO3 to filterCutoff, gets a new depth and a third route is added, so three routes
    // with different sources and depths travel.
    source.setRouteDepth (0, 0.3f);
    ASSERT_TRUE (source.createRouteFromDrop ("ENV2", "oscBWtPos"));
    const auto block = saveState (source);

    HalvoSynthAudioProcessor restored;
    loadState (restored, block);

    // Normalised values of every parameter must match exactly, compared in parameter order.
    EXPECT_EQ (allValues (restored), allValues (source));
    EXPECT_EQ (restored.getCurrentProgram(), 5);

    const auto& expectedRoutes = source.getModRoutes();
    const auto& routes = restored.getModRoutes();
    ASSERT_EQ (routes.size(), expectedRoutes.size());
    for (size_t i = 0; i < routes.size(); ++i)
    {
        EXPECT_EQ (routes[i].sourceKey, expectedRoutes[i].sourceKey);
        EXPECT_EQ (routes[i].destinationKey, expectedRoutes[i].destinationKey);
        EXPECT_FLOAT_EQ (routes[i].depth, expectedRoutes[i].depth);
        EXPECT_EQ (routes[i].enabled, expectedRoutes[i].enabled);
    }

    for (int n = 1; n <= 10; ++n)
    {
        const auto expected = source.getLfoPoints (n);
        const auto points = restored.getLfoPoints (n);
        ASSERT_EQ (points.size(), expected.size()) << "LFO " << n;
        for (size_t i = 0; i < points.size(); ++i)
        {
            // Points are saved with five decimals, so a restored coordinate may differ by up to
            // half the last digit, 0.000005.
            EXPECT_NEAR (points[i].x, expected[i].x, 0.5e-5f);
            EXPECT_NEAR (points[i].y, expected[i].y, 0.5e-5f);
        }
        // Checked for all ten LFOs, including LFO 9, which is active with no points.
        EXPECT_EQ (restored.isLfoCustomActive (n), source.isLfoCustomActive (n)) << "LFO " << n;
    }

    // The second save of the restored sound is the same block.
    EXPECT_EQ (saveState (restored), block);
}

TEST (ProcessorState, DrawnShapesAreWrittenWithFiveDecimalsOnlyForLfosInUse)
{
    HalvoSynthAudioProcessor processor;
    // LFO 1 has points but is not active, LFO 4 is active with no points, and LFO 6 has one point.
    // LFOs with neither points nor an active flag are left out of LFO_CUSTOM.
    processor.setLfoPoints (1, { { 0.0f, 0.0f }, { 0.5f, 1.0f } });
    processor.setLfoCustomActive (4, true);
    processor.setLfoPoints (6, { { 1.0f / 3.0f, -0.125f } });

    const auto xml = documentOf (saveState (processor));
    ASSERT_NE (xml, nullptr);
    const auto* custom = xml->getChildByName ("LFO_CUSTOM");
    ASSERT_NE (custom, nullptr);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 3), custom) << "just before the rack's order";

    struct Expected { int idx; bool active; const char* points; };
    // Each point is written as x, comma, y, comma, so every non-empty list ends with a comma. 1/3
    // becomes 0.33333 and -0.125 is padded to -0.12500.
    const Expected expected[] = { { 1, false, "0.00000,0.00000,0.50000,1.00000," },
                                  { 4, true, "" },
                                  { 6, false, "0.33333,-0.12500," } };
    // Exactly three LFO elements, in ascending idx order.
    ASSERT_EQ (custom->getNumChildElements(), 3);
    for (int i = 0; i < 3; ++i)
    {
        const auto* lfo = custom->getChildElement (i);
        EXPECT_EQ (lfo->getTagName(), "LFO");
        EXPECT_EQ (lfo->getIntAttribute ("idx"), expected[i].idx);
        EXPECT_EQ (lfo->getStringAttribute ("active"), expected[i].active ? "1" : "0");
        EXPECT_EQ (lfo->getStringAttribute ("points"), expected[i].points);
    }
}

//==============================================================================
TEST (ProcessorState, HandWrittenDocumentsRestoreByTheLoadingRules)
{
    // The load overwrites the distinct sound set here, which shows that anything the document
    // omits returns to its default rather than keeping its earlier value.
    HalvoSynthAudioProcessor processor;
    makeDistinctSound (processor);

    // Lower-case root; a parameter missing (filterCutoff), routes with gaps in their
    // attributes and unknown keys, LFO elements with bad indices and short point lists.
    const auto block = wrapXml (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<halvo_synth_state currentProgram=\"20\">"
        "<PARAM id=\"oscALevel\" value=\"0.25\"/>"
        "<PARAM id=\"noSuchParameter\" value=\"3\"/>"
        "<PARAM id=\"masterGain\" value=\"nan\"/>"
        "<MOD_ROUTES>"
        "<ROUTE src=\"LFO1\" dst=\"F1_CUTOFF\" depth=\"0.5\"/>"
        "<ROUTE src=\"NOPE\" dst=\"F1_CUTOFF\" depth=\"0.5\" enabled=\"1\"/>"
        "<OTHER src=\"LFO2\" dst=\"F1_CUTOFF\"/>"
        "<ROUTE src=\"MAC1\" dst=\"OSCA_PITCH\" enabled=\"0\"/>"
        "<ROUTE src=\"LFO2\" dst=\"F1_RES\" depth=\"7\"/>"
        "</MOD_ROUTES>"
        "<LFO_CUSTOM>"
        "<LFO idx=\"0\" active=\"1\" points=\"0.1,0.1,\"/>"
        "<LFO idx=\"11\" active=\"1\" points=\"0.1,0.1,\"/>"
        "<LFO idx=\"3\" active=\"1\" points=\"0.2,0.3,0.4\"/>"
        "<LFO idx=\"5\" points=\"1.5,2,-1,-3,0.5,abc,,0.9,0.9\"/>"
        "<LFO idx=\"7\" active=\"1\" points=\"0.1,0.1,\"/>"
        "<LFO idx=\"7\" points=\"0.6,0.6,\"/>"
        "</LFO_CUSTOM>"
        "</halvo_synth_state>");
    loadState (processor, block);

    // currentProgram 20 is past the last of the 12 programs and is clamped to 11.
    EXPECT_EQ (processor.getCurrentProgram(), 11);
    EXPECT_FLOAT_EQ (valueOf (processor, "oscALevel"), 0.25f);
    // filterCutoff and oscAWavetable were changed by makeDistinctSound but are missing from the
    // document, so they return to their defaults. masterGain's nan value ends the same way.
    EXPECT_FLOAT_EQ (valueOf (processor, "filterCutoff"), defaultOf (processor, "filterCutoff"));
    EXPECT_FLOAT_EQ (valueOf (processor, "oscAWavetable"), defaultOf (processor, "oscAWavetable"));
    EXPECT_FLOAT_EQ (valueOf (processor, "masterGain"), defaultOf (processor, "masterGain"));

    const auto& routes = processor.getModRoutes();
    // Of the five route entries, the unknown NOPE source and the OTHER element are dropped. The
    // two routes makeDistinctSound made are gone too.
    ASSERT_EQ (routes.size(), 3u);
    EXPECT_EQ (routes[0].sourceKey, "LFO1");
    EXPECT_FLOAT_EQ (routes[0].depth, 0.5f);
    // A route without an enabled attribute loads as enabled.
    EXPECT_TRUE (routes[0].enabled);
    EXPECT_EQ (routes[1].sourceKey, "MAC1");
    // A missing depth reads as 0.
    EXPECT_FLOAT_EQ (routes[1].depth, 0.0f);
    EXPECT_FALSE (routes[1].enabled);
    EXPECT_EQ (routes[2].destinationKey, "F1_RES");
    // A depth of 7 is clamped to 1.
    EXPECT_FLOAT_EQ (routes[2].depth, 1.0f);

    // LFO 2 was drawn and LFO 9 activated before the load, and neither appears in the document, so
    // both are cleared. Indices 0 and 11, outside 1..10, are ignored.
    for (int n : { 1, 2, 9, 10 })
    {
        EXPECT_TRUE (processor.getLfoPoints (n).empty()) << "LFO " << n;
        EXPECT_FALSE (processor.isLfoCustomActive (n)) << "LFO " << n;
    }

    const auto three = processor.getLfoPoints (3);
    // The points 0.2,0.3,0.4 give one pair; the lone x 0.4 is dropped.
    ASSERT_EQ (three.size(), 1u);
    EXPECT_FLOAT_EQ (three[0].x, 0.2f);
    EXPECT_FLOAT_EQ (three[0].y, 0.3f);
    EXPECT_TRUE (processor.isLfoCustomActive (3));

    // Clamped pairs, a word that reads as 0, and the empty x that ends the list.
    const auto five = processor.getLfoPoints (5);
    // The pairs read as (1.5, 2), (-1, -3) and (0.5, abc). With x clamped into 0..1 and y into
    // -1..1 they become (1, 1), (0, -1) and (0.5, 0). Without an active attribute the LFO is
    // inactive.
    ASSERT_EQ (five.size(), 3u);
    EXPECT_EQ (std::make_pair (five[0].x, five[0].y), std::make_pair (1.0f, 1.0f));
    EXPECT_EQ (std::make_pair (five[1].x, five[1].y), std::make_pair (0.0f, -1.0f));
    EXPECT_EQ (std::make_pair (five[2].x, five[2].y), std::make_pair (0.5f, 0.0f));
    EXPECT_FALSE (processor.isLfoCustomActive (5));

    const auto seven = processor.getLfoPoints (7);
    // LFO 7 appears twice and the second element wins: one point at 0.6, and no active attribute,
    // so inactive.
    ASSERT_EQ (seven.size(), 1u);
    EXPECT_FLOAT_EQ (seven[0].x, 0.6f);
    EXPECT_FALSE (processor.isLfoCustomActive (7));

    // The tree keeps the document's order, the completed parameters after it, and its own type.
    const auto xml = documentOf (saveState (processor));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "HALVO_SYNTH_STATE");
    // The unknown parameter stays in the saved tree at its place in the document; child 2 is the
    // document's masterGain.
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "oscALevel");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("id"), "noSuchParameter");
    // masterGain leads the layout but the document had it; the next in layout order follows.
    EXPECT_EQ (xml->getChildElement (3)->getStringAttribute ("id"), "fxDriveAmt");
}

TEST (ProcessorState, AtMostTwentyFourRoutesAreRestoredAndTheAudioThreadGetsThem)
{
    juce::String routes;
    for (int i = 0; i < 30; ++i)
        routes << "<ROUTE src=\"LFO" << (i % 10 + 1) << "\" dst=\"F1_CUTOFF\" depth=\"" << (i / 100.0) << "\"/>";

    HalvoSynthAudioProcessor processor;
    loadState (processor, wrapXml ("<HALVO_SYNTH_STATE><MOD_ROUTES>" + routes + "</MOD_ROUTES></HALVO_SYNTH_STATE>"));

    const auto& restored = processor.getModRoutes();
    // Only the first 24 are kept, so the last kept depth is 23 / 100 = 0.23.
    ASSERT_EQ (restored.size(), 24u);
    EXPECT_FLOAT_EQ (restored.back().depth, 0.23f);

    // One processed block passes the loaded routes to the global modulation, whose route snapshot
    // then counts all 24.
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getGlobalModulation().getRouteSnapshot().count, 24);
}

TEST (ProcessorState, BlocksThatAreNotOurStateChangeNothing)
{
    HalvoSynthAudioProcessor processor;
    makeDistinctSound (processor);
    const auto before = saveState (processor);

    // Three damaged copies of a good save: half its bytes, a changed first magic byte, and a
    // length field of zero.
    auto truncated = before;
    truncated.setSize (before.getSize() / 2);
    auto wrongMagic = before;
    static_cast<char*> (wrongMagic.getData())[0] = 'W';
    auto zeroLength = before;
    static_cast<char*> (zeroLength.getData())[4] = 0;
    static_cast<char*> (zeroLength.getData())[5] = 0;
    static_cast<char*> (zeroLength.getData())[6] = 0;
    static_cast<char*> (zeroLength.getData())[7] = 0;

    // The length byte 0x1b counts the 27 text bytes, which include 0xff and 0xfe, bytes that never
    // occur in valid UTF-8.
    juce::MemoryBlock invalidUtf8 ("VC2!\x1b\0\0\0<HALVO_SYNTH_STATE a=\"\xff\xfe\"/>", 35);
    juce::String deep;
    // 200000 unclosed elements, each nested in the one before.
    for (int i = 0; i < 200000; ++i)
        deep << "<a>";
    juce::String manyElements;
    // maxElements PARAM children plus the root make one element more than maxElements.
    for (int i = 0; i < SavedStateFormat::maxElements; ++i)
        manyElements << "<PARAM id=\"filterCutoff\" value=\"100\"/>";
    const juce::String cutoffAt100 = "<PARAM id=\"filterCutoff\" value=\"100\"/>";
    // maxTextBytes characters in one attribute alone push the text past the limit.
    const auto padding = juce::String::repeatedString ("x", SavedStateFormat::maxTextBytes);

    // Each case must leave the saved state byte for byte as it was. They include a header
    // promising 16 bytes with none present, a 5-byte text whose first byte is zero, and document
    // types or entities, which are refused even when harmless.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty", juce::MemoryBlock() },
        { "eight bytes", juce::MemoryBlock ("VC2!\x10\0\0\0", 8) },
        { "wrong magic", wrongMagic },
        { "zero length", zeroLength },
        { "cut in half", truncated },
        { "not XML", wrapXml ("this is not xml at all") },
        { "other root", wrapXml ("<OTHER_SYNTH_STATE><PARAM id=\"filterCutoff\" value=\"100\"/></OTHER_SYNTH_STATE>") },
        { "text starts with a zero byte", juce::MemoryBlock ("VC2!\x05\0\0\0\0<a/>", 13) },
        { "invalid UTF-8", invalidUtf8 },
        { "deeply nested", wrapXml ("<HALVO_SYNTH_STATE>" + deep) },
        { "an entity that names itself", wrapXml ("<!DOCTYPE x [<!ENTITY a \"&&a;\">]><HALVO_SYNTH_STATE note=\"&a;\"/>") },
        { "a harmless document type", wrapXml ("<!DOCTYPE HALVO_SYNTH_STATE><HALVO_SYNTH_STATE>" + cutoffAt100 + "</HALVO_SYNTH_STATE>") },
        { "a document type in lower case", wrapXml ("<!doctype HALVO_SYNTH_STATE><HALVO_SYNTH_STATE>" + cutoffAt100 + "</HALVO_SYNTH_STATE>") },
        { "an entity inside the root", wrapXml ("<HALVO_SYNTH_STATE><!ENTITY a \"b\">" + cutoffAt100 + "</HALVO_SYNTH_STATE>") },
        { "more elements than a state holds", wrapXml ("<HALVO_SYNTH_STATE>" + manyElements + "</HALVO_SYNTH_STATE>") },
        { "a text longer than a state may be", wrapXml ("<HALVO_SYNTH_STATE a=\"" + padding + "\">" + cutoffAt100 + "</HALVO_SYNTH_STATE>") },
    };

    // Taking the count before the loop catches any case that replaces the sound even though the
    // values end the same.
    const auto replacements = processor.getSoundReplacedCount();
    for (const auto& [name, block] : cases)
    {
        loadState (processor, block);
        EXPECT_EQ (saveState (processor), before) << name;
    }
    // Null data with a nonzero size is ignored as well.
    processor.setStateInformation (nullptr, 100);
    EXPECT_EQ (saveState (processor), before);
    EXPECT_EQ (processor.getSoundReplacedCount(), replacements) << "an editor would rebuild for nothing";
}

TEST (ProcessorState, RestoringAStateOrChoosingAProgramSaysTheSoundWasReplaced)
{
    HalvoSynthAudioProcessor processor;
    const auto state = saveState (processor);
    auto count = processor.getSoundReplacedCount();

    // Loading even an identical state counts as one replacement.
    loadState (processor, state);
    EXPECT_EQ (processor.getSoundReplacedCount(), ++count);

    // Choosing a program counts as another.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getSoundReplacedCount(), ++count);

    // The editor's own edits are not replacements: it already knows about them.
    ASSERT_TRUE (processor.createRouteFromDrop ("LFO1", "filterCutoff"));
    processor.removeRoute (0);
    setParameter (processor, "filterCutoff", 500.0f);
    EXPECT_EQ (processor.getSoundReplacedCount(), count);
}

TEST (ProcessorState, MutatedStatesLeaveAUsableSound)
{
    HalvoSynthAudioProcessor source;
    makeDistinctSound (source);
    const auto original = saveState (source);

    HalvoSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 128);
    juce::AudioBuffer<float> buffer (2, 128);
    // A fixed seed draws the same mutations on every run, so a failing round can be reproduced by
    // its number.
    juce::Random random (20261212);

    for (int round = 0; round < 150; ++round)
    {
        // Flipped bytes anywhere (header included), and now and then a block cut short.
        auto mutated = original;
        auto* bytes = static_cast<uint8_t*> (mutated.getData());
        // Between 1 and 8 bytes are changed, since nextInt (8) gives 0 to 7; the body runs once
        // per flip.
        for (int flips = 1 + random.nextInt (8); --flips >= 0;)
            bytes[random.nextInt ((int) mutated.getSize())] = (uint8_t) random.nextInt (256);
        // Rounds 0, 5, 10 and so on also cut the block to a random length below its size, possibly
        // zero.
        if (round % 5 == 0)
            mutated.setSize ((size_t) random.nextInt ((int) mutated.getSize()));

        loadState (processor, mutated);

        for (auto* parameter : processor.juce::AudioProcessor::getParameters())
            ASSERT_TRUE (parameter->getValue() >= 0.0f && parameter->getValue() <= 1.0f) << "round " << round;
        ASSERT_LE (processor.getModRoutes().size(), 24u);

        juce::MidiBuffer midi;
        // A note on at the first sample and all notes off at the last of the 128 samples drive the
        // restored sound through one block.
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        midi.addEvent (juce::MidiMessage::allNotesOff (1), 127);
        processor.processBlock (buffer, midi);
        // No output sample may exceed 1.0 in magnitude, in either channel.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_LE (std::abs (buffer.getSample (channel, i)), 1.0f) << "round " << round;
    }
}

TEST (ProcessorState, AStoredLengthBeyondTheBlockReadsWhatIsThere)
{
    HalvoSynthAudioProcessor processor;
    auto block = wrapXml ("<HALVO_SYNTH_STATE><PARAM id=\"oscALevel\" value=\"0.125\"/></HALVO_SYNTH_STATE>");
    // Byte 7 is the high byte of the little-endian length, so the stored length becomes at least
    // 0xff000000.
    static_cast<uint8_t*> (block.getData())[7] = 0xff; // a length of several gigabytes

    loadState (processor, block);
    // The loader reads the text the block actually holds instead of refusing the block.
    EXPECT_FLOAT_EQ (valueOf (processor, "oscALevel"), 0.125f);
}

//==============================================================================
TEST (FactoryPrograms, NamesAndIndicesFollowTheProgramList)
{
    HalvoSynthAudioProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 12);
    EXPECT_EQ (processor.getProgramName (0), "Init Saw");
    EXPECT_EQ (processor.getProgramName (3), "Warm Pad");
    EXPECT_EQ (processor.getProgramName (11), "Echo Drift FX");
    // Indices 12 and -1 fall outside the 12 programs and give empty names.
    EXPECT_EQ (processor.getProgramName (12), "");
    EXPECT_EQ (processor.getProgramName (-1), "");

    // Out-of-range requests are clamped: -4 to the first program, 40 to the last, 11.
    for (const auto& [requested, expected] : { std::pair { -4, 0 }, { 7, 7 }, { 40, 11 } })
    {
        processor.setCurrentProgram (requested);
        EXPECT_EQ (processor.getCurrentProgram(), expected) << requested;
    }
}

TEST (FactoryPrograms, EveryProgramGivesExactlyItsListOverDefaults)
{
    HalvoSynthAudioProcessor processor;
    for (int program = 0; program < numFactoryPresets; ++program)
    {
        // Each program is chosen over a sound that differs from the defaults, so a parameter the
        // program failed to set would show.
        makeDistinctSound (processor);
        const auto routesBefore = processor.getModRoutes().size();
        processor.setCurrentProgram (program);

        const auto& preset = kFactoryPresets[(size_t) program];
        for (auto* parameter : processor.juce::AudioProcessor::getParameters())
        {
            const auto& ranged = dynamic_cast<juce::RangedAudioParameter&> (*parameter);
            // The expected value is the default in the parameter's own range, unless the preset's
            // list names the parameter.
            float expected = ranged.convertFrom0to1 (ranged.getDefaultValue());
            for (const auto& [id, value] : preset.values)
                if (ranged.paramID == id)
                    expected = value;
            // The tolerance scales with large values: an expected 420 allows 0.042, and anything
            // at or below 1 in magnitude allows 0.0001.
            EXPECT_NEAR (valueOf (processor, ranged.paramID), expected, 1.0e-4f * std::max (1.0f, std::abs (expected)))
                << preset.name << ": " << ranged.paramID;
        }

        // Routes and drawn shapes belong to the user, not to the program.
        EXPECT_EQ (processor.getModRoutes().size(), routesBefore);
        // LFO 2's custom shape, activated by makeDistinctSound, stays active through every
        // program.
        EXPECT_TRUE (processor.isLfoCustomActive (2));
    }
}

TEST (FactoryPrograms, WarmPadAfterEditingHasNothingLeftOfTheEdit)
{
    HalvoSynthAudioProcessor processor;
    // Two edits the Warm Pad program must undo.
    setParameter (processor, "oscCLevel", 0.8f);
    setParameter (processor, "filter2Enabled", 1.0f);
    processor.setCurrentProgram (3);

    EXPECT_EQ (processor.getProgramName (processor.getCurrentProgram()), "Warm Pad");
    EXPECT_FLOAT_EQ (valueOf (processor, "oscCLevel"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (processor, "filter2Enabled"), 0.0f);
    // These two values come from the Warm Pad list itself.
    EXPECT_FLOAT_EQ (valueOf (processor, "envRelease"), 2.5f);
    EXPECT_FLOAT_EQ (valueOf (processor, "fxDelayTime"), 420.0f);
}

} // namespace halvo
