/*
 * Tests the audio-file import path end to end: which dropped paths count as audio, which one is
 * loaded, the status and message each failure gives, how channels fold to mono, the ten-second
 * cut, and the FFmpeg-backed reader for M4A and MP3. Most tests put a file into a fresh temporary
 * folder, either through a JUCE writer or byte by byte, pass its path to readDroppedAudio, and
 * check the result's status, file, sample rate and mono buffer. readMono is also driven directly
 * by a reader that invents its audio, to test the rules on the layout a reader reports.
 * Parameterised suites repeat one check over files written by JUCE and over encoded fixture files.
 */
#include "capture/AudioFileImport.h"
#include "capture/FfmpegAudioFormat.h"

#include "support/SignalAnalysis.h"
#include "support/ScopedTemporaryFolder.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace audioimport = halvo::AudioFileImport;
using audioimport::Status;
using halvo::FfmpegAudioFormat;

constexpr double twoPi = 6.283185307179586476925286766559;

// Fixture files sit in the "capture" subfolder of the directory that the HALVO_TEST_DATA_DIR macro
// names.
juce::File testDataFile (const char* name)
{
    return juce::File (HALVO_TEST_DATA_DIR).getChildFile ("capture").getChildFile (name);
}

using halvo::test::ScopedTemporaryFolder;

using Channels = std::vector<std::vector<float>>;

std::vector<float> sine (double frequency, double sampleRate, int numSamples, float amplitude)
{
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = amplitude * (float) std::sin (twoPi * frequency * i / sampleRate);
    return samples;
}

// Any earlier file is removed first, because a JUCE FileOutputStream writes after the bytes of an
// existing file. If no writer can be made, the stream is still owned here and is deleted on
// return.
bool writeAudio (juce::AudioFormat& format, const juce::File& file, const Channels& channels,
                 double sampleRate, int bitsPerSample)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    if (! stream->openedOk())
        return false;

    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (stream.get(), sampleRate, (unsigned int) channels.size(), bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer is destroyed on return, which finishes the file. A missing writer returned false
    // above, before this release.
    stream.release();  // the writer owns it now

    std::vector<const float*> pointers;
    for (const auto& channel : channels)
        pointers.push_back (channel.data());

    // The length is taken from the first channel, so every channel is expected to have that
    // length. Zero samples counts as success, which lets WavWithoutSamplesIsEmpty write a header
    // with no data.
    const auto numSamples = channels.empty() ? 0 : (int) channels.front().size();
    return numSamples == 0 || writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), numSamples);
}

// Written with 32-bit samples, which is what the exact comparisons against the source floats rely
// on.
bool writeWav (const juce::File& file, const Channels& channels, double sampleRate)
{
    juce::WavAudioFormat wav;
    return writeAudio (wav, file, channels, sampleRate, 32);
}

// The result's channel 0 is copied into a vector. A result with no channel gives an empty vector,
// so a failed load compares equal to no audio.
std::vector<float> monoOf (const audioimport::Result& result)
{
    if (result.mono.getNumChannels() < 1)
        return {};
    const auto* samples = result.mono.getReadPointer (0);
    return { samples, samples + result.mono.getNumSamples() };
}

bool allFinite (const audioimport::Result& result)
{
    for (const auto sample : monoOf (result))
        if (! std::isfinite (sample))
            return false;
    return true;
}

// Each test gets its own temporary folder, which the fixture member makes and removes. tempFile
// only names a file inside it.
class AudioFileImportTest : public ::testing::Test
{
protected:
    juce::File tempFile (const juce::String& name) const { return temp.folder.getChildFile (name); }

    ScopedTemporaryFolder temp;
};

//==============================================================================
TEST (AudioFileImportExtensions, AcceptsExactlyTheListedExtensionsInAnyCase)
{
    // Only the last extension counts, and case is ignored. "a.wav.txt" and "a.wave" are refused.
    // "/sounds.wav/readme" puts the extension on a folder, and "/sounds/wav" has no dot at all.
    const std::vector<std::pair<const char*, bool>> cases {
        { "/sounds/a.wav", true },    { "/sounds/SOUND.WAV", true }, { "/sounds/b.aif", true },
        { "/sounds/c.AIFF", true },   { "/sounds/d.flac", true },    { "/sounds/e.Mp3", true },
        { "/sounds/f.ogg", true },    { "/sounds/g.m4a", true },     { "relative/take.wav", true },
        { "/sounds/notes.txt", false }, { "/sounds/a.wav.txt", false }, { "/sounds/movie.mp4", false },
        { "/sounds/wav", false },     { "/sounds/a.wave", false },   { "/sounds.wav/readme", false },
        { "", false },
    };

    for (const auto& [path, supported] : cases)
    {
        SCOPED_TRACE (path);
        EXPECT_EQ (audioimport::isSupportedAudioFile (juce::String (path)), supported);
    }
}

