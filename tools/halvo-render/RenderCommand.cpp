/*
 * Carries out the halvo-render command line and returns a renderexit code. It parses the options,
 * then prints help or a capture analysis if asked. Otherwise it loads the MIDI file, picks the
 * sound, applies any captured audio, renders with progress and prints a summary. Every input is
 * checked, with its own error text, before the processor sees it, because the processor takes a
 * bad state block without a word. Each failure goes to the error stream as one line prefixed with
 * the tool name, and a finished render's summary goes to the output stream as key: value lines.
 */
#include "RenderCommand.h"

#include "MidiFileSong.h"
#include "OfflineRenderer.h"
#include "RenderOptions.h"

#include "capture/AudioFileImport.h"
#include "capture/CaptureReadout.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/SavedStateFormat.h"
#include "presets/PresetFile.h"
#include "presets/PresetManager.h"

#include <cmath>
#include <optional>
#include <ostream>

namespace halvo
{

namespace
{
    constexpr const char* toolName = "halvo-render";

    // A saved state is a few tens of kilobytes; this is far beyond any real one and keeps a
    // device or a wrong file from being read without end.
    constexpr juce::int64 maxStateBytes = 16 * 1024 * 1024;

    // Returns the status it was given, so a caller can report and exit in one statement.
    int report (std::ostream& err, int status, const juce::String& message)
    {
        err << toolName << ": " << message << "\n";
        return status;
    }

    //==============================================================================
    /** A state block the processor will take: the magic, the length, and an XML document
        whose root is the synthesizer's state. setStateInformation ignores anything else
        without a word, so the check comes first. */
    bool isValidState (const juce::MemoryBlock& block)
    {
        // Empty and oversized blocks are turned away before unwrapping; the size cap also keeps
        // the int cast below in range.
        if (block.getSize() == 0 || block.getSize() > (size_t) maxStateBytes)
            return false;

        const auto xml = SavedStateFormat::unwrap (block.getData(), (int) block.getSize());
        // The root tag must match the synthesizer's state type, in any letter case.
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (SavedStateFormat::rootType.toString()))
            return false;

        // A root of the right name that still yields no valid ValueTree is turned away too.
        return juce::ValueTree::fromXml (*xml).isValid();
    }

    /** Reads a whole state file; an empty text when it worked, else why not. */
    juce::String readStateFile (const juce::File& file, juce::MemoryBlock& block)
    {
        if (! file.existsAsFile())
            return file.isDirectory() ? "it is a folder" : "no such file";

        juce::FileInputStream stream (file);
        if (! stream.openedOk())
            return "it cannot be opened (" + stream.getStatus().getErrorMessage() + ")";

        // Reads one byte more than the cap, so a file over 16 MiB shows up as too large without
        // being read to its end.
        stream.readIntoMemoryBlock (block, maxStateBytes + 1);
        if ((juce::int64) block.getSize() > maxStateBytes)
            return "it is too large to be a saved state";
        if (! isValidState (block))
            return "it is not a saved HALVO SYNTHESIZER state (it must start with \"VC2!\" and hold the state document)";
        return {};
    }

    juce::String checkPresetFile (const juce::File& file)
    {
        if (! file.existsAsFile())
            return file.isDirectory() ? "it is a folder" : "no such file";

        // Each layer is checked in turn (the preset file, the state encoded in it, then that state
        // block), so the message names the layer that failed.
        const auto contents = PresetManager::readFile (file);
        if (! contents.ok)
            return "it is not a HALVO SYNTHESIZER preset, or it is damaged";

        juce::MemoryBlock state;
        if (! decodePresetState (contents.state, state) || ! isValidState (state))
            return "the sound stored in the preset is damaged";
        return {};
    }

