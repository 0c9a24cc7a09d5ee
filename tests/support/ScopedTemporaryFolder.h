#pragma once

#include <juce_core/juce_core.h>

namespace halvo::test
{

/** A fresh folder under the system temporary folder, removed with everything in it. */
struct ScopedTemporaryFolder
{
    explicit ScopedTemporaryFolder (const char* prefix = "halvo-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, {}, false))
    {
        folder.createDirectory();
    }

    ~ScopedTemporaryFolder() { folder.deleteRecursively(); }

    ScopedTemporaryFolder (const ScopedTemporaryFolder&) = delete;
    ScopedTemporaryFolder& operator= (const ScopedTemporaryFolder&) = delete;

    juce::File folder;
};

} // namespace halvo::test
