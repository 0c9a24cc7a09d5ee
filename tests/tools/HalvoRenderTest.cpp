/*
 * Tests for the render tool, run in-process through runHalvoRender with string streams standing in
 * for its output and error text. Helpers build each test's inputs in its own temporary folder:
 * type-1 MIDI files, sine WAVs and saved processor states. The tests then read back the written
 * audio by content and parse the "key: value" summary the tool prints. Parameterised suites cover
 * the output formats and every error exit, which must leave the folder as it was. Other tests
 * drive MidiFileSong and OfflineRenderer directly to check the tempo-map merge, SMPTE timing, the
 * play-head the processor sees, and that the output file only appears once complete.
 */
#include "MidiFileSong.h"
#include "OfflineRenderer.h"
#include "RenderCommand.h"

#include "engine/HalvoSynthAudioProcessor.h"
#include "presets/PresetManager.h"
#include "support/ProcessorTestHelpers.h"
#include "support/ScopedTemporaryFolder.h"
#include "support/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <map>
#include <sstream>

namespace halvo
{
namespace
{
    // Every beat position below is multiplied by this to get a tick, so beat 1.5 is tick 1440.
    constexpr int ticksPerQuarter = 960;

    // A note as the helpers write it, with start and end in beats rather than ticks.
    struct Note
    {
        // MIDI note number, e.g. 60 for middle C.
        int number;
        double startBeat;
        double endBeat;
        // JUCE MidiMessage channels count from 1, so 1 is the first channel.
        int channel = 1;
    };

    // A tempo from a beat onward, converted to a tempo meta event by writeMidiFile.
    struct TempoChange
    {
        double beat;
        double bpm;
    };

    /** A type-1 file: tempo and meter on a track of their own, each note on its own track, so
        a song only comes out right when the tracks are merged through the first one's tempo. */
    juce::File writeMidiFile (const juce::File& file, const std::vector<TempoChange>& tempos,
                              const std::vector<Note>& notes, std::optional<std::pair<int, int>> meter = {})
    {
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (ticksPerQuarter);

        // Track 0 carries only meter and tempo. With no tempos given it holds no tempo event at
        // all, and the tests then rely on the default of 120 bpm.
        juce::MidiMessageSequence conductor;
        if (meter.has_value())
            conductor.addEvent (juce::MidiMessage::timeSignatureMetaEvent (meter->first, meter->second).withTimeStamp (0));
        // A tempo event stores microseconds per quarter note: 60e6 / 100 bpm = 600000, and 120 bpm
        // gives 500000.
        for (const auto& tempo : tempos)
            conductor.addEvent (juce::MidiMessage::tempoMetaEvent ((int) std::lround (60.0e6 / tempo.bpm))
                                    .withTimeStamp (tempo.beat * ticksPerQuarter));
        midi.addTrack (conductor);

        for (const auto& note : notes)
        {
            juce::MidiMessageSequence track;
            // Beats become ticks here: a note from beat 1 to beat 3 runs from tick 960 to tick
            // 2880.
            track.addEvent (juce::MidiMessage::noteOn (note.channel, note.number, 0.8f).withTimeStamp (note.startBeat * ticksPerQuarter));
            track.addEvent (juce::MidiMessage::noteOff (note.channel, note.number).withTimeStamp (note.endBeat * ticksPerQuarter));
            midi.addTrack (track);
        }

        // A JUCE FileOutputStream appends to an existing file, so the old one is removed first or
        // the new MIDI data would follow its bytes.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        EXPECT_TRUE (stream.openedOk());
        // Type 1: the tracks are kept separate in the file, so the reader must merge them.
        EXPECT_TRUE (midi.writeTo (stream, 1));
        return file;
    }

