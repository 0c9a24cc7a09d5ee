/*
 * Renders the reference MIDI phrase through halvo-render, once with each shipped preset and once
 * with a saved state. It hashes the sample bytes of each resulting WAV and compares the hash with
 * the line for that file in hashes.txt. hashOfSamples walks the RIFF chunks to hash only the data
 * chunk, and referenceHashes parses the list into a map keyed by file name. renderHash ties
 * rendering and hashing together in a temporary folder. A last test shows that a single flipped
 * bit changes the hash.
 */
#include "RenderCommand.h"

#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>

namespace halvo
{
namespace
{
    /** Renders of a one-second phrase made by the version before the modulation model was
        rebuilt (tests/data/sound-references/README.md says how), kept as a hash of the 24-bit
        samples of each file: any sample that differs by one step changes it. */
    const juce::File referenceFolder { HALVO_TEST_DATA_DIR "/sound-references" };
    const juce::File presetFolder { HALVO_TEST_PRESETS_DIR };

    /** FNV-1a, 64 bits, over the bytes of the file's data chunk: the samples exactly as written. */
    juce::String hashOfSamples (const juce::File& wav)
    {
        juce::MemoryBlock bytes;
        // Fewer than 12 bytes cannot hold the RIFF header, so the chunk walk below starts at
        // offset 12.
        if (! wav.loadFileAsData (bytes) || bytes.getSize() < 12)
            return "unreadable";

        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        // Assembles a 32-bit little-endian value byte by byte, so the result does not depend on
        // the host's byte order.
        const auto readLittle = [data] (size_t at) { return (uint32_t) data[at] | (uint32_t) data[at + 1] << 8
                                                            | (uint32_t) data[at + 2] << 16 | (uint32_t) data[at + 3] << 24; };
        // Each chunk is an 8-byte header (a 4-byte tag, then a 4-byte size) followed by its body.
        // The walk stops once a whole header no longer fits.
        for (size_t at = 12; at + 8 <= bytes.getSize();)
        {
            const auto size = (size_t) readLittle (at + 4);
            if (std::memcmp (data + at, "data", 4) == 0)
            {
                uint64_t hash = 0xcbf29ce484222325ull;
                // Clamped to the buffer's end, so a size field larger than the remaining bytes
                // hashes only what is there.
                for (size_t i = at + 8; i < std::min (at + 8 + size, bytes.getSize()); ++i)
                    hash = (hash ^ data[i]) * 0x100000001b3ull;
                // Padded to 16 hex digits, so every real hash has the same length, which the last
                // test checks.
                return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16);
            }
            // Chunk bodies are padded to an even length, so an odd size skips one extra byte. A
            // 7-byte chunk at offset 12 moves the walk to 12 + 8 + 7 + 1 = 28.
            at += 8 + size + (size & 1);
        }
        return "no samples";
    }

    std::map<juce::String, juce::String> referenceHashes()
    {
        std::map<juce::String, juce::String> hashes;
        // Each non-comment line is a hash, two spaces, then a file name; the map goes from name to
        // hash.
        for (const auto& line : juce::StringArray::fromLines (referenceFolder.getChildFile ("hashes.txt").loadFileAsString()))
            if (line.isNotEmpty() && ! line.startsWith ("#"))
                hashes[line.fromFirstOccurrenceOf ("  ", false, false)] = line.upToFirstOccurrenceOf ("  ", false, false);
        return hashes;
    }

    /** What halvo-render writes for the phrase with this sound, hashed. */
    juce::String renderHash (const char* soundOption, const juce::File& soundFile)
    {
        test::ScopedTemporaryFolder temp;
        const auto output = temp.folder.getChildFile ("render.wav");
        std::ostringstream out, err;
        // A fixed sample rate and tail keep the render length the same on every run, so the hash
        // can be compared with the stored one.
        const int code = runHalvoRender ({ referenceFolder.getChildFile ("phrase.mid").getFullPathName(), soundOption,
                                           soundFile.getFullPathName(), "--rate", "44100", "--tail", "0.5", "-o",
                                           output.getFullPathName() },
                                         out, err);
        // A failed run returns text holding stderr, which can never equal a hex hash, so the
        // comparison fails and prints the error.
        return code == renderexit::ok ? hashOfSamples (output) : "failed: " + juce::String (err.str());
    }

    TEST (SoundsAsBefore, EveryShippedPresetRendersSampleForSampleAsTheEarlierVersionDid)
    {
        const auto hashes = referenceHashes();
        const auto presets = presetFolder.findChildFiles (juce::File::findFiles, false, "*.halvo");
        // Without this, an empty or missing folder would pass the loop with nothing checked.
        ASSERT_FALSE (presets.isEmpty());

        for (const auto& preset : presets)
        {
            const auto reference = hashes.find (preset.getFileName());
            // The first preset without a reference line stops the test.
            ASSERT_NE (reference, hashes.end()) << preset.getFileName() << " has no reference render";
            EXPECT_EQ (renderHash ("--preset", preset), reference->second) << preset.getFileName();
        }
    }

    TEST (SoundsAsBefore, AStateTheEarlierVersionSavedRendersSampleForSampleAsItDid)
    {
        // Routes from every kind of source, a drawn LFO, a moved rack, both filters.
        const auto state = referenceFolder.getChildFile ("earlier-version.state");
        ASSERT_TRUE (state.existsAsFile());
        const auto hashes = referenceHashes();
        // Exactly one reference line must name the state file.
        ASSERT_EQ (hashes.count (state.getFileName()), 1u);
        EXPECT_EQ (renderHash ("--state", state), hashes.at (state.getFileName()));
    }

    TEST (SoundsAsBefore, TheHashSeesAOneStepChangeInOneSample)
    {
        test::ScopedTemporaryFolder temp;
        const auto output = temp.folder.getChildFile ("render.wav");
        std::ostringstream out, err;
        ASSERT_EQ (runHalvoRender ({ referenceFolder.getChildFile ("phrase.mid").getFullPathName(), "--rate", "44100",
                                     "--tail", "0.1", "-o", output.getFullPathName() },
                                   out, err),
                   renderexit::ok);
        const auto before = hashOfSamples (output);

        juce::MemoryBlock bytes;
        ASSERT_TRUE (output.loadFileAsData (bytes));
        // Flips the lowest bit of one byte near the end of the file, which the test expects to lie
        // among the samples.
        static_cast<uint8_t*> (bytes.getData())[bytes.getSize() - 300] ^= 1;
        ASSERT_TRUE (output.replaceWithData (bytes.getData(), bytes.getSize()));
        EXPECT_NE (hashOfSamples (output), before);
        // A full 16-digit length also shows the first hash is a real one, not "unreadable" or "no
        // samples".
        EXPECT_EQ (before.length(), 16);
    }
} // namespace
} // namespace halvo
