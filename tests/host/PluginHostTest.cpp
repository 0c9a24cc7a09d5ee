// The built plug-ins as a host meets them: JUCE's own hosting classes scan each bundle, make
// instances, play them, move their state from one instance to another and open their editors.
// Each test runs once per format (the table at the end).

#include "engine/FactoryPresets.h"
#include "parameters/ParameterIds.h"
#include "support/EditorTestSupport.h"
#include "support/ScopedHome.h"
#include "support/SignalAnalysis.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace halvo::test
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
const juce::String productName = "HALVO SYNTHESIZER";

//==============================================================================
/** One plug-in format as a host loads it: the bundle the build made and the name a scan gives
    the plug-in inside it (a VST3 is known by its bundle's path, an LV2 by its URI). */
struct PluginFormatCase
{
    const char* name;
    juce::File bundle;
    juce::String identifier;
    std::function<std::unique_ptr<juce::AudioPluginFormat>()> makeFormat;
    // A VST3 host numbers the programs as the plug-in does; an LV2 host finds them as presets,
    // a set with no order of its own (JUCE's host lists them in whatever order lilv keeps).
    bool programsInFactoryOrder;
    // The LV2 editor paints from the host's idle calls, which JUCE's LV2 host makes only now and
    // then, so here it may stay blank for seconds; its drawing is checked in jalv's window
    // instead (LV2.EditorShownByJalv).
    bool editorDrawnHere;
    // JUCE 7.0.5's VST3 wrapper holds back every value the plug-in sets while the host is
    // setting a parameter, and a program chosen in the host arrives as its program parameter:
    // the sound changes, the host's list keeps the values from before. Telling the host again
    // afterwards races with the host's own changes still on their way (it undid a knob turned
    // right after the program), so it is not done.
    bool hostToldOfProgramValues;
};

void PrintTo (const PluginFormatCase& format, std::ostream* out) { *out << format.name; }

//==============================================================================
/** A timed MIDI message of a performance, at a time in seconds from its start. */
struct TimedMessage
{
    double seconds;
    juce::MidiMessage message;
};

struct StereoRendering
{
    std::vector<float> left, right;

    double rmsBetween (double fromSeconds, double toSeconds) const
    {
        const auto [start, count] = span (fromSeconds, toSeconds);
        return rms (left.data() + start, count);
    }

    double pitchBetween (double fromSeconds, double toSeconds) const
    {
        const auto [start, count] = span (fromSeconds, toSeconds);
        return frequencyFromZeroCrossings (left.data() + start, count, sampleRate);
    }

    float peak() const
    {
        return std::max (halvo::test::peak (left.data(), (int) left.size()),
                         halvo::test::peak (right.data(), (int) right.size()));
    }

private:
    std::pair<size_t, int> span (double fromSeconds, double toSeconds) const
    {
        const auto start = std::min (left.size(), (size_t) (fromSeconds * sampleRate));
        const auto end = std::min (left.size(), (size_t) (toSeconds * sampleRate));
        return { start, (int) (end - start) };
    }
};

/** Plays a hosted instance for a while, in blocks of the size it was prepared for, with the
    messages given; what it puts on its first two output channels. */
StereoRendering render (juce::AudioPluginInstance& plugin, double seconds, const std::vector<TimedMessage>& messages = {})
{
    const int numChannels = std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (std::max (numChannels, 2), blockSize);
    juce::MidiBuffer midi;
    StereoRendering result;

    const auto totalSamples = (juce::int64) std::llround (seconds * sampleRate);
    for (juce::int64 blockStart = 0; blockStart < totalSamples; blockStart += blockSize)
    {
        buffer.clear();   // the capture input, if the host has it on, hears silence
        midi.clear();
        for (const auto& timed : messages)
        {
            const auto at = (juce::int64) std::llround (timed.seconds * sampleRate);
            if (at >= blockStart && at < blockStart + blockSize)
                midi.addEvent (timed.message, (int) (at - blockStart));
        }

        plugin.processBlock (buffer, midi);
        result.left.insert (result.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        result.right.insert (result.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
    }
    return result;
}

/** One note held for a while, then released and left to ring. */
std::vector<TimedMessage> noteHeld (int note, double heldSeconds)
{
    return { { 0.0, juce::MidiMessage::noteOn (1, note, (juce::uint8) 100) },
             { heldSeconds, juce::MidiMessage::noteOff (1, note) } };
}

double decibels (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-12)); }

