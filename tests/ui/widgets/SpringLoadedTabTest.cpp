#include "support/EditorTestSupport.h"
#include "ui/widgets/ModSourceDrag.h"
#include "ui/widgets/SpringLoadedTab.h"

#include <gtest/gtest.h>

namespace halvo
{

TEST (SpringLoadedTab, ASourceRestingOnItOpensItAndOnePassingOverDoesNot)
{
    SpringLoadedTab tab;
    int clicks = 0;
    tab.onClick = [&clicks] { ++clicks; };

    using Details = juce::DragAndDropTarget::SourceDetails;
    const Details source (ModSourceDrag::describe ("LFO1"), nullptr, {});
    EXPECT_TRUE (tab.isInterestedInDragSource (source));
    EXPECT_FALSE (tab.isInterestedInDragSource (Details (juce::var ("a file"), nullptr, {})));

    // Passing over: it leaves before the tab opens.
    tab.itemDragEnter (source);
    test::runMessageLoop (SpringLoadedTab::hoverMilliseconds / 2);
    tab.itemDragExit (source);
    test::runMessageLoop (SpringLoadedTab::hoverMilliseconds);
    EXPECT_EQ (clicks, 0);

    // Resting: the tab opens once, however long the chip stays.
    tab.itemDragEnter (source);
    EXPECT_TRUE (test::runMessageLoopUntil ([&clicks] { return clicks > 0; }, 2 * SpringLoadedTab::hoverMilliseconds));
    test::runMessageLoop (2 * SpringLoadedTab::hoverMilliseconds);
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (tab.isSourceHovering());

    // Let go on the tab before it opened: nothing.
    tab.itemDragEnter (source);
    tab.itemDropped (source);
    test::runMessageLoop (2 * SpringLoadedTab::hoverMilliseconds);
    EXPECT_EQ (clicks, 1);
}

} // namespace halvo
