// The preset browser with a large collection: 10,000 user presets beside the shipped ones,
// written once into a temporary home. What opening the browser costs, what one typed
// character costs (the list filtered and the browser repainted, which must stay well under the
// window's 33 ms tick), what building the whole editor costs with that collection in the
// user's folder, and what a click on a row's star costs (the file rewritten and the list
// brought up to date). Beside them, what the catalogue's own thread spends reading the
// collection the first time and looking at it again when nothing changed.

#include "engine/HalvoSynthAudioProcessor.h"
#include "presets/PresetCatalogue.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/panels/PresetBrowserPanel.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{

using namespace halvo;

constexpr int userPresetCount = 10000;

/** A home of the benchmark's own, so that the editor finds the large collection as the user's
    presets; set for as long as this lives. */
struct BenchHome
{
    BenchHome() : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        setenv ("HOME", folder().getFullPathName().toRawUTF8(), 1);
    }
    ~BenchHome() { setenv ("HOME", previous.toRawUTF8(), 1); }

    static juce::File folder()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("halvo-bench-home");
    }

    juce::String previous;
};

/** The user folder of the bench home, filled once with 10,000 presets, each with two of a
    dozen tags. The files are written directly: one state for all, only the header differs. */
juce::File userFolderWithManyPresets()
{
    const BenchHome home;
    const auto folder = userPresetFolder();
    if (folder.getNumberOfChildFiles (juce::File::findFiles, "*.halvo") == userPresetCount)
        return folder;

    folder.deleteRecursively();
    folder.createDirectory();
    HalvoSynthAudioProcessor processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto stateText = encodePresetState (state);
    const juce::StringArray tags { "Bass", "Lead", "Pad", "Keys", "FX", "Arp", "Pluck", "Dark", "Bright", "Wide", "Mono", "Lo-Fi" };
    for (int i = 0; i < userPresetCount; ++i)
    {
        const auto name = "User Sound " + juce::String (i);
        folder.getChildFile (name + presetfile::extension)
            .replaceWithText (writePresetText (name, "Bench", { tags[i % 12], tags[(i / 12) % 12] }, i % 7 == 0, stateText));
    }
    return folder;
}

struct BrowserWithManyPresets
{
    HalvoSynthAudioProcessor processor;
    PresetManager manager { processor, findFactoryPresetFolder(), userFolderWithManyPresets() };
    PresetBrowserPanel panel { manager, [] (const PresetInfo&) {} };

    BrowserWithManyPresets()
    {
        manager.rescan();
        panel.setSize (1200, 604);
    }
};

/** The first opening of a browser once the collection has been read: the tag filter and the
    list are made from all of it. */
void BM_PresetBrowser_Open (benchmark::State& state)
{
    BrowserWithManyPresets browser;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto panel = std::make_unique<PresetBrowserPanel> (browser.manager, [] (const PresetInfo&) {});
        panel->setSize (1200, 604);
        state.ResumeTiming();

        panel->open();
        benchmark::DoNotOptimize (panel->getFiltered().size());

        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.counters["presets"] = (double) browser.manager.getPresets().size();
}

void BM_PresetBrowser_TypeOneCharacter (benchmark::State& state)
{
    BrowserWithManyPresets browser;
    browser.panel.open();
    juce::Image image (juce::Image::ARGB, browser.panel.getWidth(), browser.panel.getHeight(), true);

    // Typing "sound 1" one character at a time, then starting again.
    const juce::String typed ("sound 1");
    int length = 0;
    for (auto _ : state)
    {
        length = length % typed.length() + 1;
        browser.panel.getSearchBox().setText (typed.substring (0, length), false);
        browser.panel.rebuildFiltered();
        juce::Graphics g (image);
        browser.panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }
    state.counters["presets"] = (double) browser.manager.getPresets().size();
}

/** A click on a user preset's star, as the list delivers it: the flag flips back and forth. */
void BM_PresetBrowser_StarClick (benchmark::State& state)
{
    BrowserWithManyPresets browser;
    browser.panel.open();
    auto& list = browser.panel.getList();
    int row = 0;
    while (browser.panel.getFiltered()[(size_t) row].name != "User Sound 0")
        ++row;
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> onStar (15.0f, 10.0f);
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), onStar,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &list, &list, now, onStar, now, 1, false);
    for (auto _ : state)
    {
        browser.panel.listBoxItemClicked (row, click);
        benchmark::DoNotOptimize (browser.panel.getFiltered().size());
    }
    state.counters["presets"] = (double) browser.manager.getPresets().size();
}

/** The whole editor built and taken down again, the collection in the user's folder. */
void BM_PresetBrowser_EditorConstruction (benchmark::State& state)
{
    userFolderWithManyPresets();
    const BenchHome home;
    HalvoSynthAudioProcessor processor;
    for (auto _ : state)
    {
        auto editor = std::make_unique<HalvoSynthAudioProcessorEditor> (processor);
        benchmark::DoNotOptimize (editor.get());
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}

/** The catalogue's first read of both folders (done on its own thread in the editor). */
void BM_PresetCatalogue_FirstScan (benchmark::State& state)
{
    const auto user = userFolderWithManyPresets();
    for (auto _ : state)
    {
        PresetCatalogue catalogue (findFactoryPresetFolder(), user);
        catalogue.scanNow();
        benchmark::DoNotOptimize (catalogue.getListing()->presets.size());
    }
}

/** Another look at the folders when nothing changed: every file's time and size, nothing read. */
void BM_PresetCatalogue_ScanUnchanged (benchmark::State& state)
{
    PresetCatalogue catalogue (findFactoryPresetFolder(), userFolderWithManyPresets());
    catalogue.scanNow();
    for (auto _ : state)
    {
        catalogue.scanNow();
        benchmark::DoNotOptimize (catalogue.getListing()->presets.size());
    }
}

} // namespace

BENCHMARK (BM_PresetBrowser_Open)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetBrowser_TypeOneCharacter)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetBrowser_StarClick)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetBrowser_EditorConstruction)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetCatalogue_FirstScan)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetCatalogue_ScanUnchanged)->Unit (benchmark::kMillisecond);