/** Where a host lists a program, found by its name as a person finds it in a menu; -1 if absent. */
int programNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;
    return -1;
}

/** Whether two texts show a parameter's value alike: numbers within a part in a thousand
    (each format prints its own number of decimals), names of choices letter for letter. */
bool sameValueShown (const juce::String& a, const juce::String& b)
{
    const auto isNumber = [] (const juce::String& text)
    { return text.trim().containsOnly ("-+.0123456789eE") && text.trim().isNotEmpty(); };

    if (isNumber (a) && isNumber (b))
    {
        const double x = a.getDoubleValue(), y = b.getDoubleValue();
        return std::abs (x - y) <= 1.0e-3 * std::max ({ 1.0, std::abs (x), std::abs (y) });
    }
    return a == b;
}

//==============================================================================
/** The parameters a host sees, sorted by who put them there. Besides the synthesizer's own, a
    wrapper may add a bypass, a program selector (VST3's program-change parameter) and
    MIDI controllers emulated as parameters (VST3 has no other way to send them). */
struct ParameterCensus
{
    explicit ParameterCensus (juce::AudioPluginInstance& plugin)
    {
        for (auto* parameter : plugin.getParameters())
        {
            const auto name = parameter->getName (256);
            if (parameter == plugin.getBypassParameter())
                bypass = parameter;
            else if (name.startsWith ("MIDI CC "))
                midiControllers.push_back (parameter);
            else if (name == "Program")
                programSelector = parameter;
            else
                own.push_back (parameter);
        }
        total = plugin.getParameters().size();
    }

    std::set<juce::String> ownNames() const
    {
        std::set<juce::String> names;
        for (auto* parameter : own)
            names.insert (parameter->getName (256));
        return names;
    }

    juce::AudioProcessorParameter* ownNamed (const juce::String& name) const
    {
        for (auto* parameter : own)
            if (parameter->getName (256) == name)
                return parameter;
        return nullptr;
    }

    int total = 0;
    std::vector<juce::AudioProcessorParameter*> own, midiControllers;
    juce::AudioProcessorParameter* bypass = nullptr;
    juce::AudioProcessorParameter* programSelector = nullptr;
};

//==============================================================================
/** The X server's view of a window and everything inside it, through a connection of the
    test's own: what a person would see, whichever copy of the framework drew it. */
class XWindowTree
{
public:
    XWindowTree() : display (XOpenDisplay (nullptr)) {}
    ~XWindowTree()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool isOpen() const { return display != nullptr; }

    /** The sizes of the mapped windows inside a window, at any depth. */
    std::vector<juce::Rectangle<int>> viewableDescendants (::Window window) const
    {
        std::vector<juce::Rectangle<int>> result;
        collectViewable (window, result);
        return result;
    }

    /** How many different colours a grid of points across the window shows. */
    int distinctColours (::Window window, int width, int height) const
    {
        auto* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return 0;

        std::set<unsigned long> colours;
        for (int y = 0; y < height; y += 4)
            for (int x = 0; x < width; x += 4)
                colours.insert (XGetPixel (image, x, y));
        XDestroyImage (image);
        return (int) colours.size();
    }

private:
    void collectViewable (::Window window, std::vector<juce::Rectangle<int>>& result) const
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                result.push_back ({ attributes.x, attributes.y, attributes.width, attributes.height });
            collectViewable (children[i], result);
        }
        if (children != nullptr)
            XFree (children);
    }

    Display* display;
};

//==============================================================================
/** A host of one format, knowing only what it has scanned, as a host starts. */
class PluginHost
{
public:
    explicit PluginHost (const PluginFormatCase& formatCase) : formatToLoad (formatCase)
    {
        formats.addFormat (formatCase.makeFormat().release());
    }

    juce::AudioPluginFormat& format() { return *formats.getFormat (0); }