//==============================================================================
TEST_F (AudioFileImportTest, LoadsTheFirstSupportedPathOfADrop)
{
    // The unsupported text file comes first in the drop, so the loader must pass over it. The
    // second WAV has a different rate and content, so picking it would show up in the rate and
    // sample checks.
    const auto notes = tempFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("not a sound"));

    const auto first = sine (440.0, 22050.0, 2000, 0.5f);
    const auto second = sine (300.0, 8000.0, 500, 0.25f);
    ASSERT_TRUE (writeWav (tempFile ("first.wav"), { first }, 22050.0));
    ASSERT_TRUE (writeWav (tempFile ("second.wav"), { second }, 8000.0));

    const auto result = audioimport::readDroppedAudio ({ notes.getFullPathName(),
                                                    tempFile ("first.wav").getFullPathName(),
                                                    tempFile ("second.wav").getFullPathName() });

    ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();
    EXPECT_EQ (result.file, tempFile ("first.wav"));
    EXPECT_EQ (result.sampleRate, 22050.0);
    EXPECT_EQ (result.errorMessage(), juce::String());
    // Exact equality: there is one channel, so the mono mean is that channel itself, written as
    // 32-bit samples.
    EXPECT_EQ (monoOf (result), first);
}

TEST_F (AudioFileImportTest, UpperCaseExtensionIsReadByItsFormat)
{
    const auto file = tempFile ("SOUND.WAV");
    const auto samples = sine (440.0, 44100.0, 1000, 0.5f);
    ASSERT_TRUE (writeWav (file, { samples }, 44100.0));

    const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });

    ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();
    EXPECT_EQ (monoOf (result), samples);
}

TEST_F (AudioFileImportTest, DropWithoutASupportedPathIsNotAudio)
{
    // The text begins like a WAV header, yet the ".txt" name alone makes the drop not audio.
    const auto notes = tempFile ("notes.txt");
    ASSERT_TRUE (notes.replaceWithText ("RIFF"));

    // An empty drop, a lone text file, and three unsupported names. The mp4 and ".bak" files are
    // never created, so the expected status does not depend on whether a file exists.
    const std::vector<juce::StringArray> drops {
        {},
        { notes.getFullPathName() },
        { notes.getFullPathName(), tempFile ("movie.mp4").getFullPathName(), tempFile ("a.wav.bak").getFullPathName() },
    };

    for (const auto& drop : drops)
    {
        SCOPED_TRACE (drop.joinIntoString (", ").toStdString());
        const auto result = audioimport::readDroppedAudio (drop);
        EXPECT_EQ (result.status, Status::notAudioFile);
        EXPECT_EQ (result.errorMessage(), juce::String ("That file is not an audio file."));
        EXPECT_EQ (result.mono.getNumSamples(), 0);
    }
}

TEST_F (AudioFileImportTest, SupportedNameWithoutReadableAudioCannotBeRead)
{
    const std::string text = "This is a shopping list, not a sound. Eggs, flour, milk.\n";
    // The bytes of a real WAV, written under an M4A name below so that the name and the content
    // disagree.
    juce::MemoryBlock wavBytes;
    {
        const auto wav = tempFile ("real.wav");
        ASSERT_TRUE (writeWav (wav, { sine (440.0, 8000.0, 800, 0.5f) }, 8000.0));
        ASSERT_TRUE (wav.loadFileAsData (wavBytes));
    }
    juce::MemoryBlock m4aBytes;
    ASSERT_TRUE (testDataFile ("sine440-aac.m4a").loadFileAsData (m4aBytes));

    // Each case has a file name and a function that produces that path's content, or no file at
    // all.
    struct Case { const char* name; std::function<void (const juce::File&)> make; };
    const auto writeText = [&] (const juce::File& f) { f.replaceWithData (text.data(), text.size()); };

    const std::vector<Case> cases {
        { "text.wav", writeText },
        { "text.aif", writeText },
        { "text.aiff", writeText },
        { "text.flac", writeText },
        { "text.ogg", writeText },
        { "text.mp3", writeText },
        { "text.m4a", writeText },
        { "wave-bytes.m4a", [&] (const juce::File& f) { f.replaceWithData (wavBytes.getData(), wavBytes.getSize()); } },
        { "m4a-bytes.wav",  [&] (const juce::File& f) { f.replaceWithData (m4aBytes.getData(), m4aBytes.getSize()); } },
        { "zero-bytes.wav", [] (const juce::File& f) { f.create(); } },
        { "folder.wav",     [] (const juce::File& f) { f.createDirectory(); } },
        { "missing.wav",    [] (const juce::File&) {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = tempFile (c.name);
        // For "missing.wav" nothing is made, so the path names no file. "folder.wav" is a
        // directory.
        c.make (file);

        const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });
        EXPECT_EQ (result.status, Status::unreadable);
        EXPECT_EQ (result.errorMessage(), juce::String ("Could not read that audio file."));
        // Even an unreadable result names the file it tried.
        EXPECT_EQ (result.file, file);
        EXPECT_EQ (result.mono.getNumSamples(), 0);
    }
}

/** A WAV file of about a hundred bytes whose header declares the given frame layout and far
    more data than it holds. */
juce::MemoryBlock wavWithLayout (int channels, int bitsPerSample, bool extensible = false)
{
    // Bytes per frame are the channel count times the bytes per sample, rounded up. Stereo 16-bit
    // gives 4; mono 65535-bit gives 8192.
    juce::MemoryOutputStream out;
    const int blockAlign = channels * ((bitsPerSample + 7) / 8);
    out.write ("RIFF", 4);
    // The RIFF size covers "WAVE", the fmt chunk and the data chunk. The whole plain file is 12 +
    // 24 + 8 + 64 = 108 bytes.
    out.writeInt (36 + 64);
    out.write ("WAVEfmt ", 8);
    out.writeInt (extensible ? 40 : 16);
    out.writeShort ((short) (extensible ? 0xfffe : 1));  // PCM
    out.writeShort ((short) channels);
    // The byte rate is 44100 times blockAlign, so it matches whatever layout is declared.
    out.writeInt (44100);
    out.writeInt (44100 * blockAlign);
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) bitsPerSample);
    if (extensible)
    {
        // Size, valid bits, a stereo channel mask and the PCM sub-format.
        out.writeShort (22);
        out.writeShort ((short) bitsPerSample);
        out.writeInt (3);
        const unsigned char pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
        out.write (pcm, 16);
    }
    out.write ("data", 4);
    // The declared data size is nearly 2 GB, while only 64 bytes follow.
    out.writeInt (0x7fff0000);
    for (int i = 0; i < 64; ++i)
        out.writeByte ((char) i);
    return out.getMemoryBlock();
}