    //==============================================================================
    /** The program an index or a name (any letter case) stands for. */
    std::optional<int> findProgram (juce::AudioProcessor& processor, const juce::String& text)
    {
        // Digits only means an index, and more than six digits is turned away before the range
        // check; text such as "-1" or "2a" is looked up as a name.
        if (text.containsOnly ("0123456789"))
        {
            const auto index = text.getLargeIntValue();
            if (text.length() <= 6 && index >= 0 && index < processor.getNumPrograms())
                return (int) index;
            return {};
        }

        // The first program whose name matches wins.
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            if (processor.getProgramName (i).equalsIgnoreCase (text))
                return i;
        return {};
    }

    juce::String programList (juce::AudioProcessor& processor)
    {
        juce::StringArray names;
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            names.add (juce::String (i) + " \"" + processor.getProgramName (i) + "\"");
        return names.joinIntoString (", ");
    }

    //==============================================================================
    /** Reads the capture file as a drop on the editor would; returns why it could not. */
    juce::String readCaptureFile (const juce::File& file, AudioFileImport::Result& sound)
    {
        // A missing file is reported here, before the reader is asked.
        if (! file.existsAsFile())
            return "no such file";

        sound = AudioFileImport::readDroppedAudio (juce::StringArray (file.getFullPathName()));
        // An empty error message counts as success for every caller of this function.
        return sound.errorMessage();
    }

    int reportUnreadableCapture (std::ostream& err, const juce::File& file, const juce::String& why)
    {
        return report (err, renderexit::captureFile, "cannot read capture file " + file.getFullPathName() + ": " + why);
    }

    // Analyses the capture file on a fresh engine and prints its length in seconds to three
    // decimals, followed by the engine's report; no MIDI file or processor is involved.
    int printCaptureInfo (const RenderOptions& options, std::ostream& out, std::ostream& err)
    {
        const auto path = options.captureFile.getFullPathName();
        AudioFileImport::Result sound;
        if (const auto why = readCaptureFile (options.captureFile, sound); why.isNotEmpty())
            return reportUnreadableCapture (err, options.captureFile, why);

        CaptureEngine engine;
        engine.loadAudioBuffer (sound.mono, sound.sampleRate);
        out << "file: " << path << "\n"
            << "seconds: " << juce::String (sound.mono.getNumSamples() / sound.sampleRate, 3) << "\n"
            << CaptureReadout::report (engine);
        return renderexit::ok;
    }

    /** Draws the progress on the error stream: a bar redrawn in place on a terminal, a line at
        every quarter otherwise (logs and pipes should not fill with carriage returns). */
    class ProgressDisplay
    {
    public:
        ProgressDisplay (std::ostream& stream, bool asBar) : err (stream), bar (asBar) {}

        // Ends the bar's line, so later output starts on a fresh line.
        ~ProgressDisplay()
        {
            if (bar && drawn)
                err << "\n" << std::flush;
        }

        void show (juce::int64 done, juce::int64 total)
        {
            // Whole percent, rounded down: 288000 of 576000 samples is 50, and a total of 0 counts
            // as done.
            const int percent = total > 0 ? (int) (done * 100 / total) : 100;
            if (bar)
            {
                // The bar is redrawn only when the whole percent changes, so a long render draws
                // it at most 101 times.
                if (percent == lastPercent)
                    return;
                constexpr int width = 40;
                // At 50 percent, 20 of the 40 cells are filled.
                const int filled = percent * width / 100;
                err << "\rrendering [" << std::string ((size_t) filled, '#') << std::string ((size_t) (width - filled), '.')
                    << "] " << juce::String (percent).paddedLeft (' ', 3) << "%" << std::flush;
                drawn = true;
            }
            else
            {
                // Prints every quarter passed since the last call: going from 20 to 60 percent
                // prints the 25 and 50 lines.
                for (; nextLine <= percent; nextLine += 25)
                    err << "rendering " << nextLine << "%\n" << std::flush;
            }
            lastPercent = percent;
        }

    private:
        std::ostream& err;
        bool bar;
        bool drawn = false;
        int lastPercent = -1;
        int nextLine = 25;
    };