    /** What a scan of a folder finds that the format did not know before: an LV2 host knows
        every plug-in in its default folders from the start, and the built bundle must not be
        among them, or an installed copy would be loaded in its place. */
    juce::StringArray scanFolder (const juce::File& folder)
    {
        const auto known = format().searchPathsForPlugins ({}, true);
        auto found = format().searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true);
        for (const auto& identifier : known)
            found.removeString (identifier);
        return found;
    }

    /** Whether an identifier a scan gave is the built plug-in's: an LV2 by its URI, a VST3 by
        its bundle's path. */
    bool isOurs (const juce::String& identifier) const
    {
        return identifier == formatToLoad.identifier
            || (juce::File::isAbsolutePath (identifier) && juce::File (identifier) == formatToLoad.bundle);
    }

    /** The built plug-in among whatever a scan found, picked by its identifier, never by its
        place in the list; empty when it is not there. */
    juce::String findOurs (const juce::StringArray& found) const
    {
        for (const auto& identifier : found)
            if (isOurs (identifier))
                return identifier;
        return {};
    }

    /** The built plug-in's description from the identifier a scan gave. */
    std::optional<juce::PluginDescription> descriptionOf (const juce::String& identifier)
    {
        juce::OwnedArray<juce::PluginDescription> descriptions;
        format().findAllTypesForFile (descriptions, identifier);
        for (const auto* description : descriptions)
            if (isOurs (description->fileOrIdentifier))
                return *description;

        ADD_FAILURE() << identifier << " holds " << descriptions.size() << " plug-ins, none of them ours";
        return std::nullopt;
    }

    /** The built plug-in's description, from a scan of the folder its bundle is in; like a
        host, this scans once and makes every instance from what it found. */
    juce::PluginDescription describe()
    {
        if (scanned.has_value())
            return *scanned;

        const auto found = scanFolder (formatToLoad.bundle.getParentDirectory());
        const auto ours = findOurs (found);
        if (ours.isEmpty())
        {
            ADD_FAILURE() << "the scan did not find " << formatToLoad.identifier << " among " << found.joinIntoString (", ");
            return {};
        }

        scanned = descriptionOf (ours);
        return scanned.value_or (juce::PluginDescription {});
    }

    enum class Buses
    {
        allConnected,   // every port given a buffer, as most hosts do
        asDeclared      // a bus that is off by default left off, and its ports unconnected
    };

    /** A fresh instance of the built plug-in, prepared as a host prepares it before playing. */
    std::unique_ptr<juce::AudioPluginInstance> instantiate (Buses buses = Buses::allConnected)
    {
        return instantiate (describe(), buses);
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description,
                                                            Buses buses = Buses::allConnected)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (description, sampleRate, blockSize, error);
        if (instance == nullptr)
        {
            ADD_FAILURE() << "no instance: " << error;
            return nullptr;
        }
        if (buses == Buses::allConnected && ! instance->enableAllBuses())
            ADD_FAILURE() << "the host could not turn every bus on";
        instance->prepareToPlay (sampleRate, blockSize);
        return instance;
    }

private:
    const PluginFormatCase& formatToLoad;
    juce::AudioPluginFormatManager formats;
    std::optional<juce::PluginDescription> scanned;
};

//==============================================================================
class HostedPlugin : public ::testing::TestWithParam<PluginFormatCase>
{
protected:
    juce::AudioPluginFormat& format() { return host.format(); }
    juce::StringArray scanFolder (const juce::File& folder) { return host.scanFolder (folder); }
    std::unique_ptr<juce::AudioPluginInstance> instantiate (PluginHost::Buses buses = PluginHost::Buses::allConnected)
    {
        return host.instantiate (buses);
    }

    /** Tells a finding that belongs in the developer's notes; the test's XML output keeps it. */
    void report (const std::string& key, const juce::String& value)
    {
        RecordProperty (key, value.toStdString());
        std::cout << "[ " << GetParam().name << " ] " << key << ": " << value << std::endl;
    }

    // Before the host: the LV2 format reads ~/.lv2 as it is made, and the plug-in keeps its
    // user presets under the home folder.
    ScopedHome home;
    PluginHost host { GetParam() };
};