/** A WAV file with a hostile format chunk between two plausible ones: an extensible format
    declaring hundreds of channels, from which the framework's decoder builds an impossible
    channel set (undefined behaviour a sanitizer reports) before the last format replaces it. */
juce::MemoryBlock wavWithASecondFormat()
{
    // The plain file's first 36 bytes are its RIFF header (12) and its 16-byte fmt chunk with its
    // 8-byte header. The extensible file's fmt chunk starts at byte 12 and runs 48 bytes.
    const auto plain = wavWithLayout (2, 16);
    const auto hostile = wavWithLayout (300, 16, true);
    juce::MemoryOutputStream out;
    out.write (plain.getData(), 12 + 8 + 16);                                          // RIFF, WAVE and the first fmt chunk
    out.write (static_cast<const char*> (hostile.getData()) + 12, 8 + 40);             // the hostile fmt chunk
    out.write (static_cast<const char*> (plain.getData()) + 12, 8 + 16);               // the first again
    // Everything from byte 36 of the plain file is its data chunk header and its 64 sample bytes.
    // The RIFF size field is the plain file's, taken unchanged.
    out.write (static_cast<const char*> (plain.getData()) + 36, plain.getSize() - 36); // data
    return out.getMemoryBlock();
}

/** An AIFF file of about a hundred bytes whose header declares the given frame layout and a
    thousand frames. */
juce::MemoryBlock aiffWithLayout (int channels, int bitsPerSample)
{
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The FORM size covers "AIFF", the COMM chunk (8 + 18), the SSND header with its offset and
    // block size (16) and 64 bytes of samples.
    out.writeIntBigEndian (4 + 26 + 16 + 64);
    out.write ("AIFFCOMM", 8);
    // The COMM body is channels (2), frames (4), bits (2) and a 10-byte sample rate: 18 bytes.
    out.writeIntBigEndian (18);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (1000);  // frames
    out.writeShortBigEndian ((short) bitsPerSample);
    const unsigned char rate44100[10] = { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write (rate44100, 10);
    out.write ("SSND", 4);
    // The SSND size counts the offset and block-size words plus the 64 sample bytes. That is 16
    // frames of stereo 16-bit audio, against the 1000 frames COMM declares.
    out.writeIntBigEndian (8 + 64);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);
    for (int i = 0; i < 64; ++i)
        out.writeByte ((char) i);
    return out.getMemoryBlock();
}

// Such headers once sent the framework's readers into a loop that never advanced, freezing
// the window that the file was dropped on.
TEST_F (AudioFileImportTest, HeadersDeclaringFramesNoRecordingHasAreRefusedAtOnce)
{
    struct Case { const char* name; juce::MemoryBlock bytes; };
    // Every layout here is refused: thousands of channels, 65535-bit or 32767-bit samples, an
    // extensible header with 300 channels, and a second fmt chunk.
    const Case cases[] = {
        { "channels.wav", wavWithLayout (2881, 16) },
        { "depth.wav", wavWithLayout (1, 65535) },
        { "many.wav", wavWithLayout (4096, 16) },
        { "extensible.wav", wavWithLayout (300, 16, true) },
        { "second-format.wav", wavWithASecondFormat() },
        // 31 bytes of AIFF-C claiming 16 million frames of 31 channels and holding no samples
        // at all: it was read as ten seconds of sound.
        { "no-samples.aif", juce::MemoryBlock ("FORM\0\0\x01\x38" "AIFCCOMM\0\0\0\x12\0\x1f\x01\0\0\0\0\x08\x40\x15\x0f", 31) },
        { "channels.aiff", aiffWithLayout (2881, 16) },
        { "depth.aif", aiffWithLayout (1, 32767) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = tempFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // Before the layout was checked this call never returned.
        const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });
        EXPECT_EQ (result.status, Status::unreadable);
        EXPECT_EQ (result.errorMessage(), juce::String ("Could not read that audio file."));
    }

    // A plain stereo file of the same making still reads, and no further than its bytes reach,
    // however much data its header claims.
    for (const bool extensible : { false, true })
    {
        const auto plain = tempFile (extensible ? "plain-extensible.wav" : "plain.wav");
        const auto bytes = wavWithLayout (2, 16, extensible);
        ASSERT_TRUE (plain.replaceWithData (bytes.getData(), bytes.getSize()));
        const auto result = audioimport::readDroppedAudio ({ plain.getFullPathName() });
        EXPECT_EQ (result.status, Status::loaded);
        EXPECT_LE (result.mono.getNumSamples(), (int) bytes.getSize() / 4);
    }
}