    juce::String decibelsText (float peak)
    {
        if (peak <= 0.0f)
            return "-inf";
        // Peak in dBFS with two decimals: a peak of 0.5 gives -6.02.
        return juce::String (20.0 * std::log10 ((double) peak), 2);
    }
} // namespace

//==============================================================================
juce::String renderUsageText()
{
    return R"(halvo-render: plays a MIDI file through HALVO SYNTHESIZER and writes the sound to a file.

usage: halvo-render song.mid -o out.wav [options]
       halvo-render --capture sound.wav --capture-info

  -o, --output FILE      the sound file to write; it appears only once complete
  --program N|NAME       a factory program, by index (0..11) or name (any letter case)
  --preset FILE          a .halvo preset file
  --state FILE           a saved state block, as a host stores it
  --rate HZ              sample rate, 8000..384000 (default 48000)
  --block N              samples per processing block (default 512)
  --tail SECONDS         rendered after the last MIDI event, for the release (default 2)
  --channels 1|2         mono or stereo (default 2)
  --format wav|flac      24-bit WAV or FLAC (default: FLAC for a .flac output, else WAV)
  --capture FILE         an audio file handed to the capture engine, as a drop on the editor
  --capture-info         print the analysis of the --capture file, one "key: value" per line,
                         and render nothing (the MIDI file and -o are then optional)
  -h, --help             this text

Without --program, --preset or --state the synthesizer plays the sound it starts with; only
one of the three may be given. All tracks of the MIDI file play, on one timeline that follows
its tempo changes. Progress goes to stderr, as a bar on a terminal; the summary (length, peak,
real-time factor) goes to stdout.

exit status:
  0    done
  1    unexpected failure
  2    usage error
  3    MIDI file missing, unreadable, damaged or with nothing to play
  4    unknown program name or index
  5    preset or state file unreadable or not valid
  6    capture file missing or not a readable audio file
  7    output cannot be written
  130  interrupted; nothing was written
)";
}

int runHalvoRender (const juce::StringArray& args, std::ostream& out, std::ostream& err)
{
    return runHalvoRender (args, out, err, RenderEnvironment {});
}

