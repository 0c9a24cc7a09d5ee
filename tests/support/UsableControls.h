#pragma once

#include "ui/widgets/HalvoKnob.h"
#include "ui/widgets/ModSourceChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace halvo::test
{

/** Every child of a panel: visible, inside the panel, clear of its siblings, every knob with a
    dial of at least 20 pixels and both of its texts, and every source chip wide enough for its
    caption. */
inline void expectUsable (juce::Component& panel, const juce::String& where)
{
    const auto inside = panel.getLocalBounds();
    const int count = panel.getNumChildComponents();
    for (int i = 0; i < count; ++i)
    {
        auto& child = *panel.getChildComponent (i);
        const auto bounds = child.getBounds();
        const auto name = where + " child " + juce::String (i) + " " + bounds.toString();
        EXPECT_TRUE (child.isVisible()) << name;
        EXPECT_FALSE (bounds.isEmpty()) << name;
        EXPECT_TRUE (inside.contains (bounds)) << name;

        for (int j = i + 1; j < count; ++j)
            EXPECT_FALSE (bounds.intersects (panel.getChildComponent (j)->getBounds()))
                << name << " overlaps child " << j << " " << panel.getChildComponent (j)->getBounds().toString();

        if (auto* knob = dynamic_cast<HalvoKnob*> (&child))
        {
            const auto knobLayout = HalvoKnob::computeLayout ((float) bounds.getWidth(), (float) bounds.getHeight(),
                                                              knob->getLabel().isNotEmpty(), knob->getShowValue(), knob->getSize());
            EXPECT_GE (knobLayout.diameter, 20.0f) << name << " knob " << knob->getLabel();
            EXPECT_TRUE (knobLayout.drawCaption) << name << " knob " << knob->getLabel();
            EXPECT_TRUE (knobLayout.drawValue) << name << " knob " << knob->getLabel();
        }

        if (auto* chip = dynamic_cast<ModSourceChip*> (&child))
            EXPECT_GE ((float) bounds.getWidth(), ModSourceChip::captionFont (bounds.getHeight()).getStringWidthFloat (chip->getCaption()))
                << name << " chip " << chip->getCaption();
    }
}

} // namespace halvo::test
