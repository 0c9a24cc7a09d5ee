#include "capture/AudioFileImport.h"
#include "capture/CaptureEngine.h"

#include "support/SignalAnalysis.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>

#include <ostream>

// Real recordings of instruments and voices, dropped exactly as the editor drops a file. The
// expected pitch of each is not ours: it is what aubio's yinfft tracker (aubio-tools 0.4.9,
// `aubiopitch -p yinfft -B 4096 -H 512`) reports as the median of its voiced frames over the
// same first ten seconds, as scripts/compare-capture-pitch.sh computes it. The files and their
// sources are listed in tests/data/capture/reference/README.md.

namespace
{

struct ReferenceRecording
{
    const char* name;
    const char* file;
    double aubioMedianHz;
    float minimumConfidence;   // a clear, steady pitch must also be reported as one; 0 for
                               // sounds that move or carry two octaves
};

void PrintTo (const ReferenceRecording& recording, std::ostream* os)
{
    *os << recording.file << " (aubio " << recording.aubioMedianHz << " Hz)";
}

// Synthetic tests pin the detector to a cent; recordings drift, beat and carry inharmonic
// partials, and two detectors may weigh those differently by a few cents. A third of a
// semitone still fails a wrong note, an octave slip or a fallback to the default root.
constexpr double toleranceCents = 35.0;

const ReferenceRecording recordings[] = {
    // A slowly moving drone near C3.
    { "drone_C3", "ambi_drone.flac", 132.78, 0.0f },
    // Short electronic bell with inharmonic partials: only a few analysis windows fit.
    { "bell_C4", "elec_bell.flac", 256.509, 0.0f },
    // Guitar harmonics on B, the first an octave above the second.
    { "guitar_harmonics_B4", "guit_harmonics.flac", 492.817, 0.0f },
    // A drum-and-bass bass on F1, near the low E of a bass guitar: under a second long.
    { "bass_F1", "bass_dnb_f.flac", 43.3712, 0.85f },
    // A plucked bass on C2 whose attack and hiss once cost the whole sound.
    { "bass_C2", "bass_woodsy_c.flac", 66.109, 0.85f },
    // A pure electronic ping near A5, as high as a flute plays: a fifth of a second.
    { "ping_A5", "elec_ping.flac", 882.795, 0.85f },
};

class ReferenceRecordings : public ::testing::TestWithParam<ReferenceRecording>
{
};

TEST_P (ReferenceRecordings, RootAgreesWithAubio)
{
    const auto& recording = GetParam();
    const auto file = juce::File (HALVO_TEST_DATA_DIR).getChildFile ("capture/reference").getChildFile (recording.file);

    const auto sound = halvo::AudioFileImport::readDroppedAudio (juce::StringArray (file.getFullPathName()));
    ASSERT_TRUE (sound.loaded()) << file.getFullPathName() << ": " << sound.errorMessage();

    halvo::CaptureEngine engine;
    engine.loadAudioBuffer (sound.mono, sound.sampleRate);
    ASSERT_TRUE (engine.hasData());

    const auto diagnostics = engine.getDiagnostics();
    EXPECT_EQ (diagnostics.method, juce::String ("yin_multiwindow"));
    EXPECT_GT (engine.getConfidence(), 0.0f);
    EXPECT_GE (engine.getConfidence(), recording.minimumConfidence);
    EXPECT_NEAR (halvo::test::centsBetween (engine.getRootFrequency(), recording.aubioMedianHz), 0.0, toleranceCents)
        << "our root " << engine.getRootFrequency() << " Hz, aubio " << recording.aubioMedianHz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (CaptureEngine, ReferenceRecordings, ::testing::ValuesIn (recordings),
                          halvo::test::NameFromField {});

} // namespace
