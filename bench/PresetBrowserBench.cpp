// The preset browser with a large collection: 1,000 user presets beside the shipped ones,
// written once into a temporary folder. What opening the browser costs (both folders scanned
// again, the tag filter and the list rebuilt), and what one typed character costs (the list
// filtered and the browser repainted), which must stay well under the window's 33 ms tick.

#include "engine/HalvoSynthAudioProcessor.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"
#include "ui/panels/PresetBrowserPanel.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace halvo;

constexpr int userPresetCount = 1000;

/** The folder of 1,000 user presets, each with two of a dozen tags. */
const juce::File& userFolderWithManyPresets()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("halvo-bench-user-presets");
        if (f.getNumberOfChildFiles (juce::File::findFiles, "*.halvo") == userPresetCount)
            return f;

        f.deleteRecursively();
        HalvoSynthAudioProcessor processor;
        PresetManager writer (processor, {}, f);
        const juce::StringArray tags { "Bass", "Lead", "Pad", "Keys", "FX", "Arp", "Pluck", "Dark", "Bright", "Wide", "Mono", "Lo-Fi" };
        for (int i = 0; i < userPresetCount; ++i)
            writer.save ("User Sound " + juce::String (i), { tags[i % 12], tags[(i / 12) % 12] }, i % 7 == 0, "Bench");
        return f;
    }();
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

void BM_PresetBrowser_Open (benchmark::State& state)
{
    BrowserWithManyPresets browser;
    for (auto _ : state)
    {
        browser.panel.open();
        benchmark::DoNotOptimize (browser.panel.getFiltered().size());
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

} // namespace

BENCHMARK (BM_PresetBrowser_Open)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PresetBrowser_TypeOneCharacter)->Unit (benchmark::kMillisecond);
