/*
 * Checks how PresetListing turns a flat list of preset records into the visible catalogue: a user
 * preset hides factory presets of exactly its name, and entries sort naturally. entry builds
 * records whose paths are only names, and describe flattens a listing into text that gtest can
 * compare. The second test applies changes one at a time through withFile. After every step it
 * compares the result with compose run over all the files the steps have left, so the incremental
 * path and the full rebuild must agree.
 */
#include "presets/PresetListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace halvo;

PresetInfo entry (const juce::String& fileName, const juce::String& name, bool isFactory)
{
    PresetInfo info;
    info.name = name;
    // Factory and user records go to different folders, so the same file name in each gives two
    // distinct files; for example entry ("pad", "Pad", true) points at /presets/factory/pad.halvo.
    info.file = juce::File ("/presets").getChildFile (isFactory ? "factory" : "user").getChildFile (fileName + ".halvo");
    info.isFactory = isFactory;
    return info;
}

/** "F name" / "U name" per listed entry, in listing order, then "hidden: ..." sorted. */
std::vector<std::string> describe (const PresetListing& listing)
{
    std::vector<std::string> texts;
    for (const auto& info : listing.presets)
        texts.push_back ((info.isFactory ? "F " : "U ") + info.name.toStdString());
    std::vector<std::string> hidden;
    for (const auto& info : listing.hiddenFactoryPresets)
        hidden.push_back ("hidden: " + info.name.toStdString() + " (" + info.file.getFileName().toStdString() + ")");
    // Hidden entries are sorted, so two listings match whatever order they keep hidden records in.
    // The visible part keeps its own order, because that order is what the tests check.
    std::sort (hidden.begin(), hidden.end());
    texts.insert (texts.end(), hidden.begin(), hidden.end());
    return texts;
}

TEST (PresetListing, ComposeHidesFactoryPresetsNamedLikeAUserPresetAndSortsNaturally)
{
    const auto listing = PresetListing::compose ({
        entry ("pad", "Pad", true), entry ("pad2", "Pad", true), entry ("bass10", "Bass 10", true),
        entry ("mypad", "Pad", false), entry ("bass2", "bass 2", false), entry ("lead", "lead", false),
        entry ("Lead", "Lead", true) });

    // Both factory files named "Pad" are hidden by the user's "Pad", but the user's "lead" hides
    // nothing, since names must match exactly. "bass 2" comes before "Bass 10" because digits
    // compare as numbers and case is ignored.
    EXPECT_EQ (describe (listing), (std::vector<std::string> {
        "U bass 2", "F Bass 10", "U lead", "F Lead", "U Pad", "hidden: Pad (pad.halvo)", "hidden: Pad (pad2.halvo)" }))
        << "names that differ only in case hide nothing, and keep the order they were found in";
}

/** Each file change made one at a time gives the listing a full composition of the same files
    gives: the incremental path and the scan never disagree. */
TEST (PresetListing, OneFileAtATimeAgreesWithComposingEverything)
{
    // removed marks a step that takes the file away; name is then unused.
    struct Step { const char* what; const char* file; const char* name; bool isFactory; bool removed; };
    const Step steps[] = {
        { "a factory preset arrives", "pad", "Pad", true, false },
        { "another", "bell", "Bell", true, false },
        { "a user preset of its name hides it", "mypad", "Pad", false, false },
        { "a second factory file of that name stays hidden", "pad2", "Pad", true, false },
        { "a user preset renamed in its file uncovers both", "mypad", "Pad Two", false, false },
        { "hidden again", "other", "Pad", false, false },
        { "the star on a user preset keeps one entry", "other", "Pad", false, false },
        { "a second user preset of that name", "second", "Pad", false, false },
        { "one of two user presets of a name goes: still hidden", "other", "", false, true },
        { "the last one goes: both come back", "second", "", false, true },
        { "a factory file goes", "bell", "", true, true },
        { "a file becomes unreadable", "pad", "", true, true },
    };

    // Keyed by full path, so writing the same file again replaces its record as a rewrite on disk
    // would, and a removal erases by the same key.
    std::map<std::string, PresetInfo> files;   // what the folders hold after each step
    PresetListing incremental;
    for (const auto& step : steps)
    {
        const auto info = entry (step.file, step.name, step.isFactory);
        if (step.removed)
        {
            files.erase (info.file.getFullPathName().toStdString());
            // An empty optional tells the listing that the file is gone or no longer readable; the
            // last step models an unreadable file this way.
            incremental = incremental.withFile (info.file, std::nullopt);
        }
        else
        {
            files[info.file.getFullPathName().toStdString()] = info;
            incremental = incremental.withFile (info.file, info);
        }

        // The map yields records in path order, which gives compose the same input order at every
        // step.
        std::vector<PresetInfo> all;
        for (const auto& [path, file] : files)
            all.push_back (file);
        // Comparing after every step makes a disagreement name the exact step and file that caused
        // it.
        EXPECT_EQ (describe (incremental), describe (PresetListing::compose (all))) << step.what << " (" << step.file << ")";
    }
}

} // namespace
