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
    // A slowly moving drone near C3, where most windows only reach the lower confidence.
    { "drone_C3", "ambi_drone.flac", 132.78 },
    // Short electronic bell with inharmonic partials: only a few analysis windows fit.
    { "bell_C4", "elec_bell.flac", 256.509 },
    // Guitar harmonics on B, the first an octave above the second.
    { "guitar_harmonics_B4", "guit_harmonics.flac", 492.817 },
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
    EXPECT_NEAR (halvo::test::centsBetween (engine.getRootFrequency(), recording.aubioMedianHz), 0.0, toleranceCents)
        << "our root " << engine.getRootFrequency() << " Hz, aubio " << recording.aubioMedianHz << " Hz";
}

INSTANTIATE_TEST_SUITE_P (CaptureEngine, ReferenceRecordings, ::testing::ValuesIn (recordings),
                          halvo::test::NameFromField {});

} // namespace