// Chunks a drop never needs can make the framework's decoders loop for a minute over a file of
// a few hundred bytes; only the format and the samples reach them now.
TEST_F (AudioFileImportTest, MetadataChunksClaimingMillionsOfEntriesAreNotRead)
{
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    // The RIFF size covers "WAVE" (4), the fmt chunk (24), the data header (8), the 64 sample
    // bytes and the cue chunk (8 + 4 + 24).
    wav.writeInt (4 + 24 + 8 + 64 + 36);
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort (1);
    wav.writeShort (2);
    wav.writeInt (44100);
    wav.writeInt (44100 * 4);
    wav.writeShort (4);
    wav.writeShort (16);
    wav.write ("data", 4);
    wav.writeInt (64);
    // 32 shorts of a ramp rising by 500 make 16 stereo frames. The last frame holds 15000 and
    // 15500, about 0.465 as a mean, which clears the 0.1 check.
    for (int i = 0; i < 32; ++i)
        wav.writeShort ((short) (i * 500));
    wav.write ("cue ", 4);     // a cue list of 16 MB and two billion points, in a few bytes
    // The cue chunk declares 16 MiB and 0x7fffffff points, while only six 4-byte words follow.
    wav.writeInt (0x01000000);
    wav.writeInt (0x7fffffff);
    for (int i = 0; i < 6; ++i)
        wav.writeInt (i);

    juce::MemoryOutputStream aiff;
    aiff.write ("FORM", 4);
    // The FORM size covers "AIFF" (4), the COMT chunk (8 + 2), COMM (26), the SSND header (16) and
    // 64 sample bytes.
    aiff.writeIntBigEndian (4 + 8 + 10 + 26 + 16 + 64);
    aiff.write ("AIFFCOMT", 8);   // comments: claims 49087, holds none
    aiff.writeIntBigEndian (2);
    aiff.writeShortBigEndian ((short) 0xbfbf);
    aiff.write ("COMM", 4);
    aiff.writeIntBigEndian (18);
    aiff.writeShortBigEndian (1);
    // Mono, 32 frames, 16 bits: the 64 sample bytes below hold exactly that.
    aiff.writeIntBigEndian (32);
    aiff.writeShortBigEndian (16);
    const unsigned char rate44100[10] = { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
    aiff.write (rate44100, 10);
    aiff.write ("SSND", 4);
    aiff.writeIntBigEndian (8 + 64);
    aiff.writeIntBigEndian (0);
    aiff.writeIntBigEndian (0);
    for (int i = 0; i < 32; ++i)
        aiff.writeShortBigEndian ((short) (i * 500));

    struct Case { const char* name; juce::MemoryBlock bytes; int frames; };
    // 16 frames for the stereo WAV and 32 for the mono AIFF, each matching the sample bytes
    // written.
    const Case cases[] = { { "cues.wav", wav.getMemoryBlock(), 16 }, { "comments.aiff", aiff.getMemoryBlock(), 32 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = tempFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // The cue list kept this call busy for a minute before.
        const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });
        ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();
        EXPECT_EQ (result.mono.getNumSamples(), c.frames);
        EXPECT_EQ (result.sampleRate, 44100.0);
        EXPECT_GT (std::abs (result.mono.getSample (0, c.frames - 1)), 0.1f) << "the samples are read";
    }
}

TEST_F (AudioFileImportTest, WavWithoutSamplesIsEmpty)
{
    const auto file = tempFile ("silence.wav");
    // One channel with no samples: writeAudio writes only the header and still returns true.
    ASSERT_TRUE (writeWav (file, { std::vector<float>() }, 44100.0));

    const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });

    EXPECT_EQ (result.status, Status::empty);
    EXPECT_EQ (result.errorMessage(), juce::String ("That audio file is empty."));
    EXPECT_EQ (result.mono.getNumSamples(), 0);
}

TEST_F (AudioFileImportTest, ChannelsArriveAsTheirMean)
{
    const int n = 3000;
    const auto left = sine (440.0, 44100.0, n, 0.5f);
    // The negative amplitude and the constant third channel make the mean differ from any single
    // channel. The constant also tests that a DC offset survives the fold to mono.
    const auto right = sine (1000.0, 44100.0, n, -0.3f);
    const std::vector<float> third ((size_t) n, 0.3f);

    for (const auto& channels : { Channels { left, right }, Channels { left, right, third } })
    {
        SCOPED_TRACE (channels.size());
        // The same name serves both cases. writeAudio deletes the file first, so the three-channel
        // file replaces the stereo one.
        const auto file = tempFile ("multi.wav");
        ASSERT_TRUE (writeWav (file, channels, 44100.0));

        const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });
        ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();
        const auto mono = monoOf (result);
        ASSERT_EQ (mono.size(), (size_t) n);

        for (int i = 0; i < n; ++i)
        {
            float sum = 0.0f;
            for (const auto& channel : channels)
                sum += channel[(size_t) i];
            ASSERT_NEAR (mono[(size_t) i], sum / (float) channels.size(), 1.0e-6f) << "sample " << i;
        }
    }
}

TEST_F (AudioFileImportTest, LongFileIsCutToItsFirstTenSeconds)
{
    const double rate = 8000.0;
    const int total = 30 * 8000;
    std::vector<float> ramp ((size_t) total);
    // A rising ramp: every sample differs, so the ends of the result show which stretch was kept.
    for (int i = 0; i < total; ++i)
        ramp[(size_t) i] = (float) i / (float) total;

    const auto file = tempFile ("long.wav");
    ASSERT_TRUE (writeWav (file, { ramp }, rate));

    const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });

    ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();
    EXPECT_EQ (result.sampleRate, rate);
    const auto mono = monoOf (result);
    ASSERT_EQ (mono.size(), (size_t) (10 * 8000));
    EXPECT_EQ (mono.front(), ramp.front());
    // 30 s at 8000 Hz is 240000 samples. The cut keeps samples 0..79999, so the last one is 79999
    // / 240000, about 0.333.
    EXPECT_EQ (mono.back(), ramp[10 * 8000 - 1]);
}

