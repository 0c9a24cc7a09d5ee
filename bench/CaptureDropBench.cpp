// How long a dropped ten-second recording holds up the window's message thread, and what the
// capture card costs to paint.
//
// BM_DropTenSeconds_ReadAndAnalyseOnTheMessageThread is what a drop cost when the window read
// and analysed the file itself. BM_DropTenSeconds_MessageThreadShare is what it costs now that
// the capture session reads and analyses on its worker: its time is the longest single stretch
// the message thread spends on the drop (accepting the drop, or taking the finished sound over).

#include "capture/AudioFileImport.h"
#include "engine/HalvoSynthAudioProcessor.h"
#include "ui/shell/HalvoSynthAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace
{

using namespace halvo;
using Clock = std::chrono::steady_clock;

/** A ten-second stereo FLAC at 44.1 kHz: a plucked-string-like tone with a little noise, so
    that the decoder and the analysis both have real work. */
const juce::File& tenSecondRecording()
{
    static const juce::File file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("halvo-bench-ten-seconds.flac");
        constexpr double rate = 44100.0;
        juce::AudioBuffer<float> sound (2, (int) (rate * 10.0));
        juce::Random random (7);
        for (int i = 0; i < sound.getNumSamples(); ++i)
        {
            const double t = i / rate;
            const auto tone = (float) (0.5 * std::exp (-0.3 * t) * (std::sin (juce::MathConstants<double>::twoPi * 146.8 * t)
                                                                  + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 293.6 * t)));
            sound.setSample (0, i, tone + 0.01f * (random.nextFloat() - 0.5f));
            sound.setSample (1, i, tone - 0.01f * (random.nextFloat() - 0.5f));
        }

        f.deleteFile();
        juce::FlacAudioFormat flac;
        std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (f.createOutputStream().release(), rate, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (sound, 0, sound.getNumSamples());
        return f;
    }();
    return file;
}

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

void BM_DropTenSeconds_ReadAndAnalyseOnTheMessageThread (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvoSynthAudioProcessor processor;
    const juce::StringArray drop (tenSecondRecording().getFullPathName());
    auto formats = AudioFileImport::createFormatManager();

    for (auto _ : state)
    {
        auto sound = AudioFileImport::readDroppedAudio (drop, *formats);
        processor.loadCapturedSound (sound.mono, sound.sampleRate);
        benchmark::DoNotOptimize (processor.getCaptureEngine().hasData());
    }
}

void BM_DropTenSeconds_MessageThreadShare (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvoSynthAudioProcessor processor;
    auto& session = processor.getCaptureSession();
    const juce::StringArray drop (tenSecondRecording().getFullPathName());
    double accepting = 0.0, takingOver = 0.0;

    for (auto _ : state)
    {
        const auto soundsBefore = processor.getCapturedSoundCount();
        auto start = Clock::now();
        session.dropFiles (drop);
        const double accept = secondsSince (start);

        // The worker reads and analyses meanwhile; the message thread is free.
        while (processor.getCapturedSoundCount() == soundsBefore)
        {
            juce::Thread::sleep (1);
            start = Clock::now();
            session.handOverFinishedWork();
            takingOver = std::max (takingOver, secondsSince (start));
        }

        accepting = std::max (accepting, accept);
        state.SetIterationTime (std::max (accept, takingOver));
        processor.getCaptureEngine().clear();
    }

    state.counters["accept_ms"] = accepting * 1000.0;
    state.counters["take_over_ms"] = takingOver * 1000.0;
}

void BM_CaptureCardRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    HalvoSynthAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    auto sound = AudioFileImport::readDroppedAudio (juce::StringArray (tenSecondRecording().getFullPathName()));
    processor.loadCapturedSound (sound.mono, sound.sampleRate);

    HalvoSynthAudioProcessorEditor editor (processor);
    editor.setSize (1280, 800);
    for (int tick = 0; tick < 3; ++tick)
        editor.timerCallback();

    auto& card = editor.getCapturePanel();
    juce::Image image (juce::Image::ARGB, card.getWidth(), card.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        card.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (card.getWidth() / 2, card.getHeight() / 2));
    }
}

} // namespace

BENCHMARK (BM_DropTenSeconds_ReadAndAnalyseOnTheMessageThread)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_DropTenSeconds_MessageThreadShare)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (5);
BENCHMARK (BM_CaptureCardRepaint)->Unit (benchmark::kMicrosecond);