    // Writes a mono 24-bit WAV of a half-amplitude sine: 2 s at 44100 Hz is 88200 samples.
    juce::File writeSine (const juce::File& file, double frequency, double seconds = 2.0, double rate = 44100.0)
    {
        juce::AudioBuffer<float> tone (1, (int) (seconds * rate));
        for (int i = 0; i < tone.getNumSamples(); ++i)
            tone.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate)));

        juce::WavAudioFormat wav;
        // The writer is given the raw stream to own. The WAV header is completed when the writer
        // is destroyed, so the file is whole only once this function returns.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 1, 24, {}, 0));
        EXPECT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
        return file;
    }

    // Saves a processor's state as the same bytes getStateInformation produces, which is what the
    // tool's --state option is handed. The callback adjusts a fresh processor before it is saved.
    juce::File writeState (const juce::File& file, const std::function<void (HalvoSynthAudioProcessor&)>& configure)
    {
        HalvoSynthAudioProcessor processor;
        configure (processor);
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        EXPECT_TRUE (file.replaceWithData (state.getData(), state.getSize()));
        return file;
    }

    // What readAudio recovers from an output file, so each test can check format, depth and rate
    // as well as the samples.
    struct ReadBack
    {
        juce::AudioBuffer<float> audio;
        double sampleRate = 0.0;
        unsigned int bitsPerSample = 0;
        // The reader's own format name, e.g. "WAV file" or "FLAC file", compared with
        // OutputCase::expectedFormat.
        juce::String formatName;
    };

    // Returns an empty optional when none of the basic formats recognises the content.
    std::optional<ReadBack> readAudio (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        // By content, not by extension: the output's name need not say what it holds.
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file.createInputStream()));
        if (reader == nullptr)
            return {};

        ReadBack result;
        // One buffer channel per file channel, sized to the whole file, so a test can measure its
        // exact length in samples.
        result.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&result.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        result.sampleRate = reader->sampleRate;
        result.bitsPerSample = reader->bitsPerSample;
        result.formatName = reader->getFormatName();
        return result;
    }

    // The tool's exit status and everything it wrote to each stream. A code of -1 means the tool
    // did not run.
    struct RunResult
    {
        int code = -1;
        std::string out;
        std::string err;
    };

    // Runs the tool with relative paths resolved against workingDirectory. The stop flag, when
    // given, is what the tool polls to stop as it would on a signal.
    RunResult run (const juce::StringArray& args, const juce::File& workingDirectory, const std::atomic<bool>* stop = nullptr)
    {
        std::ostringstream out, err;
        RenderEnvironment environment;
        environment.workingDirectory = workingDirectory;
        environment.stopRequested = stop;
        const int code = runHalvoRender (args, out, err, environment);
        return { code, out.str(), err.str() };
    }

    /** "key: value" lines of the tool's output. */
    std::map<std::string, std::string> fields (const std::string& text)
    {
        // Splits each line at the first ": ", so "peak_dbfs: -6.02" gives the key peak_dbfs. Lines
        // without that separator are skipped, and a repeated key keeps its last value.
        std::map<std::string, std::string> result;
        std::istringstream lines (text);
        for (std::string line; std::getline (lines, line);)
            if (const auto colon = line.find (": "); colon != std::string::npos)
                result[line.substr (0, colon)] = line.substr (colon + 2);
        return result;
    }

    juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;
        // Hidden files too: that is where a temporary file would hide.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        // Case-sensitive ascending order, so expected lists must be given sorted the same way,
        // e.g. "out.wav" before "song.mid".
        names.sort (false);
        return names;
    }

    // Copies one channel between two times. The end is clamped to the buffer: 0.8 to 1.7 s at
    // 48000 Hz is samples 38400 up to 81600.
    std::vector<float> channelSlice (const juce::AudioBuffer<float>& audio, int channel, double fromSeconds, double toSeconds, double rate)
    {
        const int from = (int) (fromSeconds * rate);
        const int to = std::min (audio.getNumSamples(), (int) (toSeconds * rate));
        return { audio.getReadPointer (channel) + from, audio.getReadPointer (channel) + to };
    }

    double rmsOf (const std::vector<float>& samples) { return test::rms (samples.data(), (int) samples.size()); }
    double pitchOf (const std::vector<float>& samples, double rate)
    {
        return test::frequencyFromZeroCrossings (samples.data(), (int) samples.size(), rate);
    }
} // namespace

//==============================================================================
struct OutputCase
{
    // Used as the suffix of the generated test name.
    const char* name;
    const char* fileName;
    // The remaining fields give the --channels value and the format name the reader must report.
    const char* formatOption;   // nullptr: from the extension
    int channels;
    const char* expectedFormat;
};

class HalvoRenderOutput : public ::testing::TestWithParam<OutputCase>
{
};

