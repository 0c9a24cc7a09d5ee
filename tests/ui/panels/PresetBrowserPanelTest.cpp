#include "ui/panels/PresetBrowserPanel.h"

#include <gtest/gtest.h>

namespace halvo
{

TEST (PresetBrowserPanel, TagsAreTakenFromACommaListTrimmedAndWithoutBlanks)
{
    const struct { const char* typed; juce::StringArray tags; } cases[] = {
        { "a, ,b,  c", { "a", "b", "c" } },
        { "bass, dark", { "bass", "dark" } },
        { "", {} },
        { " , ,", {} },
        { "Lo-Fi;Keys, \"Pad\"", { "Lo-Fi;Keys", "\"Pad\"" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetBrowserPanel::parseTags (c.typed), c.tags) << c.typed;
}

TEST (PresetBrowserPanel, TheTagColumnMarksFactoryPresets)
{
    PresetInfo info;
    info.tags = { "Bass", "Dark" };
    EXPECT_EQ (PresetBrowserPanel::tagColumnText (info), "Bass / Dark");
    info.isFactory = true;
    EXPECT_EQ (PresetBrowserPanel::tagColumnText (info), "[FACTORY]  Bass / Dark");
}

} // namespace halvo
