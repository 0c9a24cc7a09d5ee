#pragma once

#include <juce_core/juce_core.h>

namespace halvo::test
{

/** A fresh folder under the system temporary folder, removed with everything in it. */
struct ScopedTemporaryFolder
{
    explicit ScopedTemporaryFolder (const char* prefix = "halvo-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (juce::String (prefix) + "-" + randomSuffix(), {}, false))
    {
        folder.createDirectory();
    }

    ~ScopedTemporaryFolder() { folder.deleteRecursively(); }

    ScopedTemporaryFolder (const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator= (const ScopedTemporaryFolder&) = delete;

    juce::File folder;

private:
    // The suites run as parallel processes: a name that only avoids existing folders could be
    // taken by two of them at once, and the first to finish would delete the other's files.
    static juce::String randomSuffix()
    {
        return juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
    }
};

} // namespace halvo::test
