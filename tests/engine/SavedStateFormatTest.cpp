/*
 * Tests SavedStateFormat's captured-sound element and its drawn-point text. makeCapturedSoundTree
 * turns a CaptureEngine::Sound into a ValueTree whose attributes hold the root, confidence,
 * pitched flag, grain rate and sample count, cycle and grains. The grains are Base64 text of
 * compressed samples. readCapturedSound turns the tree back into an optional Sound, and refuses
 * the whole element on any damage. The tests round-trip a sound bit for bit through XML text,
 * bound the element's size, damage one attribute at a time, check that root and confidence are
 * clamped, and check parsePoints' limit on pairs.
 */
#include "engine/SavedStateFormat.h"

#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace halvo
{
namespace
{
    /** A sound as a capture leaves it: a sine cycle, a decaying tone with noise as grains, and
        a few values whose bits a lossy store would change. */
    CaptureEngine::Sound distinctSound (size_t grainSamples = 9000)
    {
        CaptureEngine::Sound sound;
        for (size_t i = 0; i < sound.cycle.size(); ++i)
            sound.cycle[i] = (float) std::sin (6.283185307179586 * (double) i / (double) sound.cycle.size());

        // The fixed seed gives the same noise on every call, so every call builds the same sound.
        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
        sound.grains.samples.resize (grainSamples);
        for (size_t i = 0; i < grainSamples; ++i)
            sound.grains.samples[i] = 0.9f * std::exp (-(float) i / 20000.0f) * (float) std::sin (0.031 * (double) i) + noise (random);
        if (grainSamples >= 3)
        {
            // Negative zero, the smallest denormal and exact full scale: a store through decimal
            // text or a lossy format could alter them. They are skipped when fewer than three
            // samples are asked for.
            sound.grains.samples[0] = -0.0f;
            sound.grains.samples[1] = std::numeric_limits<float>::denorm_min();
            sound.grains.samples[2] = 1.0f;
        }

        sound.grains.sampleRate = 44100.0;
        sound.rootFrequency = 123.456789f;
        sound.confidence = 0.8765432f;
        sound.pitched = true;
        return sound;
    }

    bool sameBits (float a, float b)
    {
        // Compares bit patterns, so -0.0 and 0.0 count as different where == would call them
        // equal.
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    juce::String base64Of (const juce::String& text)
    {
        // Encodes the text's UTF-8 bytes without compressing them.
        return juce::Base64::toBase64 (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
} // namespace

//==============================================================================
TEST (CapturedSoundElement, ASoundComesBackBitForBit)
{
    const auto sound = distinctSound();
    const auto tree = SavedStateFormat::makeCapturedSoundTree (sound);
    EXPECT_EQ (tree.getType(), SavedStateFormat::capturedSoundType);

    // Through the XML text a state is, as a host stores it.
    const auto xml = tree.createXml();
    ASSERT_NE (xml, nullptr);
    const auto reread = juce::ValueTree::fromXml (xml->toString());
    const auto restored = SavedStateFormat::readCapturedSound (reread);
    ASSERT_TRUE (restored.has_value());

    // Bit comparison catches changes to the -0.0 and denormal samples that a value comparison
    // would let through.
    for (size_t i = 0; i < sound.cycle.size(); ++i)
        ASSERT_TRUE (sameBits (restored->cycle[i], sound.cycle[i])) << "cycle sample " << i;
    ASSERT_EQ (restored->grains.samples.size(), sound.grains.samples.size());
    for (size_t i = 0; i < sound.grains.samples.size(); ++i)
        ASSERT_TRUE (sameBits (restored->grains.samples[i], sound.grains.samples[i])) << "grain sample " << i;
    EXPECT_EQ (restored->grains.sampleRate, sound.grains.sampleRate);
    EXPECT_EQ (restored->rootFrequency, sound.rootFrequency);
    EXPECT_EQ (restored->confidence, sound.confidence);
    EXPECT_EQ (restored->pitched, sound.pitched);
}

TEST (CapturedSoundElement, TheLongestSoundFitsTheStateWithRoomToSpare)
{
    // Noise does not compress: the worst case for the element's size.
    auto sound = distinctSound (0);
    std::mt19937 random (11);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    sound.grains.samples.resize ((size_t) CaptureEngine::maxGrainSamples);
    for (auto& sample : sound.grains.samples)
        sample = noise (random);

    const auto tree = SavedStateFormat::makeCapturedSoundTree (sound);
    const auto text = tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine());
    EXPECT_LT (text.getNumBytesAsUTF8(), (size_t) 2200 * 1000) << "the size the README gives";
    // The element must leave more than a megabyte, 1048576 bytes, below maxTextBytes for the rest
    // of the state.
    EXPECT_LT (text.getNumBytesAsUTF8() + 1024 * 1024, (size_t) SavedStateFormat::maxTextBytes)
        << "a megabyte left for the rest of the state, which takes a tenth of that";

    const auto restored = SavedStateFormat::readCapturedSound (tree);
    ASSERT_TRUE (restored.has_value());
    // Read straight from the tree, without going through XML text, the samples compare equal.
    EXPECT_EQ (restored->grains.samples, sound.grains.samples);
}

//==============================================================================
struct DamagedElement
{
    // Label for the case.
    const char* name;
    // Changes one attribute of an intact element in place, or replaces the whole tree.
    std::function<void (juce::ValueTree&)> damage;
};

class DamagedCapturedSoundElement : public ::testing::TestWithParam<DamagedElement> {};

TEST_P (DamagedCapturedSoundElement, IsRefusedWhole)
{
    auto tree = SavedStateFormat::makeCapturedSoundTree (distinctSound());
    // Reading the intact element first ensures the refusal below comes from the damage alone.
    ASSERT_TRUE (SavedStateFormat::readCapturedSound (tree).has_value()) << "the intact element reads";

    GetParam().damage (tree);
    EXPECT_FALSE (SavedStateFormat::readCapturedSound (tree).has_value());
}

namespace
{
    void set (juce::ValueTree& tree, const char* attribute, const juce::var& value)
    {
        // A null undo manager makes the change without recording it for undo.
        tree.setProperty (attribute, value, nullptr);
    }

    /** The element of a sound whose one grain sample is replaced by the value given. */
    std::function<void (juce::ValueTree&)> withGrainSample (float value)
    {
        // Rebuilds the whole element from a sound with sample 100 replaced, so the bad value
        // reaches the reader encoded like any other sample.
        return [value] (juce::ValueTree& tree)
        {
            auto sound = distinctSound();
            sound.grains.samples[100] = value;
            tree = SavedStateFormat::makeCapturedSoundTree (sound);
        };
    }

    /** Grains that unpack to this many bytes where the element promises 9000 samples. */
    std::function<void (juce::ValueTree&)> withGrainBytes (size_t bytes)
    {
        return [bytes] (juce::ValueTree& tree)
        {
            juce::MemoryOutputStream compressed;
            {
                // The compressor lives in its own scope so that it is destroyed, flushing its
                // output into compressed, before the data is read below.
                juce::GZIPCompressorOutputStream zip (compressed);
                // All-zero bytes compress to very little, so a short attribute unpacks to far more
                // than the 9000 samples the element declares.
                const std::vector<char> zeros (bytes, 0);
                zip.write (zeros.data(), zeros.size());
            }
            set (tree, "grains", juce::Base64::toBase64 (compressed.getData(), compressed.getDataSize()));
        };
    }
} // namespace

// Every case damages the 9000-sample element from distinctSound, so 8999 and 9001 are one off the
// stored count. The 1 << 20 case unpacks to 1048576 bytes and 40000 repetitions of AAAA decode to
// 120000 zero bytes, both more than 9000 four-byte floats, 36000 bytes, take. NaN, infinite and
// 3.0 samples are refused rather than clamped.
INSTANTIATE_TEST_SUITE_P (Cases, DamagedCapturedSoundElement, ::testing::Values (
    DamagedElement { "no root", [] (juce::ValueTree& t) { t.removeProperty ("root", nullptr); } },
    DamagedElement { "no pitched", [] (juce::ValueTree& t) { t.removeProperty ("pitched", nullptr); } },
    DamagedElement { "root not a number", [] (juce::ValueTree& t) { set (t, "root", "nan"); } },
    DamagedElement { "confidence infinite", [] (juce::ValueTree& t) { set (t, "confidence", "inf"); } },
    DamagedElement { "rate of zero", [] (juce::ValueTree& t) { set (t, "rate", 0); } },
    DamagedElement { "rate of a gigahertz", [] (juce::ValueTree& t) { set (t, "rate", 1.0e9); } },
    DamagedElement { "no sample count", [] (juce::ValueTree& t) { t.removeProperty ("samples", nullptr); } },
    DamagedElement { "a negative sample count", [] (juce::ValueTree& t) { set (t, "samples", -1); } },
    DamagedElement { "a fractional sample count", [] (juce::ValueTree& t) { set (t, "samples", 8999.5); } },
    DamagedElement { "one sample more than stored", [] (juce::ValueTree& t) { set (t, "samples", 9001); } },
    DamagedElement { "one sample fewer than stored", [] (juce::ValueTree& t) { set (t, "samples", 8999); } },
    DamagedElement { "more samples than a sound keeps", [] (juce::ValueTree& t) { set (t, "samples", CaptureEngine::maxGrainSamples + 1); } },
    DamagedElement { "grains that are not Base64", [] (juce::ValueTree& t) { set (t, "grains", "%%%%"); } },
    DamagedElement { "grains that are not compressed", [] (juce::ValueTree& t) { set (t, "grains", base64Of ("plain text, not zlib")); } },
    DamagedElement { "grains cut short", [] (juce::ValueTree& t)
    {
        const auto text = t.getProperty ("grains").toString();
        set (t, "grains", text.substring (0, text.length() / 2));
    } },
    DamagedElement { "grains that unpack to a megabyte", withGrainBytes (1 << 20) },
    DamagedElement { "grains far longer than the count allows", [] (juce::ValueTree& t)
    {
        set (t, "grains", juce::String::repeatedString ("AAAA", 40000));
    } },
    DamagedElement { "no cycle", [] (juce::ValueTree& t) { t.removeProperty ("cycle", nullptr); } },
    DamagedElement { "a cycle of the grains' length", [] (juce::ValueTree& t) { set (t, "cycle", t.getProperty ("grains")); } },
    DamagedElement { "a sample that is not a number", withGrainSample (std::numeric_limits<float>::quiet_NaN()) },
    DamagedElement { "an infinite sample", withGrainSample (std::numeric_limits<float>::infinity()) },
    DamagedElement { "a sample far beyond full scale", withGrainSample (3.0f) }
), test::NameFromField());

TEST (CapturedSoundElement, TheRootIsClampedToTheEnginesRangeAndTheConfidenceToOne)
{
    auto tree = SavedStateFormat::makeCapturedSoundTree (distinctSound());
    // A root and confidence out of range are clamped rather than refused, unlike the nan and inf
    // values that reject the element.
    tree.setProperty ("root", 3.0, nullptr);
    tree.setProperty ("confidence", 7.5, nullptr);
    auto sound = SavedStateFormat::readCapturedSound (tree);
    ASSERT_TRUE (sound.has_value());
    EXPECT_EQ (sound->rootFrequency, CaptureEngine::lowestRootFrequency);
    EXPECT_EQ (sound->confidence, 1.0f);

    // The other ends: a root above the engine's range and a negative confidence.
    tree.setProperty ("root", 1.0e7, nullptr);
    tree.setProperty ("confidence", -2.0, nullptr);
    sound = SavedStateFormat::readCapturedSound (tree);
    ASSERT_TRUE (sound.has_value());
    EXPECT_EQ (sound->rootFrequency, CaptureEngine::highestRootFrequency);
    EXPECT_EQ (sound->confidence, 0.0f);
}

//==============================================================================
TEST (DrawnPointsText, AtMostTheReadableNumberOfPointsIsRead)
{
    const auto textOf = [] (int points)
    {
        // Each point is two five-decimal numbers, each followed by a comma, as the saver writes
        // them.
        return juce::String::repeatedString ("0.25000,-0.50000,", points);
    };

    const auto most = SavedStateFormat::parsePoints (textOf (SavedStateFormat::maxReadablePoints));
    ASSERT_TRUE (most.has_value());
    EXPECT_EQ ((int) most->size(), SavedStateFormat::maxReadablePoints);
    EXPECT_EQ (most->back().x, 0.25f);
    EXPECT_EQ (most->back().y, -0.5f);

    // One pair over the limit refuses the whole text rather than keeping the first
    // maxReadablePoints pairs.
    EXPECT_FALSE (SavedStateFormat::parsePoints (textOf (SavedStateFormat::maxReadablePoints + 1)).has_value());
    EXPECT_FALSE (SavedStateFormat::parsePoints (textOf (SavedStateFormat::maxReadablePoints) + "0.5,0.5").has_value())
        << "a last pair without its comma is a pair";
    EXPECT_TRUE (SavedStateFormat::parsePoints (textOf (SavedStateFormat::maxReadablePoints) + "0.5").has_value())
        << "a lone x is no pair";
}

} // namespace halvo
