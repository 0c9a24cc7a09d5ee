/*
 * Lays out and paints the effects rack as seven module cards, each built from a static table entry
 * naming its title, on-switch parameter, optional mode parameter and labelled knob parameters. The
 * chain order is not stored here: it is read from the currentOrder callback, and an arrow button
 * passes a one-step move to the moveSlot callback and then lays the panel out again. resized
 * copies the order into shownOrder and places the cards in that order, storing each card's bounds
 * and position in its Row. paint draws from those stored bounds, so it depends on a prior resized.
 * refresh re-runs the layout when an order set elsewhere differs from shownOrder.
 */
#include "ui/panels/FxRackPanel.h"

#include "parameters/ParameterIds.h"
#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

namespace halvo
{
namespace
{
    using Rect = juce::Rectangle<int>;

    // One knob of a card: its caption and the parameter ID it is bound to.
    struct KnobEntry
    {
        const char* label;
        const char* id;
    };

    struct ModuleCard
    {
        const char* title;
        const char* onId;
        const char* modeId;   // null: no mode selector
        std::vector<KnobEntry> knobs;
    };

    // The cards in module-index order; a module's index here is the value the order callbacks use
    // for it. Built once on first call and shared by every panel.
    const std::array<ModuleCard, FxRackPanel::numModules>& moduleTable()
    {
        static const std::array<ModuleCard, FxRackPanel::numModules> table { {
            { "EQ", ids::rackEqOn, nullptr,
              { { "LOW", ids::rackEqLow }, { "FREQ", ids::rackEqBellFreq },
                { "BELL", ids::rackEqBell }, { "HIGH", ids::rackEqHigh } } },
            { "COMP", ids::rackCompOn, nullptr,
              { { "THR", ids::rackCompThresh }, { "RATIO", ids::rackCompRatio },
                { "ATK", ids::rackCompAttack }, { "REL", ids::rackCompRelease },
                { "GAIN", ids::rackCompMakeup } } },
            { "DISTORT", ids::rackDistOn, ids::rackDistMode,
              { { "DRIVE", ids::rackDistDrive }, { "MIX", ids::rackDistMix } } },
            { "SATURATE", ids::rackSatOn, nullptr,
              { { "DRIVE", ids::rackSatDrive }, { "MIX", ids::rackSatMix } } },
            { "CHORUS", ids::rackChorOn, nullptr,
              { { "RATE", ids::rackChorRate }, { "DEPTH", ids::rackChorDepth },
                { "FB", ids::rackChorFb }, { "MIX", ids::rackChorMix } } },
            { "DELAY", ids::rackDelayOn, nullptr,
              { { "TIME", ids::rackDelayTime }, { "FB", ids::rackDelayFb }, { "MIX", ids::rackDelayMix } } },
            { "REVERB", ids::rackRevOn, nullptr,
              { { "SIZE", ids::rackRevSize }, { "DAMP", ids::rackRevDamp },
                { "WIDTH", ids::rackRevWidth }, { "MIX", ids::rackRevMix } } },
        } };
        return table;
    }