// Renders one note, then checks the file's format, exact length, note onset, pitch and release,
// and the printed summary.
TEST_P (HalvoRenderOutput, LastsUntilTheLastEventPlusTheTailAndSoundsAtTheNotesPitch)
{
    const auto& param = GetParam();
    const test::ScopedTemporaryFolder temp ("halvo-render");

    // 100 bpm: the note plays from 0.6 s to 1.8 s; at the default 120 bpm it would end at 1.5 s.
    writeMidiFile (temp.folder.getChildFile ("song.mid"), { { 0.0, 100.0 } }, { { 60, 1.0, 3.0 } });

    // Block 500 does not divide the expected 134400 samples (268.8 blocks), which is how the
    // padding check below can fail.
    juce::StringArray args { "song.mid", "-o", param.fileName, "--program", "init SAW", "--tail", "1",
                             "--rate", "48000", "--block", "500", "--channels", juce::String (param.channels) };
    if (param.formatOption != nullptr)
        args.addArray (juce::StringArray { "--format", param.formatOption });

    const auto result = run (args, temp.folder);
    // Every ASSERT in these tests stops the test at the first failure, streaming the tool's error
    // text as the reason.
    ASSERT_EQ (result.code, renderexit::ok) << result.err;

    const auto audio = readAudio (temp.folder.getChildFile (param.fileName));
    ASSERT_TRUE (audio.has_value());
    EXPECT_EQ (audio->formatName, juce::String (param.expectedFormat));
    EXPECT_EQ (audio->bitsPerSample, 24u);
    EXPECT_EQ (audio->sampleRate, 48000.0);
    EXPECT_EQ (audio->audio.getNumChannels(), param.channels);
    // The last event is the note-off at 1.8 s, plus a 1 s tail: 2.8 s × 48000 = 134400 samples.
    EXPECT_EQ (audio->audio.getNumSamples(), (int) std::lround ((1.8 + 1.0) * 48000.0))
        << "a block size that does not divide the length must not pad it";

    const double rate = audio->sampleRate;
    for (int channel = 0; channel < param.channels; ++channel)
    {
        // Events land on their own sample inside a block, not at the block's start.
        const auto* samples = audio->audio.getReadPointer (channel);
        // The onset is the first sample that is not near-silent. At 0.6 s × 48000 that is sample
        // 28800, and three samples of slack allow for an attack that starts below the threshold.
        int onset = 0;
        while (onset < audio->audio.getNumSamples() && std::abs (samples[onset]) < 1.0e-5f)
            ++onset;
        EXPECT_GE (onset, 28800) << "0.6 s";
        EXPECT_LE (onset, 28803) << "0.6 s";
        // A stretch well inside the held note, clear of both onset and release.
        const auto held = channelSlice (audio->audio, channel, 0.8, 1.7, rate);
        EXPECT_GT (rmsOf (held), 0.05);
        // Note 60 at equal temperament is about 261.63 Hz.
        EXPECT_NEAR (pitchOf (held, rate), 261.63, 0.5) << "middle C";
        EXPECT_LT (rmsOf (channelSlice (audio->audio, channel, 2.5, 2.8, rate)), 1.0e-4) << "released in the tail";
    }

    const auto summary = fields (result.out);
    // The length is printed with three decimals, so 2.8 s reads "2.800".
    EXPECT_EQ (summary.at ("length_seconds"), "2.800");
    const double peak = std::stod (summary.at ("peak_linear"));
    // The summary's peak must match the loudest sample actually in the file.
    EXPECT_NEAR (peak, audio->audio.getMagnitude (0, audio->audio.getNumSamples()), 1.0e-4);
    // dBFS is 20·log10 of the linear peak: a peak of 0.5 gives about -6.02.
    EXPECT_NEAR (std::stod (summary.at ("peak_dbfs")), 20.0 * std::log10 (peak), 0.01);
    EXPECT_GT (std::stod (summary.at ("realtime_factor")), 0.0);
}

