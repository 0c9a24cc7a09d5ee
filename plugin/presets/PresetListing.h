#pragma once

#include "presets/PresetInfo.h"

#include <optional>
#include <vector>

namespace halvo
{

/** The catalogue's contents at one moment: the presets it lists, sorted by name, and the
    factory presets a user preset of exactly their name hides (kept, so that they come back
    when that user preset goes). A value: the catalogue publishes a new one for every change
    and never alters one it has handed out.

    The rules: every readable preset of both folders is listed, except a factory preset when a
    user preset has exactly its name; two files of one folder with one name are both listed. */
struct PresetListing
{
    std::vector<PresetInfo> presets;
    std::vector<PresetInfo> hiddenFactoryPresets;

    /** True once both folders were read through at least once. */
    bool complete = false;

    /** The listing of these presets (the factory folder's and the user folder's, in any
        order): hidden ones set aside, the rest sorted. */
    static PresetListing compose (std::vector<PresetInfo> found);

    /** This listing with one file's entry brought up to date: `entry` replaces whatever the
        file was listed as, or, when empty, the file leaves the listing (it was removed or can
        no longer be read). Costs one copy of the listing, not a sort. */
    PresetListing withFile (const juce::File& file, const std::optional<PresetInfo>& entry) const;

    /** Natural order ignoring case ("Bass 2" before "Bass 10"); factory and user mixed. */
    static bool comesBefore (const PresetInfo& a, const PresetInfo& b);
};

} // namespace halvo
