#include "presets/PresetListing.h"

#include <algorithm>
#include <set>

namespace halvo
{

namespace
{
    /** Puts the entry after every listed entry that does not sort after it. The list was
        sorted with the same order; should the natural comparison not be a strict weak order
        for some strings, the search still ends inside the list. */
    void insertSorted (std::vector<PresetInfo>& list, PresetInfo entry)
    {
        const auto at = std::upper_bound (list.begin(), list.end(), entry, PresetListing::comesBefore);
        list.insert (at, std::move (entry));
    }

    bool listsUserPresetNamed (const std::vector<PresetInfo>& list, const juce::String& name)
    {
        return std::any_of (list.begin(), list.end(), [&name] (const PresetInfo& info) { return ! info.isFactory && info.name == name; });
    }
} // namespace

bool PresetListing::comesBefore (const PresetInfo& a, const PresetInfo& b)
{
    return a.name.compareNatural (b.name, false) < 0;
}

PresetListing PresetListing::compose (std::vector<PresetInfo> found)
{
    // Names are matched exactly: a user preset that differs only in case hides nothing.
    std::set<juce::String> userNames;
    for (const auto& info : found)
        if (! info.isFactory)
            userNames.insert (info.name);

    PresetListing listing;
    listing.presets.reserve (found.size());
    for (auto& info : found)
    {
        if (info.isFactory && userNames.count (info.name) > 0)
            listing.hiddenFactoryPresets.push_back (std::move (info));
        else
            listing.presets.push_back (std::move (info));
    }

    // Stable, and never std::sort: names come from files, and the natural comparison is not
    // guaranteed to be a strict weak order for every string, which std::sort's unguarded
    // loops rely on to stay inside the range.
    std::stable_sort (listing.presets.begin(), listing.presets.end(), comesBefore);
    return listing;
}

PresetListing PresetListing::withFile (const juce::File& file, const std::optional<PresetInfo>& entry) const
{
    auto result = *this;

    // Whatever the file was listed as goes first; a user preset that goes may uncover
    // factory presets of its name.
    std::vector<juce::String> uncoveredNames;
    const auto isThisFile = [&file] (const PresetInfo& info) { return info.file == file; };
    for (const auto& info : result.presets)
        if (isThisFile (info) && ! info.isFactory)
            uncoveredNames.push_back (info.name);
    std::erase_if (result.presets, isThisFile);
    std::erase_if (result.hiddenFactoryPresets, isThisFile);

    if (entry.has_value())
    {
        if (! entry->isFactory)
        {
            const auto isCovered = [&entry] (const PresetInfo& info) { return info.isFactory && info.name == entry->name; };
            for (auto& info : result.presets)
                if (isCovered (info))
                    result.hiddenFactoryPresets.push_back (info);
            std::erase_if (result.presets, isCovered);
            insertSorted (result.presets, *entry);
        }
        else if (listsUserPresetNamed (result.presets, entry->name))
        {
            result.hiddenFactoryPresets.push_back (*entry);
        }
        else
        {
            insertSorted (result.presets, *entry);
        }
    }

    for (const auto& name : uncoveredNames)
    {
        if (listsUserPresetNamed (result.presets, name))
            continue;

        const auto isUncovered = [&name] (const PresetInfo& info) { return info.name == name; };
        for (auto& info : result.hiddenFactoryPresets)
            if (isUncovered (info))
                insertSorted (result.presets, info);
        std::erase_if (result.hiddenFactoryPresets, isUncovered);
    }

    return result;
}

} // namespace halvo