int runHalvoRender (const juce::StringArray& args, std::ostream& out, std::ostream& err, const RenderEnvironment& environment)
{
    const auto parsed = parseRenderOptions (args, environment.workingDirectory);
    if (! parsed.ok())
    {
        err << toolName << ": " << parsed.error << "\n"
            << "usage: halvo-render song.mid -o out.wav [options]   (halvo-render --help for all of them)\n";
        // A usage error prints a short hint rather than the whole help text.
        return renderexit::usage;
    }

    const auto& options = parsed.options;
    if (options.showHelp)
    {
        out << renderUsageText();
        return renderexit::ok;
    }

    // The capture analysis returns before the MIDI file is looked at, which is why it needs no
    // song and no output.
    if (options.captureInfo)
        return printCaptureInfo (options, out, err);

    // Every input is checked before the render starts, so a mistake costs no rendering time.
    juce::String midiError;
    const auto song = MidiFileSong::load (options.midiFile, midiError);
    if (! song.has_value())
        return report (err, renderexit::midiFile, "cannot read MIDI file " + options.midiFile.getFullPathName() + ": " + midiError);

    HalvoSynthAudioProcessor processor;
    juce::String sound = "start-up sound";

    // The chain tries the program first, then the preset, then the state, so at most one of them
    // is ever applied.
    if (options.program.isNotEmpty())
    {
        const auto program = findProgram (processor, options.program);
        if (! program.has_value())
            return report (err, renderexit::program,
                           "unknown program \"" + options.program + "\"; the programs are " + programList (processor));
        processor.setCurrentProgram (*program);
        sound = "program " + juce::String (*program) + " \"" + processor.getProgramName (*program) + "\"";
    }
    else if (options.presetFile != juce::File())
    {
        const auto why = checkPresetFile (options.presetFile);
        // Short-circuiting means the preset is loaded only after checkPresetFile has passed; a
        // load that still fails is reported as refused.
        PresetManager presets (processor, juce::File {}, juce::File {});
        if (why.isNotEmpty() || ! presets.load (options.presetFile))
            return report (err, renderexit::soundFile,
                           "cannot load preset " + options.presetFile.getFullPathName() + ": "
                               + (why.isNotEmpty() ? why : juce::String ("it was refused")));
        sound = "preset " + options.presetFile.getFullPathName();
    }
    else if (options.stateFile != juce::File())
    {
        juce::MemoryBlock state;
        const auto why = readStateFile (options.stateFile, state);
        if (why.isNotEmpty())
            return report (err, renderexit::soundFile, "cannot load state " + options.stateFile.getFullPathName() + ": " + why);
        // Handed over only after readStateFile has checked it, since the processor gives no sign
        // when it ignores a block.
        processor.setStateInformation (state.getData(), (int) state.getSize());
        sound = "state " + options.stateFile.getFullPathName();
    }

    if (options.hasCapture())
    {
        // What the editor does with a dropped file, step for step.
        const auto path = options.captureFile.getFullPathName();
        AudioFileImport::Result dropped;
        if (const auto why = readCaptureFile (options.captureFile, dropped); why.isNotEmpty())
            return reportUnreadableCapture (err, options.captureFile, why);

        // Applied after the sound is chosen, so the capture lands on top of the program, preset or
        // state.
        processor.loadCapturedSound (dropped.mono, dropped.sampleRate);

        // A file that reads but yields no pitch only brings a warning; the render goes on with the
        // sound as chosen.
        if (processor.getCaptureEngine().hasData())
            sound << ", captured " << path << " (root "
                  << juce::String (processor.getCaptureEngine().getRootFrequency(), 2) << " Hz)";
        else
            err << toolName << ": warning: no pitch found in " << path << "; the captured source stays as it was\n";
    }

    OfflineRenderer renderer (processor, options.settings);
    RenderResult result;
    {
        // Scoped so that its destructor ends the progress bar's line before any message or summary
        // is written.
        ProgressDisplay progress (err, environment.progressBar);
        result = renderer.renderToFile (*song, options.outputFile, [&] (juce::int64 done, juce::int64 total)
        {
            // The stop flag is polled once per block; returning false ends the render as
            // cancelled, with nothing written.
            if (environment.stopRequested != nullptr && environment.stopRequested->load())
                return false;
            progress.show (done, total);
            return true;
        });
    }

    const auto outputPath = options.outputFile.getFullPathName();
    switch (result.status)
    {
        case RenderResult::Status::done:
            break;
        case RenderResult::Status::unwritable:
            return report (err, renderexit::output, "cannot write " + outputPath + ": " + result.error);
        case RenderResult::Status::cancelled:
            return report (err, renderexit::interrupted, "interrupted; " + outputPath + " was not written");
        case RenderResult::Status::refused:
            // A channel layout the processor turns down has no exit code of its own and counts as
            // an unexpected failure.
            return report (err, renderexit::failed, result.error);
    }

    const auto& settings = options.settings;
    // The real-time factor is audio seconds over wall seconds: 12 s of audio rendered in 0.5 s
    // prints 24.0.
    out << "output: " << outputPath << "\n"
        << "format: " << (settings.format == AudioFileFormat::flac ? "flac" : "wav") << ", 24-bit, "
        << juce::String (settings.sampleRate, 0) << " Hz, " << settings.numChannels << " channel(s)\n"
        << "sound: " << sound << "\n"
        << "length_seconds: " << juce::String (result.audioSeconds(), 3) << "\n"
        << "peak_dbfs: " << decibelsText (result.peak) << "\n"
        << "peak_linear: " << juce::String (result.peak, 6) << "\n"
        << "realtime_factor: "
        << (result.wallSeconds > 0.0 ? juce::String (result.audioSeconds() / result.wallSeconds, 1) : juce::String ("inf"))
        << "\n";
    return renderexit::ok;
}

} // namespace halvo