//==============================================================================
TEST_P (HostedPlugin, ScanningTheBundleFindsOneInstrumentNamedAsTheProduct)
{
    const auto found = scanFolder (GetParam().bundle.getParentDirectory());
    ASSERT_EQ (found.size(), 1) << found.joinIntoString (", ");
    if (juce::File::isAbsolutePath (found[0]))
        EXPECT_EQ (juce::File (found[0]), GetParam().bundle);
    else
        EXPECT_EQ (found[0], GetParam().identifier);

    juce::OwnedArray<juce::PluginDescription> descriptions;
    format().findAllTypesForFile (descriptions, found[0]);
    ASSERT_EQ (descriptions.size(), 1);

    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, productName);
    EXPECT_EQ (description.manufacturerName, "HALVO Audio");
    EXPECT_EQ (description.pluginFormatName, GetParam().name);
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numOutputChannels, 2);
    report ("category", description.category);
    report ("identifier", description.fileOrIdentifier);
}

// A host scans every folder plug-ins are installed in, where Debian's own LV2 synths lie
// (scripts/install-deps.sh installs one), together with the folder of the built bundle: the
// built plug-in is picked out by its identifier and plays, whichever plug-in the scan lists first.
TEST_P (HostedPlugin, IsPickedByItsIdentifierAmongTheMachinesOtherPlugins)
{
    auto paths = format().getDefaultLocationsToSearch();
    paths.add (GetParam().bundle.getParentDirectory());
    const auto found = format().searchPathsForPlugins (paths, true);

    const auto ours = host.findOurs (found);
    ASSERT_TRUE (ours.isNotEmpty()) << "not among: " << found.joinIntoString (", ");
    report ("other plug-ins found", juce::String (found.size() - 1));
    if (found.size() < 2)
        GTEST_SKIP() << "no other " << GetParam().name << " plug-in is installed here "
                     << "(scripts/install-deps.sh installs Debian's so-synth-lv2)";

    const auto description = host.descriptionOf (ours);
    ASSERT_TRUE (description.has_value());
    EXPECT_EQ (description->name, productName);
    EXPECT_EQ (description->manufacturerName, "HALVO Audio");

    const auto plugin = host.instantiate (*description);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), productName);
    const auto played = render (*plugin, 0.6, noteHeld (69, 0.6));
    EXPECT_NEAR (centsBetween (played.pitchBetween (0.2, 0.6), 440.0), 0.0, 3.0);
}

TEST_P (HostedPlugin, TakesMidiInAndPlaysIntoAStereoOutput)
{
    const auto plugin = instantiate (PluginHost::Buses::asDeclared);
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), productName);
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());

    ASSERT_EQ (plugin->getBusCount (false), 1);
    const auto* output = plugin->getBus (false, 0);
    EXPECT_EQ (output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (output->isEnabled());

    // The synthesizer's one input feeds its capture recorder; a host may show it or leave it off.
    ASSERT_EQ (plugin->getBusCount (true), 1);
    const auto* input = plugin->getBus (true, 0);
    EXPECT_EQ (input->getDefaultLayout(), juce::AudioChannelSet::stereo());
    report ("input bus", input->getName() + (input->isEnabled() ? " (on)" : " (off)")
                           + ", " + juce::String (input->getNumberOfChannels()) + " channels now");
    report ("output bus", output->getName());
}

TEST_P (HostedPlugin, ShowsTheSynthesizersOwnParametersAllAutomatable)
{
    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    const ParameterCensus census (*plugin);

    EXPECT_EQ ((int) census.own.size(), numParameters);
    EXPECT_EQ ((int) census.ownNames().size(), (int) census.own.size()) << "two parameters share a name";
    for (const auto* name : { "Master Gain", "Filter Cutoff", "Osc A Shape", "Noise Level", "Unison Voices" })
        EXPECT_NE (census.ownNamed (name), nullptr) << name;

    for (auto* parameter : census.own)
        EXPECT_TRUE (parameter->isAutomatable()) << parameter->getName (256);

    // Emulated controllers would bury the synthesizer's parameters in a host's automation list.
    const auto automatableControllers = std::count_if (census.midiControllers.begin(), census.midiControllers.end(),
                                                       [] (auto* p) { return p->isAutomatable(); });
    EXPECT_EQ (automatableControllers, 0);

    report ("parameters in all", juce::String (census.total));
    report ("the synthesizer's own", juce::String ((int) census.own.size()));
    report ("MIDI controllers", juce::String ((int) census.midiControllers.size())
                                  + " (" + juce::String ((int) automatableControllers) + " automatable)");
    report ("bypass", census.bypass != nullptr ? census.bypass->getName (64) : juce::String ("none"));
    report ("program selector", census.programSelector != nullptr ? juce::String ("yes") : juce::String ("none"));
}