// The third case's ".audio" extension names no format, so only --format can choose FLAC. Because
// readAudio goes by content, the format it reports is what the tool really wrote.
INSTANTIATE_TEST_SUITE_P (Formats, HalvoRenderOutput,
                          ::testing::Values (OutputCase { "StereoWav", "out.wav", nullptr, 2, "WAV file" },
                                             OutputCase { "MonoFlacByExtension", "out.flac", nullptr, 1, "FLAC file" },
                                             OutputCase { "FlacByOption", "out.audio", "flac", 2, "FLAC file" }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (HalvoRender, ACapturedSoundPlaysAtThePlayedKey)
{
    // Both oscillators are silenced, so any sound comes from the captured 220 Hz sine, played at
    // the key of the note.
    const test::ScopedTemporaryFolder temp ("halvo-render");
    writeSine (temp.folder.getChildFile ("sine.wav"), 220.0);
    // No tempo is given, so the 120 bpm default applies and three beats last 1.5 s.
    writeMidiFile (temp.folder.getChildFile ("a4.mid"), {}, { { 69, 0.0, 3.0 } });   // 0 .. 1.5 s at 120 bpm
    writeState (temp.folder.getChildFile ("capture-only.state"), [] (HalvoSynthAudioProcessor& processor)
    {
        test::setParameter (processor, "oscALevel", 0.0f);
        test::setParameter (processor, "oscBLevel", 0.0f);
        test::setParameter (processor, "captureMode", 0.0f);   // Cycle
    });

    // Relative paths: the tool resolves them against the temporary folder given as working
    // directory.
    const auto result = run ({ "a4.mid", "-o", "out.wav", "--state", "capture-only.state", "--capture", "sine.wav" }, temp.folder);
    ASSERT_EQ (result.code, renderexit::ok) << result.err;

    const auto audio = readAudio (temp.folder.getChildFile ("out.wav"));
    ASSERT_TRUE (audio.has_value());
    // A stretch well inside the note, which runs to 1.5 s.
    const auto held = channelSlice (audio->audio, 0, 0.3, 1.3, audio->sampleRate);
    ASSERT_GT (rmsOf (held), 0.01) << "the capture switched the captured source on";
    // Note 69 is 440 Hz, twice the capture's root of 220 Hz, so the captured sound was transposed
    // by an octave.
    EXPECT_NEAR (pitchOf (held, audio->sampleRate), 440.0, 0.5) << "A4, an octave above the 220 Hz capture";
}

TEST (HalvoRender, CaptureInfoPrintsTheAnalysisAndRendersNothing)
{
    const test::ScopedTemporaryFolder temp ("halvo-render");
    writeSine (temp.folder.getChildFile ("sine.wav"), 220.0);

    // Only a capture file and --capture-info: no MIDI file and no output are needed.
    const auto result = run ({ "--capture", "sine.wav", "--capture-info" }, temp.folder);
    ASSERT_EQ (result.code, renderexit::ok) << result.err;

    const auto info = fields (result.out);
    ASSERT_EQ (info.count ("root_hz"), 1u) << result.out;
    EXPECT_NEAR (std::stod (info.at ("root_hz")), 220.0, 0.5);
    // 220 Hz is A3, one octave below the 440 Hz A4.
    EXPECT_EQ (info.at ("note"), "A3");
    EXPECT_EQ (info.at ("file"), temp.folder.getChildFile ("sine.wav").getFullPathName().toStdString());
    // The analysis must not leave any file behind.
    EXPECT_EQ (fileNamesIn (temp.folder), juce::StringArray { "sine.wav" });
}

//==============================================================================
TEST (HalvoRender, ProgramsAreFoundByIndexOrByNameInAnyCase)
{
    const test::ScopedTemporaryFolder temp ("halvo-render");
    writeMidiFile (temp.folder.getChildFile ("song.mid"), {}, { { 48, 0.0, 1.0 }, { 55, 0.5, 1.5 } });

    HalvoSynthAudioProcessor names;
    const int index = 2;
    // The name is read from the processor so the test does not depend on which programs exist.
    const auto name = names.getProgramName (index);
    ASSERT_TRUE (name.isNotEmpty());

    // Returns the output's raw bytes, so renders can be compared for identity rather than by ear.
    const auto render = [&] (const juce::String& program, const juce::String& output)
    {
        const auto result = run ({ "song.mid", "-o", output, "--program", program, "--tail", "0.5" }, temp.folder);
        EXPECT_EQ (result.code, renderexit::ok) << result.err;
        juce::MemoryBlock bytes;
        temp.folder.getChildFile (output).loadFileAsData (bytes);
        return bytes;
    };

    const auto byIndex = render (juce::String (index), "index.wav");
    // Upper case is used to show that a name lookup ignores case.
    const auto byName = render (name.toUpperCase(), "name.wav");
    const auto other = render ("0", "other.wav");
    // More than a header was written, so the comparisons below compare actual audio.
    ASSERT_GT (byIndex.getSize(), 1000u);
    // Byte-identical files require the render to be deterministic for a given program.
    EXPECT_TRUE (byIndex == byName) << "\"" << name << "\" in capitals is program " << index;
    EXPECT_FALSE (byIndex == other) << "a different program sounds different";
}

TEST (HalvoRender, APresetChoosesTheSound)
{
    const test::ScopedTemporaryFolder temp ("halvo-render");
    writeMidiFile (temp.folder.getChildFile ("song.mid"), {}, { { 60, 0.0, 1.0 } });

    // A sound with every source off renders silence; the start-up sound does not.
    HalvoSynthAudioProcessor processor;
    for (const auto* id : { "oscALevel", "oscBLevel", "subOscLevel", "noiseLevel", "captureLevel" })
        if (processor.getParameters().getParameter (id) != nullptr)
            test::setParameter (processor, id, 0.0f);
    PresetManager presets (processor, juce::File(), temp.folder);
    // Only the file's name is passed to the tool, which resolves it against the working directory,
    // the temporary folder.
    const auto preset = presets.save ("Silent", {}, false, {}).file;
    ASSERT_TRUE (preset.existsAsFile());

    const auto withPreset = run ({ "song.mid", "-o", "preset.wav", "--preset", preset.getFileName(), "--tail", "0.5" }, temp.folder);
    const auto without = run ({ "song.mid", "-o", "default.wav", "--tail", "0.5" }, temp.folder);
    ASSERT_EQ (withPreset.code, renderexit::ok) << withPreset.err;
    ASSERT_EQ (without.code, renderexit::ok) << without.err;

    // Exactly zero: with no source sounding, not a single sample may be non-zero.
    EXPECT_EQ (std::stod (fields (withPreset.out).at ("peak_linear")), 0.0);
    // The comparison render without --preset shows the silence comes from the preset, not from the
    // song.
    EXPECT_GT (std::stod (fields (without.out).at ("peak_linear")), 0.05);
}

//==============================================================================
struct ErrorCase
{
    const char* name;
    // Arguments as given on a command line. An empty list means no arguments at all.
    std::vector<const char*> args;
    int expectedCode;
    const char* expectedMessage;
};

class HalvoRenderErrors : public ::testing::TestWithParam<ErrorCase>
{
};

// Every error case runs against the same folder, holding one input file for each kind of failure.
// After the run the folder must list the same names as before.
TEST_P (HalvoRenderErrors, ExitWithTheirOwnStatusAndMessageAndWriteNothing)
{
    const auto& param = GetParam();
    const test::ScopedTemporaryFolder temp ("halvo-render");
    const auto& folder = temp.folder;

    writeMidiFile (folder.getChildFile ("song.mid"), {}, { { 60, 0.0, 1.0 } });
    writeMidiFile (folder.getChildFile ("tempo-only.mid"), { { 0.0, 90.0 } }, {});
    // A .mid name with text inside, so only reading the content can reject it.
    folder.getChildFile ("text.mid").replaceWithText ("MThd? no, just text");
    // Valid JSON, but not a preset.
    folder.getChildFile ("junk.halvo").replaceWithText ("{ \"format\": \"something else\" }");
    // The explicit length of 24 keeps the embedded zero bytes, which a constructor taking a plain
    // C string would stop at.
    const std::string junkState ("VC2!\x10\x00\x00\x00not xml at all..", 24);
    folder.getChildFile ("junk.state").replaceWithData (junkState.data(), junkState.size());
    folder.getChildFile ("notes.txt").replaceWithText ("not audio");
    // Starts like a WAV but cannot be decoded, giving "Could not read" rather than "not an audio
    // file".
    folder.getChildFile ("broken.wav").replaceWithText ("RIFF but nothing else a reader could use");
    // An existing directory to name as the output.
    folder.getChildFile ("taken").createDirectory();
    // Taken after every fixture exists, so any file the tool leaves behind shows up as a
    // difference.
    const auto before = fileNamesIn (folder);

    juce::StringArray args;
    for (const auto* arg : param.args)
        args.add (arg);
    const auto result = run (args, folder);

    EXPECT_EQ (result.code, param.expectedCode);
    EXPECT_NE (result.err.find (param.expectedMessage), std::string::npos) << result.err;
    // rfind from position 0 finds the prefix only at the very start, so this checks that the error
    // text begins with the tool's name.
    EXPECT_EQ (result.err.rfind ("halvo-render: ", 0), 0u) << "errors name the tool";
    EXPECT_TRUE (result.out.empty()) << result.out;
    EXPECT_EQ (fileNamesIn (folder), before) << "no output and no temporary file";
}

// The cases are grouped by exit status: usage errors, MIDI file, program, sound file, capture file
// and output. RateTooHigh uses the "--rate=value" form, and the expected message shows that this
// form reaches the value check.
INSTANTIATE_TEST_SUITE_P (
    Cases, HalvoRenderErrors,
    ::testing::Values (
        ErrorCase { "NoArguments", {}, renderexit::usage, "no MIDI file given" },
        ErrorCase { "NoOutput", { "song.mid" }, renderexit::usage, "no output file" },
        ErrorCase { "UnknownOption", { "song.mid", "-o", "o.wav", "--loud" }, renderexit::usage, "unknown option --loud" },
        ErrorCase { "OptionWithoutValue", { "song.mid", "-o", "o.wav", "--rate" }, renderexit::usage, "--rate needs a value" },
        ErrorCase { "RateNotANumber", { "song.mid", "-o", "o.wav", "--rate", "fast" }, renderexit::usage, "--rate must be" },
        ErrorCase { "RateTooHigh", { "song.mid", "-o", "o.wav", "--rate=1000000" }, renderexit::usage, "--rate must be" },
        ErrorCase { "BlockZero", { "song.mid", "-o", "o.wav", "--block", "0" }, renderexit::usage, "--block must be" },
        ErrorCase { "NegativeTail", { "song.mid", "-o", "o.wav", "--tail", "-1" }, renderexit::usage, "--tail must be" },
        ErrorCase { "ThreeChannels", { "song.mid", "-o", "o.wav", "--channels", "3" }, renderexit::usage, "--channels must be 1 or 2" },
        ErrorCase { "UnknownFormat", { "song.mid", "-o", "o.wav", "--format", "mp3" }, renderexit::usage, "--format must be wav or flac" },
        ErrorCase { "TwoSounds", { "song.mid", "-o", "o.wav", "--program", "1", "--preset", "junk.halvo" }, renderexit::usage, "one of --program" },
        ErrorCase { "TwoMidiFiles", { "song.mid", "song.mid", "-o", "o.wav" }, renderexit::usage, "one MIDI file" },
        ErrorCase { "InfoWithoutCapture", { "--capture-info" }, renderexit::usage, "--capture-info needs" },
        ErrorCase { "MissingMidi", { "gone.mid", "-o", "o.wav" }, renderexit::midiFile, "gone.mid: no such file" },
        ErrorCase { "CorruptMidi", { "text.mid", "-o", "o.wav" }, renderexit::midiFile, "not a standard MIDI file" },
        ErrorCase { "MidiWithoutNotes", { "tempo-only.mid", "-o", "o.wav" }, renderexit::midiFile, "no notes" },
        ErrorCase { "UnknownProgramName", { "song.mid", "-o", "o.wav", "--program", "Kazoo" }, renderexit::program, "unknown program \"Kazoo\"" },
        ErrorCase { "ProgramIndexPastTheEnd", { "song.mid", "-o", "o.wav", "--program", "12" }, renderexit::program, "unknown program \"12\"" },
        ErrorCase { "MissingPreset", { "song.mid", "-o", "o.wav", "--preset", "gone.halvo" }, renderexit::soundFile, "no such file" },
        ErrorCase { "JunkPreset", { "song.mid", "-o", "o.wav", "--preset", "junk.halvo" }, renderexit::soundFile, "not a HALVO SYNTHESIZER preset" },
        ErrorCase { "MissingState", { "song.mid", "-o", "o.wav", "--state", "gone.state" }, renderexit::soundFile, "no such file" },
        ErrorCase { "JunkState", { "song.mid", "-o", "o.wav", "--state", "junk.state" }, renderexit::soundFile, "not a saved HALVO" },
        ErrorCase { "StateIsAMidiFile", { "song.mid", "-o", "o.wav", "--state", "song.mid" }, renderexit::soundFile, "not a saved HALVO" },
        ErrorCase { "MissingCapture", { "song.mid", "-o", "o.wav", "--capture", "gone.wav" }, renderexit::captureFile, "no such file" },
        ErrorCase { "CaptureNotAudio", { "song.mid", "-o", "o.wav", "--capture", "notes.txt" }, renderexit::captureFile, "not an audio file" },
        ErrorCase { "CaptureDamaged", { "song.mid", "-o", "o.wav", "--capture", "broken.wav" }, renderexit::captureFile, "Could not read" },
        ErrorCase { "CaptureInfoDamaged", { "--capture", "broken.wav", "--capture-info" }, renderexit::captureFile, "Could not read" },
        ErrorCase { "OutputFolderMissing", { "song.mid", "-o", "nowhere/o.wav" }, renderexit::output, "does not exist" },
        ErrorCase { "OutputIsAFolder", { "song.mid", "-o", "taken" }, renderexit::output, "is a folder" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (HalvoRender, HelpListsTheExitStatuses)
{
    // Help reads no files, so any working directory will do.
    const auto result = run ({ "--help" }, juce::File::getCurrentWorkingDirectory());
    EXPECT_EQ (result.code, renderexit::ok);
    // Each status must appear at the start of an indented line, as "\n  <code> ", so a number
    // inside other text does not count.
    for (const int code : { renderexit::usage, renderexit::midiFile, renderexit::program, renderexit::soundFile,
                            renderexit::captureFile, renderexit::output, renderexit::interrupted })
        EXPECT_NE (result.out.find ("\n  " + std::to_string (code) + " "), std::string::npos) << code;
}

//==============================================================================
TEST (HalvoRender, MidiTracksMergeOntoOneTimelineThroughTheTempoMap)
{
    // Reads a type-1 file through MidiFileSong and checks every event's time in seconds and their
    // order after the merge, including the releases the loader adds at the end.
    const test::ScopedTemporaryFolder temp ("halvo-render");

    // 120 bpm for two beats (1 s), then 60 bpm. The note from beat 1 to beat 3 spans the change;
    // the note starting at beat 3 on another track is struck again at the moment the first
    // one ends, and the last note is never released by the file.
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    juce::MidiMessageSequence conductor, first, second;
    // 500000 µs per quarter is 120 bpm, and 1000000 from beat 2 is 60 bpm.
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (500000).withTimeStamp (0));
    conductor.addEvent (juce::MidiMessage::tempoMetaEvent (1000000).withTimeStamp (2 * ticksPerQuarter));
    first.addEvent (juce::MidiMessage::noteOn (1, 64, 0.5f).withTimeStamp (1 * ticksPerQuarter));
    first.addEvent (juce::MidiMessage::noteOff (1, 64).withTimeStamp (3 * ticksPerQuarter));
    second.addEvent (juce::MidiMessage::noteOn (1, 64, 0.5f).withTimeStamp (3 * ticksPerQuarter));
    // Controller 64 at 127 is the sustain pedal pressed, on the same tick as the repeated note.
    second.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127).withTimeStamp (3 * ticksPerQuarter));
    // Channel 2, beat 4: never released by the file, and the song's last event.
    second.addEvent (juce::MidiMessage::noteOn (2, 70, 0.5f).withTimeStamp (4 * ticksPerQuarter));
    // The later notes' track comes first, so only the merge can put the release before the
    // repeated note.
    midi.addTrack (conductor);
    midi.addTrack (second);
    midi.addTrack (first);

    const auto file = temp.folder.getChildFile ("merge.mid");
    {
        // The block closes the stream, so the file is fully on disk before load() opens it.
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (midi.writeTo (stream, 1));
    }

    juce::String error;
    const auto song = MidiFileSong::load (file, error);
    ASSERT_TRUE (song.has_value()) << error;

    std::vector<std::tuple<double, juce::String>> events;
    for (const auto& event : song->getEvents())
        events.emplace_back (std::round (event.seconds * 1.0e6) / 1.0e6, event.message.getDescription());

    // Beat 1 at 0.5 s; beat 3 at 1 s + 1 s; beat 4 one second later.
    const std::vector<std::tuple<double, juce::String>> expected {
        { 0.5, juce::MidiMessage::noteOn (1, 64, 0.5f).getDescription() },
        { 2.0, juce::MidiMessage::noteOff (1, 64).getDescription() },
        { 2.0, juce::MidiMessage::noteOn (1, 64, 0.5f).getDescription() },
        { 2.0, juce::MidiMessage::controllerEvent (1, 64, 127).getDescription() },
        { 3.0, juce::MidiMessage::noteOn (2, 70, 0.5f).getDescription() },
        { 3.0, juce::MidiMessage::controllerEvent (1, 64, 0).getDescription() },
        { 3.0, juce::MidiMessage::noteOff (1, 64).getDescription() },
        { 3.0, juce::MidiMessage::noteOff (2, 70).getDescription() },
    };
    EXPECT_EQ (events, expected);
    // The length is the time of the last event, including the releases added at the end.
    EXPECT_DOUBLE_EQ (song->getLengthSeconds(), 3.0);
}

TEST (HalvoRender, SmpteTimedFilesCountSecondsAndStillTrackQuarterNotes)
{
    // 25 frames of 40 ticks: a thousand ticks a second, whatever the tempo events say.
    juce::MidiFile midi;
    // With SMPTE timing a tick is a fixed time: 25 frames × 40 ticks = 1000 ticks per second, so
    // tick 1500 is 1.5 s at any tempo.
    midi.setSmpteTimeFormat (25, 40);
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (1000000).withTimeStamp (0));        // 60 bpm
    track.addEvent (juce::MidiMessage::tempoMetaEvent (250000).withTimeStamp (2000));      // 240 bpm from 2 s
    track.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f).withTimeStamp (1500));
    track.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (2500));
    midi.addTrack (track);

    const auto song = MidiFileSong::fromMidiFile (midi);
    // The tempo events are not among the song's events: only the note-on and note-off remain.
    ASSERT_EQ (song.getEvents().size(), 2u);
    EXPECT_DOUBLE_EQ (song.getEvents()[0].seconds, 1.5);
    EXPECT_DOUBLE_EQ (song.getEvents()[1].seconds, 2.5);

    // Quarter notes still follow the tempo: 2 s at 60 bpm is 2 quarters, then 0.5 s at 240 bpm is
    // 2 more, giving 4.
    const auto position = song.getTempoMap().positionAt (2.5);
    EXPECT_DOUBLE_EQ (position.bpm, 240.0);
    EXPECT_DOUBLE_EQ (position.ppq, 2.0 + 0.5 * 4.0);
}