//==============================================================================
/** A reader that makes up its audio: channel c holds 0.1 ((c mod 8) + 1) plus a slow saw of
    the position, so the mean and the positions read can both be checked. */
class InventedReader : public juce::AudioFormatReader
{
public:
    // The base class is given no stream; every sample comes from valueAt. usesFloatingPointData
    // says that the int buffers hold floats.
    InventedReader (unsigned int channels, double rate, juce::int64 length, unsigned int bits = 32)
        : juce::AudioFormatReader (nullptr, "invented")
    {
        numChannels = channels;
        sampleRate = rate;
        lengthInSamples = length;
        bitsPerSample = bits;
        usesFloatingPointData = true;
    }

    static float valueAt (int channel, juce::int64 position)
    {
        // For example, channel 2 at position 150 gives 0.3 + 0.001 × 50 = 0.35. Channels 8 apart
        // share a value, which the 64-channel case relies on.
        return 0.1f * (float) (channel % 8 + 1) + 0.001f * (float) (position % 100);
    }

    // Null destination channels are skipped. Reads always succeed, at any start, even past the
    // reported length.
    bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int numSamples) override
    {
        for (int c = 0; c < numDest; ++c)
            if (auto* out = reinterpret_cast<float*> (dest[c]))
                for (int i = 0; i < numSamples; ++i)
                    out[offset + i] = valueAt (c, start + i);
        return true;
    }
};

TEST (AudioFileImportReadMono, ChecksWhatTheReaderReports)
{
    struct Case
    {
        const char* name;
        unsigned int channels;
        double rate;
        juce::int64 length;
        Status expected;
        int expectedSamples;
        unsigned int bits = 32;
    };

    // The reader's reported values alone decide each case. For example, the fractional rate
    // reports 441000 samples and is cut to 10 × 22050.5 = 220505. A length of 2^40 at 8000 Hz is
    // cut to 80000. 64 channels load but 65 are refused, and 64-bit samples load while 0-bit and
    // 65535-bit samples are refused.
    const std::vector<Case> cases {
        { "no samples",               2, 44100.0, 0, Status::empty, 0 },
        { "rate zero",                2, 0.0, 1000, Status::empty, 0 },
        { "negative rate",            1, -44100.0, 1000, Status::empty, 0 },
        { "rate NaN",                 1, std::nan (""), 1000, Status::empty, 0 },
        { "no channels",              0, 44100.0, 1000, Status::empty, 0 },
        { "absurd rate",              1, 4.0e9, 1000, Status::unreadable, 0 },
        { "short",                    5, 44100.0, 1234, Status::loaded, 1234 },
        { "exactly ten seconds",      1, 8000.0, 80000, Status::loaded, 80000 },
        { "huge length claimed",      3, 8000.0, juce::int64 (1) << 40, Status::loaded, 80000 },
        { "fractional rate",          1, 22050.5, 10 * 44100, Status::loaded, 220505 },
        { "sixty-four channels",     64, 8000.0, 5000, Status::loaded, 5000 },
        { "more channels than any recording", 65, 8000.0, 5000, Status::unreadable, 0 },
        { "thousands of channels", 2881, 8000.0, 5000, Status::unreadable, 0 },
        { "double samples",           2, 8000.0, 5000, Status::loaded, 5000, 64 },
        { "no sample size",           2, 8000.0, 5000, Status::unreadable, 0, 0 },
        { "absurd sample size",       1, 8000.0, 5000, Status::unreadable, 0, 65535 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        InventedReader reader (c.channels, c.rate, c.length, c.bits);
        const auto result = audioimport::readMono (reader);

        ASSERT_EQ (result.status, c.expected);
        ASSERT_EQ (result.mono.getNumSamples(), c.expectedSamples);

        if (c.expected != Status::loaded)
            continue;

        EXPECT_EQ (result.mono.getNumChannels(), 1);
        EXPECT_EQ (result.sampleRate, c.rate);

        const auto* mono = result.mono.getReadPointer (0);
        for (int i = 0; i < c.expectedSamples; ++i)
        {
            double sum = 0.0;
            for (int channel = 0; channel < (int) c.channels; ++channel)
                sum += InventedReader::valueAt (channel, i);
            // Each expected mono sample is the mean over channels of valueAt, summed in double.
            // With 5 channels at position 0, that is (0.1 + 0.2 + 0.3 + 0.4 + 0.5) / 5 = 0.3.
            ASSERT_NEAR (mono[i], sum / c.channels, 1.0e-5) << "sample " << i;
        }
    }
}

//==============================================================================
struct WrittenFormatCase
{
    std::string name;
    std::function<std::unique_ptr<juce::AudioFormat>()> makeFormat;
    const char* extension;
    int bitsPerSample;
    bool lossless;
};

class WrittenFormats : public ::testing::TestWithParam<WrittenFormatCase>
{
protected:
    ScopedTemporaryFolder temp;
};

TEST_P (WrittenFormats, ReadsBackWhatJuceWrote)
{
    const auto& c = GetParam();
    const double rate = 22050.0;
    // Both channels hold the same 440 Hz sine at amplitudes 0.4 and 0.2, so their mean is a sine
    // of amplitude 0.3 with an RMS of about 0.212.
    const int n = 33075;  // 1.5 s
    const auto left = sine (440.0, rate, n, 0.4f);
    const auto right = sine (440.0, rate, n, 0.2f);

    const auto file = temp.folder.getChildFile (juce::String ("written") + c.extension);
    const auto format = c.makeFormat();
    ASSERT_TRUE (writeAudio (*format, file, { left, right }, rate, c.bitsPerSample));

    const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });

    ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();
    EXPECT_EQ (result.sampleRate, rate);
    const auto mono = monoOf (result);
    ASSERT_EQ (mono.size(), (size_t) n);

    if (c.lossless)
    {
        // Lossless formats must match the mean to 1e-5. That is well above a 24-bit step of about
        // 1.2e-7 but below a 16-bit step of about 3.1e-5, which is why "Aif16" goes to the other
        // branch.
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (mono[(size_t) i], 0.5f * (left[(size_t) i] + right[(size_t) i]), 1.0e-5f) << "sample " << i;
    }
    else
    {
        // For the other formats, the first and last tenth (3307 samples each) are left out, and
        // the rest is judged by its pitch within 5 cents and its RMS within 0.02.
        const int skip = n / 10;
        const auto frequency = halvo::test::frequencyFromZeroCrossings (mono.data() + skip, n - 2 * skip, rate);
        EXPECT_NEAR (halvo::test::centsBetween (frequency, 440.0), 0.0, 5.0);
        EXPECT_NEAR (halvo::test::rms (mono.data() + skip, n - 2 * skip), 0.3 / std::sqrt (2.0), 0.02);
    }
}

