/*
 * Tests ModulationMatrix, which is given a source object per source ID through setSource and a
 * list of routes through addRoute. evaluate clears every sum and adds depth × source value for
 * each enabled route whose source is set into that route's destination, and getSum reads the
 * result. Also tested: the CaptureAmplitudeSource follower's coefficients and decay, and the
 * clamping in ValueModulationSource.
 */
#include "modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace halvo;

TEST (ModulationMatrix, SumsEnabledRoutesFromPresentSources)
{
    // The constructor flag chooses bipolar [-1, 1] or unipolar [0, 1] clamping.
    ValueModulationSource bipolar (true), unipolar (false);
    bipolar.setValue (-0.5f);
    unipolar.setValue (0.8f);

    ModulationMatrix matrix;
    matrix.setSource (modsource::bend, &bipolar);
    matrix.setSource (modsource::velocity, &unipolar);

    matrix.addRoute (modsource::bend, moddest::filter (0, moddest::FilterField::cutoff), 0.5f, true);
    matrix.addRoute (modsource::velocity, moddest::filter (0, moddest::FilterField::cutoff), 1.0f, true);
    matrix.addRoute (modsource::velocity, moddest::osc (0, moddest::OscField::level), 1.0f, false); // disabled
    // Routes with no source set, a source ID outside the slots, or a destination outside the sums
    // add nothing and are accepted without failing.
    matrix.addRoute (modsource::envelope (1), moddest::osc (0, moddest::OscField::pitch), 1.0f, true); // no source
    matrix.addRoute ((ModulationSourceId) 40, moddest::osc (0, moddest::OscField::pitch), 1.0f, true);  // no such slot
    matrix.addRoute (modsource::velocity, (ModulationDestination) 255, 1.0f, true);         // no such sum

    matrix.evaluate();
    // Bend gives -0.5 × 0.5 = -0.25 and velocity gives 0.8 × 1, so the sum is 0.55.
    EXPECT_FLOAT_EQ (matrix.getSum (moddest::filter (0, moddest::FilterField::cutoff)), -0.25f + 0.8f);
    for (int d = 0; d < numModulationDestinations; ++d)
    {
        if (d != (int) moddest::filter (0, moddest::FilterField::cutoff))
        {
            EXPECT_EQ (matrix.getSum (d), 0.0f) << d;
        }
    }

    // Sums start from zero every evaluation.
    matrix.evaluate();
    EXPECT_FLOAT_EQ (matrix.getSum (moddest::filter (0, moddest::FilterField::cutoff)), 0.55f);
}

TEST (ModulationMatrix, HoldsTheFixedRoutesAndEveryUserRouteAndRefusesMore)
{
    ValueModulationSource one;
    one.setValue (1.0f);
    ModulationMatrix matrix;
    matrix.setSource (modsource::macro (1), &one);

    const auto pan = moddest::voiceSingle (moddest::VoiceSingle::pan);
    // One more route than the capacity of numFixedDepths + maxModulationRoutes; the extra one is
    // refused.
    for (int i = 0; i < numFixedDepths + maxModulationRoutes + 1; ++i)
        matrix.addRoute (modsource::macro (1), pan, 1.0f, true);
    EXPECT_EQ (matrix.getNumRoutes(), numFixedDepths + maxModulationRoutes);
    matrix.evaluate();
    // Each kept route adds 1 × 1, so the sum equals the route count.
    EXPECT_FLOAT_EQ (matrix.getSum (pan), (float) (numFixedDepths + maxModulationRoutes));

    matrix.truncateRoutes (9);
    EXPECT_EQ (matrix.getNumRoutes(), 9);
    matrix.truncateRoutes (20); // never grows
    EXPECT_EQ (matrix.getNumRoutes(), 9);
}

TEST (ModulationSources, CaptureFollowerRisesFastAndFallsSlowly)
{
    CaptureAmplitudeSource follower;
    // Before prepare, the attack coefficient is 0.02.
    EXPECT_FLOAT_EQ (follower.getAttackCoefficient(), 0.02f);
    follower.prepare (48000.0);
    // Each coefficient is 1 - exp(-1 / samples): at 48 kHz, 48 samples is a 1 ms attack and 2400
    // samples a 50 ms release.
    EXPECT_NEAR (follower.getAttackCoefficient(), 1.0 - std::exp (-1.0 / 48.0), 1.0e-7);
    EXPECT_NEAR (follower.getReleaseCoefficient(), 1.0 - std::exp (-1.0 / 2400.0), 1.0e-7);

    for (int i = 0; i < 480; ++i) // 10 ms of full level: ten attack time constants
        follower.follow (1.0f);
    EXPECT_GT (follower.getValue(), 0.9999f);
    // Input above 1 does not push the value above 1.
    follower.follow (5.0f);
    EXPECT_LE (follower.getValue(), 1.0f);

    // A copy taken at the peak, so the per-sample decay and followSilence start from the same
    // state.
    auto silenced = follower;
    for (int i = 0; i < 2400; ++i) // one release time constant
        follower.follow (0.0f);
    // After one release time constant the value is about e^-1 ≈ 0.368.
    EXPECT_NEAR (follower.getValue(), std::exp (-1.0), 0.01);

    // A run of silence falls exactly as its samples would, and a follower at rest stays there.
    silenced.followSilence (2400);
    // Exact equality: followSilence (n) must match n calls of follow (0) bit for bit.
    EXPECT_EQ (silenced.getValue(), follower.getValue());
    CaptureAmplitudeSource resting;
    resting.followSilence (100);
    EXPECT_EQ (resting.getValue(), 0.0f);
}

TEST (ModulationSources, ValueSourcesClampToTheirPolarity)
{
    ValueModulationSource bipolar (true), unipolar (false);
    bipolar.setValue (-3.0f);
    unipolar.setValue (-3.0f);
    EXPECT_EQ (bipolar.getValue(), -1.0f);
    EXPECT_EQ (unipolar.getValue(), 0.0f);
    unipolar.setValue (2.0f);
    EXPECT_EQ (unipolar.getValue(), 1.0f);
}

} // namespace
