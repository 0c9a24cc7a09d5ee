/*
 * Turns halvo-render's argument list into a RenderOptions, or into the first error found.
 * parseRenderOptions walks the arguments once. Bare words, "-" and everything after "--" are
 * collected as positionals, and flags take effect at once. Options with values are checked against
 * the renderlimits ranges as they are read. After the loop it checks what spans several arguments:
 * one MIDI file, at most one sound choice, and either --capture-info with a capture or a MIDI file
 * plus an output.
 */
#include "RenderOptions.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <set>

namespace halvo
{

namespace
{
    // Accepts only a whole decimal integer that fills the trimmed text. "44100" gives 44100, while
    // "44100Hz", "4.4e4" and "" give nothing, as does a value beyond long long, for which
    // from_chars reports an error.
    std::optional<long long> parseInteger (const juce::String& text)
    {
        const auto s = text.trim().toStdString();
        long long value = 0;
        const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
        if (s.empty() || error != std::errc() || end != s.data() + s.size())
            return {};
        return value;
    }

    // Like parseInteger but for decimal numbers such as "1.5" or "2e1"; from_chars reads "inf" and
    // "nan", and isfinite then turns them away.
    std::optional<double> parseNumber (const juce::String& text)
    {
        const auto s = text.trim().toStdString();
        double value = 0.0;
        const auto [end, error] = std::from_chars (s.data(), s.data() + s.size(), value);
        if (s.empty() || error != std::errc() || end != s.data() + s.size() || ! std::isfinite (value))
            return {};
        return value;
    }