INSTANTIATE_TEST_SUITE_P (
    AudioFileImport, WrittenFormats,
    ::testing::Values (
        WrittenFormatCase { "Wav24", [] { return std::make_unique<juce::WavAudioFormat>(); }, ".wav", 24, true },
        WrittenFormatCase { "Aiff24", [] { return std::make_unique<juce::AiffAudioFormat>(); }, ".aiff", 24, true },
        WrittenFormatCase { "Aif16", [] { return std::make_unique<juce::AiffAudioFormat>(); }, ".aif", 16, false },
        WrittenFormatCase { "Flac24", [] { return std::make_unique<juce::FlacAudioFormat>(); }, ".flac", 24, true },
        WrittenFormatCase { "OggVorbis", [] { return std::make_unique<juce::OggVorbisAudioFormat>(); }, ".ogg", 32, false }),
    halvo::test::NameFromField {});

//==============================================================================
struct EncodedFileCase
{
    std::string name;
    const char* file;
    double rate;
    int expectedLength;
    int lengthTolerance;
};

class EncodedFiles : public ::testing::TestWithParam<EncodedFileCase> {};

TEST_P (EncodedFiles, DecodeToTheSineTheyHold)
{
    const auto& c = GetParam();
    // The fixture files hold a 440 Hz sine of amplitude 0.125, whose RMS is about 0.088.
    const auto result = audioimport::readDroppedAudio ({ testDataFile (c.file).getFullPathName() });

    ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();
    EXPECT_EQ (result.sampleRate, c.rate);
    const auto mono = monoOf (result);
    EXPECT_NEAR ((double) mono.size(), (double) c.expectedLength, (double) c.lengthTolerance);

    const auto n = (int) mono.size();
    const int skip = n / 10;
    // The stretch left after dropping both tenths must hold samples before its pitch is measured.
    ASSERT_GT (n - 2 * skip, 0);
    const auto frequency = halvo::test::frequencyFromZeroCrossings (mono.data() + skip, n - 2 * skip, c.rate);
    EXPECT_NEAR (halvo::test::centsBetween (frequency, 440.0), 0.0, 5.0);
    EXPECT_NEAR (halvo::test::rms (mono.data() + skip, n - 2 * skip), 0.125 / std::sqrt (2.0), 0.01);
}

INSTANTIATE_TEST_SUITE_P (
    AudioFileImport, EncodedFiles,
    ::testing::Values (
        // The container's duration trims the AAC encoder's padding, so the length is exact.
        EncodedFileCase { "AacInMp4", "sine440-aac.m4a", 44100.0, 44100, 0 },
        EncodedFileCase { "AlacInMp4", "sine440-alac.m4a", 22050.0, 11025, 0 },
        // The MP3 stream may keep the decoder's delay and the last frame's padding.
        EncodedFileCase { "Mp3", "sine440.mp3", 44100.0, 44100, 2 * 1152 }),
    halvo::test::NameFromField {});

TEST (AudioFileImportAlac, DecodesLosslessly)
{
    const auto result = audioimport::readDroppedAudio ({ testDataFile ("sine440-alac.m4a").getFullPathName() });
    ASSERT_EQ (result.status, Status::loaded) << result.errorMessage();

    // FFmpeg's sine source rounds to 16 bits from its own table, so a few steps of slack.
    const auto mono = monoOf (result);
    // The reference sine uses the decoded length, so any length difference is not judged here.
    const auto expected = sine (440.0, 22050.0, (int) mono.size(), 0.125f);
    for (size_t i = 0; i < mono.size(); ++i)
        ASSERT_NEAR (mono[i], expected[i], 4.0f / 32768.0f) << "sample " << i;
}

