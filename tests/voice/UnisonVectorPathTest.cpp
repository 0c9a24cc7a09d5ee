// The unison copies rendered in vector lanes (several copies side by side, or for a few copies
// several samples side by side) must sound as the one-copy-at-a-time loop does: compared sample
// for sample over every warp mode, unison count and table, with and without phase modulation,
// and on every instruction set this machine can run.

#include "voice/UnisonEngine.h"
#include "voice/UnisonKernel.h"
#include "wavetable/SharedWavetables.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using halvo::UnisonEngine;
using halvo::SharedWavetables;

constexpr double sampleRate = 48000.0;
constexpr int numSamples = 700;

// The phases move identically; a warped phase may differ by an ulp where the compiler fuses a
// multiply and add, which the table's 2048 samples magnify to about 1e-4 of a sample at a steep
// edge, and the copies are summed in another order. 2e-4 is 74 dB below full scale; the vector
// "Bend" computes its power its own way (tables and a short series with sixteen lanes, exp and
// log with fewer), within about 2e-7 of the library's pow, and keeps within the same bound.
constexpr float tolerance = 2.0e-4f;

/** One oscillator setting to render both ways. */
struct Case
{
    int table = -1;  // library index, or -1 for the bank's saw (no table mode)
    int warpMode = 0;
    int unisonCount = 1;
    bool phaseModulated = false;
    float position = 0.37f;
    double frequency = 220.0;
};

/** Renders a case in blocks of uneven length (as the voice's chunks and MIDI splits cut them),
    with either path, from the same start. Halfway the oscillator is set up again as a voice
    does at a block: another warp amount, position and pitch, which both paths must follow. */
std::vector<float> render (const Case& c, bool vectorPath)
{
    const auto& tables = SharedWavetables::instance();
    UnisonEngine engine;
    engine.prepare (sampleRate);

    UnisonEngine::Settings settings;
    settings.shapeTable = &tables.bank.get (halvo::WaveShape::Saw);
    settings.morphTable = c.table >= 0 ? &tables.library.get (c.table) : nullptr;
    settings.position = c.position;
    settings.unisonCount = c.unisonCount;
    settings.detuneCents = 40.0f;
    settings.width = 0.7f;
    settings.warpMode = c.warpMode;
    settings.warpAmount = 0.55f;
    engine.configure (settings);
    engine.startNote();
    engine.setFrequency (c.frequency);

    // A modulator a few times the pitch, deep enough to wrap the phase both ways.
    std::vector<float> offsets ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        offsets[(size_t) i] = 0.8f * std::sin (0.09f * (float) i);

    UnisonEngine::setRenderPath (vectorPath ? UnisonEngine::RenderPath::vectorLanes : UnisonEngine::RenderPath::oneCopyAtATime);
    std::vector<float> out ((size_t) numSamples * 2);
    std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
    int done = 0;
    bool changed = false;
    for (int length = 1; done < numSamples; length = length * 3 % 97 + 1)
    {
        if (! changed && done >= numSamples / 2)
        {
            settings.warpAmount = 0.85f;
            engine.configure (settings);
            engine.setFrequency (c.frequency * 1.5);
            engine.setPosition (1.0f - c.position);
            changed = true;
        }

        const int n = std::min (length, numSamples - done);
        engine.renderBlock (c.phaseModulated ? offsets.data() + done : nullptr, left.data() + done, right.data() + done, n);
        done += n;
    }
    UnisonEngine::setRenderPath (UnisonEngine::RenderPath::vectorLanes);

    for (int i = 0; i < numSamples; ++i)
    {
        out[(size_t) (2 * i)] = left[(size_t) i];
        out[(size_t) (2 * i + 1)] = right[(size_t) i];
    }
    return out;
}

/** The largest difference between the paths and the scalar path's peak, for the message. */
struct Difference
{
    float largest = 0.0f;
    int at = -1;
    float peak = 0.0f;
};

Difference compare (const Case& c)
{
    const auto scalar = render (c, false);
    const auto vector = render (c, true);
    Difference result;
    for (size_t i = 0; i < scalar.size(); ++i)
    {
        result.peak = std::max (result.peak, std::abs (scalar[i]));
        const float difference = std::abs (scalar[i] - vector[i]);
        if (! (difference <= result.largest)) // a NaN counts as the largest
        {
            result.largest = std::isnan (difference) ? INFINITY : difference;
            result.at = (int) i;
        }
    }
    return result;
}

void expectSameSound (const Case& c)
{
    const auto difference = compare (c);
    EXPECT_LE (difference.largest, tolerance)
        << "table " << c.table << ", warp " << c.warpMode << ", unison " << c.unisonCount
        << (c.phaseModulated ? ", phase modulated" : "") << ": sample " << difference.at / 2
        << (difference.at % 2 == 0 ? " left" : " right");
    // A silent render would pass any tolerance.
    EXPECT_GT (difference.peak, 0.05f) << "table " << c.table << ", unison " << c.unisonCount;
}