TEST_P (HostedPlugin, ListsTheFactoryProgramsByName)
{
    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    ASSERT_EQ (plugin->getNumPrograms(), numFactoryPresets);
    juce::StringArray listed, factory;
    for (int i = 0; i < numFactoryPresets; ++i)
    {
        listed.add (plugin->getProgramName (i));
        factory.add (kFactoryPresets[(size_t) i].name);
    }
    report ("programs as listed", listed.joinIntoString (", "));

    if (! GetParam().programsInFactoryOrder)
    {
        listed.sort (false);
        factory.sort (false);
    }
    EXPECT_EQ (listed, factory);
}

TEST_P (HostedPlugin, PlaysNotesInTuneAndFallsSilentAfterThem)
{
    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    EXPECT_LT (render (*plugin, 0.2).peak(), 1.0e-6f) << "sound before any note";

    for (const int note : { 69, 60 })
    {
        const auto played = render (*plugin, 2.0, noteHeld (note, 0.6));
        const double expected = juce::MidiMessage::getMidiNoteInHertz (note);
        const double found = played.pitchBetween (0.2, 0.6);

        EXPECT_NEAR (centsBetween (found, expected), 0.0, 3.0) << "note " << note << " sounded at " << found << " Hz";
        EXPECT_GT (decibels (played.rmsBetween (0.2, 0.6)), -30.0) << "note " << note;
        EXPECT_LT (played.rmsBetween (1.8, 2.0), 1.0e-4) << "note " << note << " still sounds long after its release";
        report ("note " + std::to_string (note),
              juce::String (found, 2) + " Hz, " + juce::String (decibels (played.rmsBetween (0.2, 0.6)), 1) + " dB RMS");
    }
}

// A host lists the parameters beside its program menu and writes automation from the values it
// shows: once a program is chosen there, the host must show the program's values.
TEST_P (HostedPlugin, ShowsTheValuesOfAProgramChosenInTheHost)
{
    if (! GetParam().hostToldOfProgramValues)
        GTEST_SKIP() << "this format's wrapper does not tell the host of a program's values";

    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    const auto& preset = kFactoryPresets[5];
    ASSERT_STREQ (preset.name, "Wobble Bass");
    const int program = programNamed (*plugin, preset.name);
    ASSERT_GE (program, 0);
    plugin->setCurrentProgram (program);
    render (*plugin, 0.05);
    runMessageLoop (100);

    const ParameterCensus parameters (*plugin);
    const std::pair<const char*, const char*> namesAndIds[] { { "Filter Cutoff", ids::filter[0].cutoff },
                                                              { "Filter Resonance", ids::filter[0].resonance },
                                                              { "LFO 1 Rate", ids::lfo[0].rate },
                                                              { "Master Gain", ids::masterGain } };
    for (const auto& [name, id] : namesAndIds)
    {
        const auto listed = std::find_if (preset.values.begin(), preset.values.end(),
                                          [id = id] (const auto& entry) { return std::string_view (entry.first) == id; });
        ASSERT_NE (listed, preset.values.end()) << id;
        const auto value = juce::String (listed->second);

        auto* parameter = parameters.ownNamed (name);
        ASSERT_NE (parameter, nullptr) << name;
        const auto shown = parameter->getText (parameter->getValue(), 64);
        EXPECT_TRUE (sameValueShown (shown, value)) << name << " shows " << shown << ", the program has " << value;
    }
}