//==============================================================================
TEST_F (AudioFileImportTest, DamagedM4aNeverTakesTheProcessDown)
{
    juce::MemoryBlock original;
    ASSERT_TRUE (testDataFile ("sine440-aac.m4a").loadFileAsData (original));
    const auto size = original.getSize();

    // Any outcome but a crash is allowed where minLength is 0; above it, the file must still
    // load with at least that much audio, because one bad stretch must not lose the rest.
    struct Case { const char* name; std::function<juce::MemoryBlock()> make; int minLength; int maxLength; };

    // The byte count is clamped to the file size, so "first 40 bytes" stays in range.
    const auto firstBytes = [&] (size_t count) { return juce::MemoryBlock (original.getData(), std::min (count, size)); };
    // Every step-th byte, from `from` up to the file size, is XORed with the mask, so each case
    // changes a known set of bytes. For example, "one packet damaged" changes 40 consecutive bytes
    // in the middle.
    const auto altered = [&] (size_t from, size_t to, size_t step, unsigned char mask)
    {
        auto copy = original;
        auto* bytes = static_cast<unsigned char*> (copy.getData());
        for (size_t i = from; i < std::min (to, size); i += step)
            bytes[i] ^= mask;
        return copy;
    };

    // The truncations must not load the whole second: their maxLength is one sample short of
    // 44100. The two cases with 40000 as minLength must still load almost all of it.
    const std::vector<Case> cases {
        { "first half",          [&] { return firstBytes (size / 2); }, 0, 44100 - 1 },
        { "first tenth",         [&] { return firstBytes (size / 10); }, 0, 44100 - 1 },
        { "first 40 bytes",      [&] { return firstBytes (40); }, 0, 44100 - 1 },
        { "last byte missing",   [&] { return firstBytes (size - 1); }, 40000, 44100 },
        { "one packet damaged",  [&] { return altered (size / 2, size / 2 + 40, 1, 0x5a); }, 40000, 44100 },
        { "later audio damaged", [&] { return altered (size / 3, size, 7, 0x5a); }, 0, 44100 },
        { "every byte inverted", [&] { return altered (0, size, 1, 0xff); }, 0, 44100 },
        { "index bytes flipped", [&] { return altered (16, size, 97, 0x80); }, 0, 44100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = c.make();
        const auto file = tempFile ("damaged.m4a");
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto result = audioimport::readDroppedAudio ({ file.getFullPathName() });

        ASSERT_TRUE (result.status == Status::loaded || result.status == Status::unreadable
                     || result.status == Status::empty) << (int) result.status;
        // NaN or infinite samples fail the test even when the status is allowed.
        EXPECT_TRUE (allFinite (result));

        if (c.minLength > 0)
            ASSERT_TRUE (result.loaded()) << result.errorMessage();

        if (result.loaded())
        {
            EXPECT_EQ (result.sampleRate, 44100.0);
            EXPECT_GE (result.mono.getNumSamples(), c.minLength);
            EXPECT_LE (result.mono.getNumSamples(), c.maxLength);
        }
    }
}

//==============================================================================
std::unique_ptr<juce::AudioFormatReader> makeM4aReader (juce::int64 maxCachedSamples,
                                                        std::unique_ptr<juce::InputStream> stream)
{
    // The format object is destroyed on return while the reader is still in use, so the reader
    // must outlive it. Passing true hands the stream over either way: the reader keeps it, or the
    // format deletes it on failure.
    FfmpegAudioFormat format (maxCachedSamples);
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (stream.release(), true));
}

std::unique_ptr<juce::AudioFormatReader> makeM4aReader (juce::int64 maxCachedSamples = FfmpegAudioFormat::defaultMaxCachedSamples)
{
    return makeM4aReader (maxCachedSamples, testDataFile ("sine440-aac.m4a").createInputStream());
}

/** Reads a range of both channels of an M4A reader; samples the reader leaves alone stay 7. */
Channels readRange (juce::AudioFormatReader& reader, juce::int64 start, int count)
{
    // Every sample is set to 7 before reading, so any sample the reader does not write shows as 7
    // rather than as silence.
    juce::AudioBuffer<float> buffer ((int) reader.numChannels, count);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 7.0f, count);

    reader.read (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, count);

    Channels channels;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        channels.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + count);
    return channels;
}

