#pragma once

#include "support/ScopedTemporaryFolder.h"

#include <cstdlib>

namespace halvo::test
{

/** A home folder of the test's own for as long as this lives: what the synthesizer keeps per
    user (the user presets) goes to a fresh, empty folder and nobody's real files are touched. */
struct ScopedHome
{
    ScopedHome() : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedHome() { setenv ("HOME", previous.toRawUTF8(), 1); }

    ScopedHome (const ScopedHome&) = delete;
    ScopedHome& operator= (const ScopedHome&) = delete;

    ScopedTemporaryFolder home { "halvo-home" };
    juce::String previous;
};

} // namespace halvo::test