TEST_P (HostedPlugin, SoundIsTheSameInASecondInstanceGivenTheFirstsState)
{
    const auto first = instantiate();
    const auto second = instantiate();
    const auto untouched = instantiate();
    ASSERT_TRUE (first != nullptr && second != nullptr && untouched != nullptr);

    // A sound of the host's making: a factory program with an LFO sweeping its filter, then two
    // knobs turned through the host's own parameter objects, as a person would after a moment
    // of listening to the program.
    const int program = programNamed (*first, "Wobble Bass");
    ASSERT_GE (program, 0);
    first->setCurrentProgram (program);
    render (*first, 0.05);
    const ParameterCensus firstParameters (*first);
    const std::pair<const char*, float> knobsTurned[] { { "Filter Resonance", 0.7f }, { "Master Gain", 0.75f } };
    for (const auto& [name, value] : knobsTurned)
    {
        auto* parameter = firstParameters.ownNamed (name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }

    // Every instance has played the same number of samples before the comparison, so that
    // anything running on time alone (LFOs) stands at the same place in each.
    render (*first, 0.05);
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    second->setStateInformation (state.getData(), (int) state.getSize());
    render (*second, 0.1);
    render (*untouched, 0.1);
    runMessageLoop (100);   // the host's own loop, where a plug-in's news of its values arrives

    // Nothing is lost or added on the way: the second instance saves what it was given.
    juce::MemoryBlock stateOfTheSecond;
    second->getStateInformation (stateOfTheSecond);
    EXPECT_TRUE (stateOfTheSecond == state) << state.getSize() << " bytes saved, " << stateOfTheSecond.getSize() << " saved again";

    const ParameterCensus secondParameters (*second);
    for (const auto& [name, value] : knobsTurned)
        EXPECT_NEAR (secondParameters.ownNamed (name)->getValue(), value, 1.0e-4f) << name;

    const auto performance = noteHeld (45, 0.8);
    const auto original = render (*first, 1.2, performance);
    const auto restored = render (*second, 1.2, performance);
    const auto fresh = render (*untouched, 1.2, performance);

    // The same code given the same numbers computes the same samples; -100 dBFS leaves room
    // for nothing but rounding, while the two knobs alone change the sound by far more.
    constexpr float sameSoundTolerance = 1.0e-5f;
    float largestDifference = 0.0f, largestDifferenceFromDefault = 0.0f;
    for (size_t i = 0; i < original.left.size(); ++i)
    {
        largestDifference = std::max ({ largestDifference, std::abs (original.left[i] - restored.left[i]),
                                        std::abs (original.right[i] - restored.right[i]) });
        largestDifferenceFromDefault = std::max (largestDifferenceFromDefault, std::abs (original.left[i] - fresh.left[i]));
    }

    EXPECT_GT (original.peak(), 0.01f) << "the changed sound is silent";
    EXPECT_LE (largestDifference, sameSoundTolerance);
    EXPECT_GT (largestDifferenceFromDefault, 0.05f) << "the state made no difference to the sound";
    report ("state", juce::String ((int) state.getSize()) + " bytes");
    report ("restored sound", "largest difference " + juce::String (largestDifference, 9)
                                + ", from the default sound " + juce::String (largestDifferenceFromDefault, 3));
    report ("program after the restore", juce::String (second->getCurrentProgram()) + " (saved from "
                                           + juce::String (first->getCurrentProgram()) + ")");
}

// The capture input is off until someone records from it, so a host may set the plug-in up
// with the input as declared rather than connected: the VST3 declares it off, and a host
// leaves it so; the LV2 reads its capture ports on every block, so it asks hosts to connect
// them (a host leaving them unconnected would hand it null buffers). Either way it must play.
// A crash would end the whole run, so the playing is done in a child process of its own.
TEST_P (HostedPlugin, PlaysWithTheCaptureInputAsTheHostSetsItUp)
{
    {
        const auto plugin = instantiate (PluginHost::Buses::asDeclared);
        ASSERT_NE (plugin, nullptr);
        report ("capture input as set up by the host",
                juce::String (plugin->getTotalNumInputChannels()) + " channels connected");
    }

    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (
        {
            const auto plugin = instantiate (PluginHost::Buses::asDeclared);
            const auto played = render (*plugin, 0.5, noteHeld (69, 0.5));
            const bool inTune = std::abs (centsBetween (played.pitchBetween (0.2, 0.5), 440.0)) < 3.0;
            std::_Exit (inTune ? 0 : 1);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST_P (HostedPlugin, EditorOpensAtItsSizeDrawsAndClosesWhileTheInstancePlaysOn)
{
    ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the editor needs an X display (make test runs xvfb-run)";
    const XWindowTree xServer;
    ASSERT_TRUE (xServer.isOpen());
    // The plug-in's copy of the framework asks the server for window properties it may not
    // know as soon as its editor is made; a host ignores the errors that come back.
    ignoreXErrorsLikeTheApplication();

    const auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    const auto opened = juce::Time::getMillisecondCounterHiRes();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    {
        const ShownOnDesktop shown (*editor);
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();

        // The plug-in's own window, at the editor's size, inside the host's.
        const auto pluginWindowShown = [&]
        {
            const auto inside = xServer.viewableDescendants (window);
            return std::any_of (inside.begin(), inside.end(),
                                [&] (auto r) { return r.getWidth() == editor->getWidth() && r.getHeight() == editor->getHeight(); });
        };
        EXPECT_TRUE (runMessageLoopUntil (pluginWindowShown, 10000));

        EXPECT_EQ (editor->getWidth(), 1280);
        EXPECT_EQ (editor->getHeight(), 800);
        // A window nobody drew in is one colour; the editor has panels, knobs and text. The
        // plug-in paints from its own message thread, which a busy machine may hold back a
        // while, so the host waits for it as a person would, up to ten seconds.
        int colours = 0;
        const auto drawn = [&]
        {
            colours = xServer.distinctColours (window, editor->getWidth(), editor->getHeight());
            return colours > 16;
        };
        if (GetParam().editorDrawnHere)
            EXPECT_TRUE (runMessageLoopUntil (drawn, 10000)) << "the editor's window holds " << colours << " colours";
        else
        {
            runMessageLoop (300);
            drawn();   // reported only
        }

        report ("editor", juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()) + ", "
                            + juce::String (colours) + " colours, shown in "
                            + juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - opened)) + " ms");
    }

    editor.reset();
    runMessageLoop (100);
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);

    const auto played = render (*plugin, 0.6, noteHeld (69, 0.6));
    EXPECT_NEAR (centsBetween (played.pitchBetween (0.2, 0.6), 440.0), 0.0, 3.0);
}