TEST (UnisonVectorPath, SoundsAsTheOneCopyLoopForEveryWarpCountAndTable)
{
    for (int table = -1; table < halvo::WavetableLibrary::numTables; ++table)
    {
        for (int warp = UnisonEngine::warpOff; warp <= UnisonEngine::warpFold; ++warp)
        {
            // The bank's shapes have no warp and no phase modulation: one pass covers them.
            if (table < 0 && warp != UnisonEngine::warpOff)
                continue;

            for (int count = 1; count <= UnisonEngine::maxVoices; ++count)
            {
                Case c;
                c.table = table;
                c.warpMode = warp;
                c.unisonCount = count;
                c.phaseModulated = (count + table) % 2 == 0;
                // Low to high notes, so the copies read different band-limit levels.
                c.frequency = 55.0 * std::exp2 ((double) ((count * 5 + table * 3) % 60) / 12.0);
                c.position = (float) ((table + 2) * 7 % 10) / 9.0f;
                expectSameSound (c);
            }
        }
    }
}

TEST (UnisonVectorPath, SoundsTheSameOnEveryInstructionSetTheMachineHas)
{
    const auto targets = hwy::SupportedAndGeneratedTargets();
    ASSERT_FALSE (targets.empty());

    for (const auto target : targets)
    {
        hwy::SetSupportedTargetsForTest (target);
        SCOPED_TRACE (halvo::unisonkernel::instructionSetName());
        EXPECT_STREQ (halvo::unisonkernel::instructionSetName(), hwy::TargetName (target));

        for (int warp = UnisonEngine::warpOff; warp <= UnisonEngine::warpFold; ++warp)
            for (const int count : { 1, 3, 9, 16 })
                for (const bool modulated : { false, true })
                    expectSameSound ({ 7, warp, count, modulated, 0.62f, 98.0 * count });
    }
    hwy::SetSupportedTargetsForTest (0);
}

TEST (UnisonVectorPath, ASingleTableOscillatorSoundsAsItsSampleBySampleReads)
{
    // The sub oscillator's way through the lanes: longer than one chunk, high and low levels.
    const auto& tables = SharedWavetables::instance();
    for (const double frequency : { 27.5, 440.0, 7040.0 })
    {
        halvo::TableOscillator bySamples, inLanes;
        for (auto* oscillator : { &bySamples, &inLanes })
        {
            oscillator->table = &tables.bank.get (halvo::WaveShape::Saw);
            oscillator->sampleRate = sampleRate;
            oscillator->phase = 1234.5f;
            oscillator->setFrequency (frequency);
        }

        std::vector<float> expected (150), rendered (150);
        for (auto& sample : expected)
            sample = bySamples.next();
        halvo::unisonkernel::renderSingle (inLanes, rendered.data(), 150);

        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR (rendered[i], expected[i], 1.0e-5f) << frequency << " Hz, sample " << i;
        EXPECT_EQ (inLanes.phase, bySamples.phase) << frequency << " Hz";
    }

    // Without a table: silence, and the phase stands still as it does sample by sample.
    halvo::TableOscillator silent;
    silent.phase = 100.0f;
    silent.increment = 5.0f;
    std::vector<float> rendered (10, 1.0f);
    halvo::unisonkernel::renderSingle (silent, rendered.data(), 10);
    EXPECT_EQ (rendered, std::vector<float> (10, 0.0f));
    EXPECT_EQ (silent.phase, 100.0f);
}

TEST (UnisonVectorPath, BendWithoutTablesForItsAmountMakesThemOnTheSpot)
{
    // A caller may hand "Bend" no tables, or tables made for another amount: the power must
    // not read them. Only the sixteen-lane power reads tables at all, so on a processor without
    // sixteen float lanes this holds whatever the tables hold.
    const auto frames = SharedWavetables::instance().library.get (7).framesAt (0.62f, 0);

    halvo::UnisonLanes start;
    for (int j = 0; j < halvo::UnisonLanes::maxLanes; ++j)
    {
        start.phase[(size_t) j] = 100.3f * (float) j;
        start.increment[(size_t) j] = 3.1f + 0.01f * (float) j;
        start.gainLeft[(size_t) j] = start.gainRight[(size_t) j] = 0.25f;
    }

    halvo::UnisonReadSource source;
    source.first = frames.first;
    source.second = frames.second;
    source.weight = frames.weight;
    source.warpMode = UnisonEngine::warpBend;
    source.warpAmount = 0.55f;
    source.copies = halvo::UnisonLanes::maxLanes;

    halvo::BendTables made, forAnotherAmount;
    made.make (halvo::BendTables::exponentFor (source.warpAmount));
    forAnotherAmount.make (halvo::BendTables::exponentFor (0.2f));

    const auto renderWith = [&] (const halvo::BendTables* tables)
    {
        auto lanes = start;
        source.bend = tables;
        std::vector<float> left (200), right (200);
        halvo::unisonkernel::render (lanes, source, nullptr, left.data(), right.data(), 200);
        return left;
    };

    const auto expected = renderWith (&made);
    EXPECT_GT (*std::max_element (expected.begin(), expected.end()), 0.1f);
    EXPECT_EQ (renderWith (nullptr), expected);
    EXPECT_EQ (renderWith (&forAnotherAmount), expected);
}

} // namespace