    // Only long options are split at '=', so "-o=x.wav" is looked up whole and fails as an unknown
    // option.
    const std::set<juce::String> optionsWithValue { "-o", "--output", "--program", "--preset", "--state", "--rate",
                                                    "--block", "--tail", "--channels", "--format", "--capture" };
    // Help ends parsing as soon as it is seen, so later arguments, even bad ones, are never
    // checked; an error before it still wins.
    const std::set<juce::String> flagOptions { "-h", "--help", "--capture-info" };
} // namespace

ParsedRenderOptions parseRenderOptions (const juce::StringArray& args, const juce::File& workingDirectory)
{
    ParsedRenderOptions parsed;
    auto& options = parsed.options;
    // Records the message and returns a copy of parsed with whatever was set so far, so every
    // error path stops at once; callers must check ok() before using the options.
    const auto fail = [&parsed] (const juce::String& why)
    {
        parsed.error = why;
        return parsed;
    };
    const auto fileFor = [&workingDirectory] (const juce::String& path) { return workingDirectory.getChildFile (path); };

    juce::StringArray positional;
    std::set<juce::String> seen;
    std::optional<AudioFileFormat> format;
    bool optionsEnded = false;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        if (optionsEnded || ! arg.startsWith ("-") || arg == "-")
        {
            positional.add (arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }

        auto name = arg;
        std::optional<juce::String> value;
        // The split is at the first '=', so "--output=a=b.wav" gives the value "a=b.wav".
        if (arg.startsWith ("--") && arg.containsChar ('='))
        {
            name = arg.upToFirstOccurrenceOf ("=", false, false);
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        }

        if (flagOptions.count (name) > 0)
        {
            if (value.has_value())
                return fail (name + " takes no value");
            if (name == "-h" || name == "--help")
            {
                options.showHelp = true;
                return parsed;
            }
            options.captureInfo = true;
            continue;
        }

        if (optionsWithValue.count (name) == 0)
            return fail ("unknown option " + name);

        if (! value.has_value())
        {
            // The next argument is taken whatever it looks like: "-o --rate" names the output
            // "--rate", and "--tail -1" reads -1 and then fails the range check.
            if (i + 1 >= args.size())
                return fail (name + " needs a value");
            value = args[++i];
        }

        // -o and --output count as one option, so "-o a.wav --output b.wav" fails as given twice;
        // this check comes before the value is looked at.
        const auto canonical = name == "-o" ? juce::String ("--output") : name;
        if (! seen.insert (canonical).second)
            return fail (canonical + " is given twice");

        const auto& text = *value;
        // Catches "--rate=" and whitespace-only values alike. Because of this check, program is
        // never empty when given, which the sound-choice count below relies on.
        if (text.trim().isEmpty())
            return fail (name + " needs a value");

        if (canonical == "--output")
            options.outputFile = fileFor (text);
        else if (canonical == "--program")
            options.program = text.trim();
        else if (canonical == "--preset")
            options.presetFile = fileFor (text);
        else if (canonical == "--state")
            options.stateFile = fileFor (text);
        else if (canonical == "--capture")
            options.captureFile = fileFor (text);
        else if (canonical == "--rate")
        {
            const auto rate = parseInteger (text);
            if (! rate || *rate < renderlimits::minSampleRate || *rate > renderlimits::maxSampleRate)
                return fail ("--rate must be a whole number of Hz from " + juce::String (renderlimits::minSampleRate)
                             + " to " + juce::String (renderlimits::maxSampleRate) + ", not " + text);
            options.settings.sampleRate = (double) *rate;
        }
        else if (canonical == "--block")
        {
            const auto block = parseInteger (text);
            if (! block || *block < renderlimits::minBlockSize || *block > renderlimits::maxBlockSize)
                return fail ("--block must be a whole number of samples from " + juce::String (renderlimits::minBlockSize)
                             + " to " + juce::String (renderlimits::maxBlockSize) + ", not " + text);
            options.settings.blockSize = (int) *block;
        }
        else if (canonical == "--tail")
        {
            const auto tail = parseNumber (text);
            if (! tail || *tail < 0.0 || *tail > renderlimits::maxTailSeconds)
                return fail ("--tail must be a number of seconds from 0 to "
                             + juce::String (renderlimits::maxTailSeconds) + ", not " + text);
            options.settings.tailSeconds = *tail;
        }
        else if (canonical == "--channels")
        {
            const auto channels = parseInteger (text);
            if (! channels || (*channels != 1 && *channels != 2))
                return fail ("--channels must be 1 or 2, not " + text);
            options.settings.numChannels = (int) *channels;
        }
        else if (canonical == "--format")
        {
            if (text.equalsIgnoreCase ("wav"))
                format = AudioFileFormat::wav;
            else if (text.equalsIgnoreCase ("flac"))
                format = AudioFileFormat::flac;
            else
                return fail ("--format must be wav or flac, not " + text);
        }
    }

    // Extra positionals are reported together, e.g. "one MIDI file at a time (got a.mid, b.mid)".
    if (positional.size() > 1)
        return fail ("one MIDI file at a time (got " + positional.joinIntoString (", ") + ")");
    if (positional.size() == 1)
        options.midiFile = fileFor (positional[0]);

    const int soundChoices = (options.program.isNotEmpty() ? 1 : 0) + (seen.count ("--preset") > 0 ? 1 : 0)
                             + (seen.count ("--state") > 0 ? 1 : 0);
    if (soundChoices > 1)
        return fail ("choose the sound with one of --program, --preset and --state");

    // Checked after the sound conflict, so "--capture-info --program 0 --preset p" still fails.
    // Neither the MIDI file nor the output is required here.
    if (options.captureInfo)
    {
        if (! options.hasCapture())
            return fail ("--capture-info needs a sound: --capture sound.wav");
        return parsed;
    }

    if (positional.isEmpty())
        return fail ("no MIDI file given");
    // A default juce::File means -o was never given.
    if (options.outputFile == juce::File())
        return fail ("no output file given (-o out.wav)");

    // An explicit --format wins over the extension: "-o out.flac" alone gives FLAC, but "--format
    // wav -o out.flac" gives WAV.
    options.settings.format = format.value_or (options.outputFile.hasFileExtension ("flac") ? AudioFileFormat::flac
                                                                                           : AudioFileFormat::wav);
    return parsed;
}

} // namespace halvo
