/*
 * Accepts only modulation-source drags. Entering starts a timer that an exit or a drop cancels, so
 * only a drag resting hoverMilliseconds reaches timerCallback, which calls onClick.
 */
#include "ui/widgets/SpringLoadedTab.h"

#include "ui/widgets/ModSourceDrag.h"

namespace halvo
{

SpringLoadedTab::SpringLoadedTab() = default;
SpringLoadedTab::~SpringLoadedTab() = default;

bool SpringLoadedTab::isInterestedInDragSource (const SourceDetails& details)
{
    return ModSourceDrag::isSourceDrag (details.description);
}

void SpringLoadedTab::itemDragEnter (const SourceDetails&)
{
    startTimer (hoverMilliseconds);
}

void SpringLoadedTab::itemDragExit (const SourceDetails&)
{
    stopTimer();
}

void SpringLoadedTab::itemDropped (const SourceDetails&)
{
    stopTimer();
}

void SpringLoadedTab::timerCallback()
{
    // Stopped first, so the tab clicks only once per hover.
    stopTimer();
    if (onClick != nullptr)
        onClick();
}

} // namespace halvo
