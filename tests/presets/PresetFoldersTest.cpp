/*
 * Checks which folders factoryPresetCandidates searches for factory presets, given the binary's
 * location, the build tree and the source tree's presets folder. The source presets come first,
 * followed by the folders under the build tree, only when the binary lies inside the build tree.
 * In every other case the result equals presetFoldersBesideBinary for that binary.
 */
#include "presets/PresetFolders.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

namespace halvo
{
namespace
{
    using test::ScopedTemporaryFolder;

    TEST (PresetFolders, OnlyABinaryInsideTheBuildTreeReadsTheSourceTreesPresets)
    {
        ScopedTemporaryFolder temp;
        const auto checkout = temp.folder.getChildFile ("checkout");
        const auto buildTree = checkout.getChildFile ("build/release");
        const auto sourcePresets = checkout.getChildFile ("presets");
        const auto installed = temp.folder.getChildFile ("home/.local/bin/halvo-synthesizer");

        const struct
        {
            const char* what;
            juce::File binary, buildTree, sourcePresets;
            // Candidate folders in the order they are searched; the comparison includes the order.
            juce::Array<juce::File> expected;
        } cases[] = {
            { "the standalone the build left", buildTree.getChildFile ("Standalone/HALVO SYNTHESIZER"), buildTree, sourcePresets,
              { sourcePresets, buildTree.getChildFile ("Standalone/presets"), buildTree.getChildFile ("Resources/presets"),
                buildTree.getChildFile ("share/halvo-synthesizer/presets") } },
            { "an installed standalone", installed, buildTree, sourcePresets,
              { installed.getSiblingFile ("presets"), installed.getParentDirectory().getSiblingFile ("Resources").getChildFile ("presets"),
                temp.folder.getChildFile ("home/.local/share/halvo-synthesizer/presets") } },
            { "a binary beside the build tree, not in it", checkout.getChildFile ("build/release-copy/halvo"), buildTree, sourcePresets,
              presetFoldersBesideBinary (checkout.getChildFile ("build/release-copy/halvo")) },
            { "a build that compiled in no source tree", buildTree.getChildFile ("halvo"), juce::File(), juce::File(),
              presetFoldersBesideBinary (buildTree.getChildFile ("halvo")) },
        };

        // Compares the whole ordered array; the case's description is printed on a mismatch.
        for (const auto& c : cases)
            EXPECT_EQ (factoryPresetCandidates (c.binary, c.buildTree, c.sourcePresets), c.expected) << c.what;
    }
} // namespace
} // namespace halvo