    /** A knob needs this much height for a readable dial with its name and value; a card too
        low to give it that below its controls box's caption lets the knobs rise over it. */
    constexpr int knobRowHeight = 52;
    // Height of a card's title strip. paint fills it, and layoutRow keeps risen knobs at least two
    // pixels below it.
    constexpr int headerStripHeight = 28;
    /** The top of the controls box below the header strip, and its caption's height. */
    constexpr int controlsBoxGap = 8;
    constexpr int controlsCaptionHeight = 12;
} // namespace

FxRackPanel::FxRackPanel (juce::AudioProcessorValueTreeState& parameters,
                          std::function<void (int, int)> moveSlotCallback,
                          std::function<Order()> currentOrderCallback,
                          ModulationTargetRegistry modulationTargets)
    : EditorPanel (std::move (modulationTargets)),
      apvts (parameters),
      moveSlot (std::move (moveSlotCallback)),
      currentOrder (std::move (currentOrderCallback))
{
    // The rows must exist before the first order is taken, because resized indexes rows by the
    // order's values.
    buildRows();
    shownOrder = readOrder();
}

FxRackPanel::~FxRackPanel() = default;

void FxRackPanel::buildRows()
{
    const auto& table = moduleTable();
    for (int module = 0; module < numModules; ++module)
    {
        const auto& card = table[(size_t) module];
        auto& row = rows[(size_t) module];
        row.title = card.title;
        row.moduleIndex = module;

        // Every card has a switch and both arrows, whatever its table entry holds; only the mode
        // box and the knobs are optional.
        row.onButton = std::make_unique<juce::TextButton>();
        ControlBinding::styleToggle (*row.onButton, "ON");
        row.onAttachment = ControlBinding::bindToggle (*row.onButton, apvts.getParameter (card.onId));
        // The card's outline and title follow its switch.
        row.onButton->onClick = [this] { repaint(); };
        addAndMakeVisible (*row.onButton);

        row.upButton = makeArrow ("^", module, -1);
        row.downButton = makeArrow ("v", module, +1);

        if (card.modeId != nullptr)
        {
            row.modeBox = std::make_unique<juce::ComboBox>();
            ControlBinding::styleChoiceBox (*row.modeBox, brand::textWhite);
            row.modeAttachment = ControlBinding::bindChoiceBox (*row.modeBox, apvts.getParameter (card.modeId));
            addAndMakeVisible (*row.modeBox);
        }

        for (const auto& knobEntry : card.knobs)
        {
            auto knob = ControlBinding::makeKnob (apvts, knobEntry.id, knobEntry.label, ControlBinding::unitSuffix (apvts, knobEntry.id));
            // A parameter that makeKnob cannot bind gets no knob and no slot, so the card's
            // remaining knobs share its width.
            if (knob == nullptr)
                continue;
            addAndMakeVisible (*knob);
            offerModulationTarget (knob.get());
            row.knobs.push_back (std::move (knob));
        }
    }
}

std::unique_ptr<juce::TextButton> FxRackPanel::makeArrow (const juce::String& text, int module, int delta)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setColour (juce::TextButton::textColourOffId, brand::accentGold);
    button->setColour (juce::TextButton::buttonColourId, brand::panelRaised);
    button->setTooltip (delta < 0 ? "Move earlier in the chain" : "Move later in the chain");
    // Finds the module's current position by scanning from the end, so a module listed twice
    // resolves to its later position and one not listed resolves to position 0. Example: order
    // {0,1,2,3,4,5,6} and the DISTORT card (module 2) pressing down gives position 2 and target 3.
    button->onClick = [this, module, delta]
    {
        const auto order = readOrder();
        int position = 0;
        for (int k = numModules - 1; k >= 0; --k)
            if (order[(size_t) k] == module)
            {
                position = k;
                break;
            }

        // Clamping stops the first card moving earlier and the last moving later; such a press
        // changes nothing.
        const int target = juce::jlimit (0, numModules - 1, position + delta);
        if (target == position)
            return;

        if (moveSlot)
            moveSlot (position, target);
        // moveSlot is expected to have changed what currentOrder returns, so resized reads the new
        // order and renumbers the titles.
        resized();
        repaint();
    };
    addAndMakeVisible (*button);
    return button;
}

FxRackPanel::Order FxRackPanel::readOrder() const
{
    // Without a callback the cards keep their table order.
    return currentOrder ? currentOrder() : Order { 0, 1, 2, 3, 4, 5, 6 };
}

int FxRackPanel::headerHeight() const noexcept
{
    // The panel title's height: the panel height less 24, capped at 36. Example: a 300-pixel panel
    // gets 36, a 40-pixel one 16.
    return std::min (std::max (0, getHeight() - 24), 36);
}

juce::String FxRackPanel::cardTitle (const Row& row)
{
    // Numbers cards by their place in the chain, not their module index. Example: DISTORT in
    // position 2 reads "3  DISTORT".
    return juce::String (row.position + 1) + "  " + row.title;
}

void FxRackPanel::refresh()
{
    // A restored state may have brought another order.
    if (readOrder() != shownOrder)
    {
        resized();
        repaint();
    }
}