//==============================================================================
const PluginFormatCase formatCases[] {
    { "VST3", juce::File (HALVO_VST3_BUNDLE), HALVO_VST3_BUNDLE,
      [] { return std::make_unique<juce::VST3PluginFormat>(); }, true, true, false },
    { "LV2", juce::File (HALVO_LV2_BUNDLE), HALVO_LV2_URI,
      [] { return std::make_unique<juce::LV2PluginFormat>(); }, false, false, true },
};

INSTANTIATE_TEST_SUITE_P (Formats, HostedPlugin, ::testing::ValuesIn (formatCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// Someone who moves from one format to the other finds the same knobs under the same names,
// each showing the same starting value in its own units (the normalised values differ where a
// range is skewed: LV2 knows no skew).
TEST (HostedPluginFormats, ShowTheSameParametersAtTheSameValues)
{
    const ScopedHome home;
    PluginHost vst3 (formatCases[0]), lv2 (formatCases[1]);
    const auto vst3Instance = vst3.instantiate();
    const auto lv2Instance = lv2.instantiate();
    ASSERT_TRUE (vst3Instance != nullptr && lv2Instance != nullptr);

    const ParameterCensus vst3Parameters (*vst3Instance), lv2Parameters (*lv2Instance);
    ASSERT_EQ (vst3Parameters.ownNames(), lv2Parameters.ownNames());

    juce::StringArray shownDifferently;
    for (auto* parameter : vst3Parameters.own)
    {
        const auto name = parameter->getName (256);
        auto* counterpart = lv2Parameters.ownNamed (name);
        const auto vst3Text = parameter->getText (parameter->getValue(), 64);
        const auto lv2Text = counterpart->getText (counterpart->getValue(), 64);
        if (! sameValueShown (vst3Text, lv2Text))
            shownDifferently.add (name + ": VST3 " + vst3Text + ", LV2 " + lv2Text);
    }
    EXPECT_TRUE (shownDifferently.isEmpty()) << shownDifferently.size() << " parameters shown differently:\n"
                                             << shownDifferently.joinIntoString ("\n");
}

} // namespace
} // namespace halvo::test