// A drop uses only a file's first seconds: its reader decodes no further, so an hour-long file
// is not decoded whole before the drop can be answered.
TEST (AudioFileImportFfmpegReader, AReaderForTheStartStopsThere)
{
    struct Case { const char* file; FfmpegAudioFormat::Container container; const char* formatName; };
    const Case cases[] = {
        { "sine440-aac.m4a", FfmpegAudioFormat::Container::m4a, "M4A file" },
        { "sine440.mp3", FfmpegAudioFormat::Container::mp3, "MP3 file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        // The two formats differ only in the third argument; the expected lengths show that the
        // start reader stops a little after a quarter of a second.
        FfmpegAudioFormat whole (FfmpegAudioFormat::defaultMaxCachedSamples, c.container);
        FfmpegAudioFormat start (FfmpegAudioFormat::defaultMaxCachedSamples, c.container, 0.25);
        std::unique_ptr<juce::AudioFormatReader> wholeReader (whole.createReaderFor (testDataFile (c.file).createInputStream().release(), true));
        std::unique_ptr<juce::AudioFormatReader> startReader (start.createReaderFor (testDataFile (c.file).createInputStream().release(), true));
        ASSERT_NE (wholeReader, nullptr);
        ASSERT_NE (startReader, nullptr);
        EXPECT_EQ (startReader->getFormatName(), juce::String (c.formatName));

        // The whole MP3 may lose up to two 1152-sample frames of the second, hence the lower
        // bound.
        EXPECT_GE (wholeReader->lengthInSamples, 44100 - 2 * 1152);
        EXPECT_GE (startReader->lengthInSamples, 44100 / 4);
        EXPECT_LT (startReader->lengthInSamples, 44100 / 4 + 4096) << "one decoded frame past the limit at most";
    }

    // Each container's reader refuses the other's files.
    FfmpegAudioFormat mp3 (FfmpegAudioFormat::defaultMaxCachedSamples, FfmpegAudioFormat::Container::mp3);
    auto stream = testDataFile ("sine440-aac.m4a").createInputStream();
    // false leaves the stream with the caller, whose unique_ptr deletes it after the refusal.
    std::unique_ptr<juce::AudioFormatReader> refused (mp3.createReaderFor (stream.get(), false));
    EXPECT_EQ (refused, nullptr);
}

TEST (AudioFileImportM4aReader, ReaderGivesTheTrueLengthAndSilencePastIt)
{
    const auto reader = makeM4aReader();
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), juce::String ("M4A file"));
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->lengthInSamples, 44100);

    // Straddling the end: sound before it, exact zeros after.
    const auto straddling = readRange (*reader, 44100 - 500, 1000);
    for (const auto& channel : straddling)
    {
        EXPECT_GT (halvo::test::peak (channel.data(), 500), 0.05f);
        for (size_t i = 500; i < 1000; ++i)
            ASSERT_EQ (channel[i], 0.0f) << "sample " << i;
    }

    for (const auto& channel : readRange (*reader, 60000, 256))
        for (const auto sample : channel)
            ASSERT_EQ (sample, 0.0f);
}

TEST (AudioFileImportM4aReader, AudioBeyondTheCacheIsDecodedAgainIdentically)
{
    // 1500 frames of two channels kept in memory; everything after comes from a fresh decode.
    const auto fullyCached = makeM4aReader();
    // A cache limit of 3000 samples makes every read past its end decode again from the stream.
    const auto barelyCached = makeM4aReader (3000);
    ASSERT_NE (fullyCached, nullptr);
    ASSERT_NE (barelyCached, nullptr);
    // The reported length must not depend on how much is cached.
    EXPECT_EQ (barelyCached->lengthInSamples, fullyCached->lengthInSamples);

    // Forwards, backwards across the cache's end, and over the end of the file.
    const std::vector<std::pair<juce::int64, int>> ranges {
        { 0, 4000 }, { 30000, 2000 }, { 1000, 3000 }, { 20000, 100 }, { 20050, 5000 }, { 43900, 700 }, { 0, 1500 },
    };

    // Whole channels are compared exactly, so decoding again must give the same floats bit for
    // bit. For example, { 1000, 3000 } spans the cache's end at frame 1500, and { 0, 1500 } goes
    // back to the start after later reads.
    for (const auto& [start, count] : ranges)
    {
        SCOPED_TRACE (start);
        EXPECT_EQ (readRange (*barelyCached, start, count), readRange (*fullyCached, start, count));
    }
}

TEST (AudioFileImportM4aReader, ReadsAContainerFromWhereverTheStreamStands)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (testDataFile ("sine440-aac.m4a").loadFileAsData (bytes));

    // 1234 bytes of 'x' come before the container. The stream's position is set past them, so the
    // reader must treat that position as the file's start.
    const std::string prefix (1234, 'x');
    juce::MemoryBlock prefixed (prefix.data(), prefix.size());
    prefixed.append (bytes.getData(), bytes.getSize());

    auto stream = std::make_unique<juce::MemoryInputStream> (prefixed, true);
    ASSERT_TRUE (stream->setPosition ((juce::int64) prefix.size()));

    const auto fromMemory = makeM4aReader (FfmpegAudioFormat::defaultMaxCachedSamples, std::move (stream));
    const auto fromFile = makeM4aReader();
    ASSERT_NE (fromMemory, nullptr);
    ASSERT_NE (fromFile, nullptr);
    EXPECT_EQ (fromMemory->lengthInSamples, fromFile->lengthInSamples);
    EXPECT_EQ (readRange (*fromMemory, 0, 44100), readRange (*fromFile, 0, 44100));
}

TEST (AudioFileImportM4aReader, RefusedStreamIsLeftForTheNextFormat)
{
    juce::MemoryBlock wavBytes;
    {
        juce::WavAudioFormat wav;
        // The raw stream is given to the writer. The writer is destroyed at the end of this block,
        // which finishes the WAV in wavBytes before it is read below.
        auto* out = new juce::MemoryOutputStream (wavBytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out, 8000.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        const auto samples = sine (440.0, 8000.0, 400, 0.5f);
        const float* channels[] = { samples.data() };
        ASSERT_TRUE (writer->writeFromFloatArrays (channels, 1, 400));
    }

    // The manager hands one stream to each format in turn; the M4A format goes first here and
    // must leave the WAV bytes for the next one.
    juce::AudioFormatManager formats;
    // The FFmpeg format is registered first, so it sees the WAV stream before the WAV format does.
    // Neither is made the default format.
    formats.registerFormat (new FfmpegAudioFormat(), false);
    formats.registerFormat (new juce::WavAudioFormat(), false);

    const std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (wavBytes, false)));

    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->getFormatName(), juce::String ("WAV file"));
    // 400 samples show that the WAV reader saw the stream from its first byte.
    EXPECT_EQ (reader->lengthInSamples, 400);
}

} // namespace