//==============================================================================
void FxRackPanel::resized()
{
    // Taking the order here keeps shownOrder equal to what was last laid out, which refresh
    // compares against.
    shownOrder = readOrder();
    const int w = getWidth(), h = getHeight();
    const int g = std::max (0, h - 24);
    const int t = headerHeight();
    const int wide = std::max (0, w - 28);
    // Four lines of cards fill the height left under the title with three 8-pixel gaps. Example: a
    // 600 by 400 panel gives g 376, t 36, r 79 and c 282, so the right column starts at x 304 and
    // the full-width last line ends at y 388, 12 above the bottom.
    const int r = std::max (0, (g - t - 24) / 4);
    const int c = std::max (0, (wide - 8) / 2);

    for (int k = 0; k < numModules; ++k)
    {
        // The clamp keeps an out-of-range order value from indexing past rows.
        auto& row = rows[(size_t) juce::jlimit (0, numModules - 1, shownOrder[(size_t) k])];
        row.position = k;
        const int line = k / 2;
        const int y = t + 12 + line * (r + 8);
        // Cards pair up two per line; the final card takes the whole width of the fourth line.
        if (k == numModules - 1)
            layoutRow (row, { 14, y, wide, r });
        else
            layoutRow (row, { k % 2 == 0 ? 14 : c + 22, y, c, r });
    }
}

void FxRackPanel::layoutRow (Row& row, Rect area)
{
    row.bounds = area;
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    // The header: title at the left, the arrows, the ON switch at the right end.
    const int b = std::max (0, w - 16);
    // The header spends up to 150 pixels on the title, then up to 42 on the switch and up to 48 on
    // the two arrows, from what is left. Example: a 282-pixel card has b 266 and free 116, so the
    // switch sits at x+234, 38 wide, ending 10 from the card's right.
    const int titleWidth = std::min (b, 150);
    int free = b - titleWidth;
    const int headerRow = std::min (std::max (0, h - 12), 24);
    const int controlHeight = std::max (0, headerRow - 4);

    const int onSlot = std::min (free, 42);
    row.onButton->setBounds (x + b - onSlot + 10, y + 8, std::max (0, onSlot - 4), controlHeight);
    free -= onSlot;

    const int arrows = std::min (free, 48);
    // The arrows end just left of the switch. In the 282-pixel example free is 74 after the
    // switch, giving arrowsLeft x+184, the up arrow at x+186 and the down arrow at x+210, each 20
    // wide.
    const int arrowsLeft = x + titleWidth + free - arrows + 8;
    const int upSlot = std::min (free, 24);
    row.upButton->setBounds (arrowsLeft + 2, y + 8, std::max (0, upSlot - 4), controlHeight);
    row.downButton->setBounds (arrowsLeft + upSlot + 2, y + 8, std::max (0, arrows - upSlot - 4), controlHeight);

    // The content below the header.
    int rest = std::max (0, h - 12 - headerRow);
    const int gap1 = std::min (rest, 8);
    rest = std::max (0, rest - gap1 - 16);
    const int gap2 = std::min (rest, 12);
    const int contentTop = y + headerRow + gap1 + gap2;
    const int contentHeight = rest - gap2;
    const int contentWidth = w - 16 < 17 ? 0 : w - 32;

    // The knobs go 14 below the content's top; in a low card they rise (over the controls
    // box's caption) until they have a readable height, but never into the header strip.
    int knobTop = contentTop + 14;
    int knobHeight = contentHeight;
    if (knobHeight < knobRowHeight)
    {
        // The knobs end 4 above the card's bottom and start 52 above that, but not above the
        // strip. In the 79-pixel example they start 30 below the top and are 45 tall instead of 7.
        knobTop = std::max (y + headerStripHeight + 2, y + h - 4 - knobRowHeight);
        knobHeight = std::max (knobHeight, y + h - 4 - knobTop);
    }

    int knobsLeft = x + 16;
    int knobsWidth = contentWidth;
    if (row.modeBox != nullptr)
    {
        // The mode box takes a quarter of the content width, at most 116, and the knobs move right
        // by that much.
        const int slot = std::min (contentWidth / 4, 116);
        // The selector sits 28 below the content's top; when that leaves it too low to read,
        // it is centred on the knobs instead.
        int boxTop = contentTop + 28;
        int boxHeight = contentHeight < 29 ? 0 : contentHeight - 28;
        if (boxHeight < 20)
        {
            boxHeight = std::min (22, knobHeight);
            // In a low card the box is at most 22 high and sits vertically centred on the knob
            // row.
            boxTop = knobTop + (knobHeight - boxHeight) / 2;
        }
        row.modeBox->setBounds (x + 20, boxTop, std::max (0, slot - 8), boxHeight);
        knobsLeft += slot;
        knobsWidth -= slot;
    }

    const int count = (int) row.knobs.size();
    if (count == 0)
        return;

    // Knobs share the width equally; the last also takes the remainder of the division. Each is
    // inset 4 pixels on both sides.
    const int slotWidth = std::max (0, knobsWidth) / count;
    for (int i = 0; i < count; ++i)
    {
        const int left = knobsLeft + i * slotWidth;
        const int width = i == count - 1 ? knobsLeft + std::max (0, knobsWidth) - left : slotWidth;
        row.knobs[(size_t) i]->setBounds (left + 4, knobTop, std::max (0, width - 8), knobHeight);
    }
}