//==============================================================================
TEST (HalvoRender, TheTempoMapReachesTheProcessorThroughThePlayHead)
{
    // Renders through OfflineRenderer directly, checking inside the progress callback after each
    // block what the processor's play-head reports.
    const test::ScopedTemporaryFolder temp ("halvo-render");

    // 3/4 at 120 bpm for four beats (2 s), then 60 bpm; a note runs across the change to 4 s.
    const auto file = writeMidiFile (temp.folder.getChildFile ("tempo.mid"), { { 0.0, 120.0 }, { 4.0, 60.0 } },
                                     { { 60, 0.0, 6.0 } }, std::pair { 3, 4 });
    juce::String error;
    const auto song = MidiFileSong::load (file, error);
    ASSERT_TRUE (song.has_value()) << error;

    HalvoSynthAudioProcessor processor;
    RenderSettings settings;
    settings.sampleRate = 48000.0;
    // 480 samples at 48000 Hz is 10 ms per block, so the 2 s before the change are exactly 200
    // blocks.
    settings.blockSize = 480;
    settings.tailSeconds = 0.1;
    OfflineRenderer renderer (processor, settings);

    int before = 0, after = 0;
    juce::int64 expectedStart = 0;
    const auto result = renderer.renderToFile (*song, temp.folder.getChildFile ("out.wav"), [&] (juce::int64 done, juce::int64)
    {
        auto* playHead = processor.getPlayHead();
        if (playHead == nullptr)
        {
            ADD_FAILURE() << "no play-head while rendering";
            // Returning false stops the render, as the cancel test further down shows.
            return false;
        }
        const auto position = playHead->getPosition();
        EXPECT_TRUE (position.hasValue());
        const auto start = position->getTimeInSamples().orFallback (-1);
        EXPECT_EQ (start, expectedStart) << "the play-head sits at the start of the block just rendered";
        // done counts the samples rendered so far, so it is where the next block starts.
        expectedStart = done;

        const double seconds = (double) start / settings.sampleRate;
        const bool changed = seconds >= 2.0;
        (changed ? after : before)++;

        const double bpm = changed ? 60.0 : 120.0;
        // Before the change, 2 quarters per second. After it, 4 quarters at 2 s plus 1 per second:
        // 2.5 s gives ppq 4.5.
        const double ppq = changed ? 4.0 + (seconds - 2.0) : 2.0 * seconds;
        EXPECT_EQ (position->getBpm().orFallback (0.0), bpm) << seconds;
        EXPECT_EQ (processor.getModulationSettings().tempoBpm, bpm) << "the processor took the tempo at " << seconds;
        EXPECT_NEAR (position->getPpqPosition().orFallback (-1.0), ppq, 1.0e-9) << seconds;
        EXPECT_NEAR (position->getTimeInSeconds().orFallback (-1.0), seconds, 1.0e-12);
        // Bars of three quarters. The small epsilon keeps a ppq that lands on a bar line, such as
        // 3.0 computed as 2.9999999, in the bar it starts. For ppq 4.5 the bar count is 1 and that
        // bar starts at 3.0.
        EXPECT_NEAR (position->getPpqPositionOfLastBarStart().orFallback (-1.0), 3.0 * std::floor (ppq / 3.0 + 1.0e-9), 1.0e-9);
        EXPECT_EQ (position->getBarCount().orFallback (-1), (juce::int64) std::floor (ppq / 3.0 + 1.0e-9));
        const auto meter = position->getTimeSignature().orFallback (juce::AudioPlayHead::TimeSignature { 0, 0 });
        EXPECT_EQ (meter.numerator, 3);
        EXPECT_EQ (meter.denominator, 4);
        EXPECT_TRUE (position->getIsPlaying());
        return true;
    });

    ASSERT_TRUE (result.ok()) << result.error;
    // 4.1 s × 48000 = 196800 samples.
    EXPECT_EQ (result.numSamples, (juce::int64) std::lround (4.1 * settings.sampleRate));
    // Exactly the 200 ten-millisecond blocks before 2 s. From 2 s to 4.1 s there are 210 more.
    EXPECT_EQ (before, 200);
    EXPECT_GT (after, 200);
    // Once renderToFile returns, the processor holds no play-head.
    EXPECT_EQ (processor.getPlayHead(), nullptr) << "the play-head dies with the render";
}

