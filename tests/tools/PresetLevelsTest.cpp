/*
 * Measures every preset in the shipped folder. It checks that each preset not named after a
 * built-in program stays below the soft-clip threshold, and that these presets lie within 6 dB of
 * each other in loudness. It checks that no preset carries a DC offset large against its RMS, and
 * that an unparseable file is flagged. The folder is measured once and shared through a
 * function-local static.
 */
#include "PresetLevels.h"

#include "engine/HalvoSynthAudioProcessor.h"
#include "engine/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halvo
{
namespace
{
    /** The shipped presets, measured once for every test here. */
    const std::vector<PresetLevel>& shippedLevels()
    {
        // Built on the first call only, so every later test reuses the same measurements.
        static const auto levels = PresetLevels::measureFolder (juce::File (HALVO_TEST_PRESETS_DIR));
        return levels;
    }

    bool isFactoryProgram (const juce::String& name)
    {
        // A fresh processor is built on each call just to read its program names. A preset whose
        // name matches one of them counts as factory.
        HalvoSynthAudioProcessor processor;
        for (int program = 0; program < processor.getNumPrograms(); ++program)
            if (processor.getProgramName (program) == name)
                return true;
        return false;
    }
} // namespace

TEST (PresetLevels, TheDesignedPresetsSitWithinSixDecibelsAndOffTheSoftClip)
{
    // Converts the linear threshold to dB. For example, a threshold of 0.5 gives about -6.02 dB.
    const double clipDb = 20.0 * std::log10 (output::softClipThreshold);
    // Sentinels far outside any real level, so the first designed preset sets both extremes.
    double quietest = 1.0e9, loudest = -1.0e9;
    juce::String quietestName, loudestName;
    int designed = 0;
    for (const auto& level : shippedLevels())
    {
        ASSERT_TRUE (level.loaded) << level.name;
        if (isFactoryProgram (level.name))
            continue;

        ++designed;
        EXPECT_LT (level.peakDb, clipDb) << level.name << " reaches the soft clip";
        if (level.loudnessDb < quietest)
            std::tie (quietest, quietestName) = std::pair { level.loudnessDb, level.name };
        if (level.loudnessDb > loudest)
            std::tie (loudest, loudestName) = std::pair { level.loudnessDb, level.name };
    }
    EXPECT_EQ (designed, 15);
    EXPECT_LE (loudest - quietest, 6.0) << loudestName << " " << loudest << " dB against " << quietestName << " " << quietest << " dB";
}

// The limit scales with each preset's RMS. At -20 dB RMS (0.1 linear), the offset must stay under
// 0.003.
TEST (PresetLevels, NoShippedPresetCarriesALargeOffset)
{
    // Against the preset's own level: a warped cycle's mean was a third of it.
    for (const auto& level : shippedLevels())
        EXPECT_LT (std::abs (level.dcOffset), 0.03 * std::pow (10.0, level.rmsDb / 20.0)) << level.name;
}

TEST (PresetLevels, AFileThatIsNoPresetIsReportedAsSuch)
{
    // The extension is the preset one, so only the malformed content marks the file as not a
    // preset.
    const auto file = juce::File::createTempFile (".halvo");
    ASSERT_TRUE (file.replaceWithText ("{ not json"));
    const auto level = PresetLevels::measure (file);
    EXPECT_FALSE (level.loaded);
    EXPECT_TRUE (PresetLevels::formatTable ({ level }).contains ("(not a preset)"));
    file.deleteFile();
}

} // namespace halvo