//==============================================================================
void FxRackPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    // The whole panel is one rounded frame, with the rack's title and hint in the strip above the
    // cards.
    drawing::fillFramed (g, getLocalBounds().toFloat(), 6.0f, juce::Colour (0xFF080808), brand::separator, 1.0f);

    const int t = headerHeight();
    const Rect header (14, 7, std::max (0, w - 28), t);
    drawing::text (g, "FX RACK", header, brand::accentGold, brand::font (15.0f, true), juce::Justification::centredLeft);
    drawing::text (g, "module chain, use arrows to reorder", header, brand::textGreyDim, brand::font (10.0f),
                   juce::Justification::centredRight);

    for (int k = 0; k < numModules; ++k)
    {
        const auto& row = rows[(size_t) juce::jlimit (0, numModules - 1, shownOrder[(size_t) k])];
        const auto card = row.bounds;
        // Cards get bounds only in resized; a card not yet laid out is skipped.
        if (card.isEmpty())
            continue;

        const bool on = row.onButton->getToggleState();
        const auto area = card.toFloat();
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF1B1B1B), area.getY(),
                                                           juce::Colour (0xFF0E0E0E), area.getBottom()));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (on ? drawing::withAlphaByte (brand::accentGoldDim, 0xD9) : drawing::withAlphaByte (brand::separator, 0x8C));
        g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, on ? 1.4f : 1.0f);

        // The strip is clipped to the card's own height for a very low card.
        const int strip = std::min (card.getHeight(), headerStripHeight);
        g.setColour (drawing::withAlphaByte (brand::panelHeader, 0xF2));
        g.fillRoundedRectangle (area.withHeight ((float) strip), 6.0f);
        g.setColour (brand::separatorSoft);
        g.fillRect (card.getX() + 1, card.getY() + strip, std::max (0, card.getWidth() - 2), 1);

        drawing::text (g, cardTitle (row), { card.getX() + 10, card.getY(), std::max (0, card.getWidth() - 10), strip },
                       on ? brand::accentGold : brand::textGrey, brand::font (12.0f, true), juce::Justification::centredLeft);

        // The controls box, on enabled cards with room below the header. Its caption is left
        // out where the knobs of a low card have risen over it.
        const int boxTop = card.getY() + strip + controlsBoxGap;
        const int knobsBottom = row.knobs.empty() ? 0 : row.knobs.front()->getBottom() + 2;
        // The box's bottom lies between 8 and 2 above the card's bottom, stretched to 2 below the
        // knobs when they reach lower.
        const int boxBottom = std::min (card.getBottom() - 2, std::max (card.getBottom() - 8, knobsBottom));
        const auto box = Rect (card.getX() + 10, boxTop, std::max (0, card.getWidth() - 20), std::max (0, boxBottom - boxTop));
        if (! on || box.getHeight() < 8)
            continue;

        drawing::fillFramed (g, box.toFloat(), 4.0f, juce::Colour (0xFF0A0A0A), brand::separatorSoft, 1.0f);
        // The caption needs 12 pixels above the first knob; where the knobs have risen over it, it
        // is left out. A card without knobs measures against the box's bottom.
        const int firstControlTop = row.knobs.empty() ? box.getBottom() : row.knobs.front()->getY();
        if (firstControlTop >= box.getY() + controlsCaptionHeight)
            drawing::text (g, "CONTROLS", { box.getX() + 6, box.getY() + 2, box.getWidth() - 12, 10 },
                           brand::textGreyDim, brand::font (8.5f, true), juce::Justification::topLeft);
    }
}

} // namespace halvo