//==============================================================================
TEST (HalvoRender, TheOutputAppearsOnlyWhenComplete)
{
    const test::ScopedTemporaryFolder temp ("halvo-render");
    const auto songFile = writeMidiFile (temp.folder.getChildFile ("song.mid"), {}, { { 60, 0.0, 2.0 } });
    juce::String error;
    const auto song = MidiFileSong::load (songFile, error);
    ASSERT_TRUE (song.has_value()) << error;

    const auto output = temp.folder.getChildFile ("out.wav");
    HalvoSynthAudioProcessor processor;
    RenderSettings settings;
    // Two beats at the default tempo (1 s) plus the tail.
    settings.tailSeconds = 0.5;

    // While rendering, only a hidden file beside the output is being written.
    {
        OfflineRenderer renderer (processor, settings);
        bool looked = false;
        const auto result = renderer.renderToFile (*song, output, [&] (juce::int64 done, juce::int64 total)
        {
            // Checked once, at the first callback past half of the total, while the render is
            // still writing.
            if (! looked && done * 2 >= total)
            {
                looked = true;
                EXPECT_FALSE (output.exists());
                const auto names = fileNamesIn (temp.folder);
                EXPECT_EQ (names.size(), 2) << names.joinIntoString (" ");
                for (const auto& name : names)
                    EXPECT_TRUE (name == "song.mid" || (name.startsWith (".out_temp") && name.endsWith (".wav"))) << name;
            }
            return true;
        });
        ASSERT_TRUE (result.ok()) << result.error;
        EXPECT_TRUE (looked);
        // After success the temporary file has been replaced by the real output.
        EXPECT_EQ (fileNamesIn (temp.folder), (juce::StringArray { "out.wav", "song.mid" }));
    }

    // Stopped halfway: the finished file of the last render is untouched and nothing else is left.
    const auto complete = output.getSize();
    // The size and modification time of the finished file, kept to show the cancelled render does
    // not touch it.
    const auto modified = output.getLastModificationTime();
    {
        OfflineRenderer renderer (processor, settings);
        const auto result = renderer.renderToFile (*song, output, [] (juce::int64 done, juce::int64 total)
                                                   { return done * 2 < total; });
        EXPECT_EQ (result.status, RenderResult::Status::cancelled);
        EXPECT_EQ (output.getSize(), complete);
        EXPECT_EQ (output.getLastModificationTime(), modified);
        EXPECT_EQ (fileNamesIn (temp.folder), (juce::StringArray { "out.wav", "song.mid" }));
    }

    // The command stops on a signal the same way, with its own status.
    const std::atomic<bool> stop { true };
    const auto result = run ({ "song.mid", "-o", "other.wav" }, temp.folder, &stop);
    EXPECT_EQ (result.code, renderexit::interrupted);
    EXPECT_NE (result.err.find ("interrupted"), std::string::npos) << result.err;
    EXPECT_EQ (fileNamesIn (temp.folder), (juce::StringArray { "out.wav", "song.mid" }));
}

} // namespace halvo
