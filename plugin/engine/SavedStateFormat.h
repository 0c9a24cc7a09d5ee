#pragma once

#include "fx/FxRack.h"
#include "modulation/LfoCustomShapes.h"
#include "modulation/ModRouteList.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace halvo
{

/** The pieces of the saved-state block that are not plain parameter values: the wrapping of
    the XML text into bytes, the user routes and the drawn LFO shapes.

    A state is a "HALVO_SYNTH_STATE" document: the parameter tree's "PARAM" children, then
    "MOD_ROUTES" with one "ROUTE" per user route, then "LFO_CUSTOM" with one "LFO" per LFO
    that has points or plays its drawing, then "FX_ORDER" with the effects rack's order. The processor assembles and restores the document;
    this class only converts between the document and the message-thread data. Everything
    that reads takes hostile input: it never throws, never recurses on the input's nesting
    and clamps what it reads. */
class SavedStateFormat
{
public:
    static const juce::Identifier rootType;    // "HALVO_SYNTH_STATE"
    static const juce::Identifier routesType;  // "MOD_ROUTES"
    static const juce::Identifier customLfoType; // "LFO_CUSTOM"
    static const juce::Identifier fxOrderType; // "FX_ORDER"

    /** Documents nest three levels deep; anything deeper than this is not one of ours, and
        refusing it keeps the recursive XML reader far away from the end of the stack. */
    static constexpr int maxElementNesting = 32;

    //==============================================================================
    /** The XML document inside a saved-state block: "VC2!", a little-endian 32-bit length,
        the text, a zero byte. Null when the block is too short, has another magic, a zero
        length, text that is not UTF-8 or not XML, or nests deeper than maxElementNesting. */
    static std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);

    //==============================================================================
    /** "MOD_ROUTES" with one "ROUTE" (src, dst, depth, enabled) per route, in list order. */
    static juce::ValueTree makeRoutesTree (const std::vector<UserModRoute>& routes);

    /** The routes of a "MOD_ROUTES" tree, in order: children that are not "ROUTE" or name a
        key outside the tables are dropped, at most ModRouteList::maxRoutes are taken, a
        missing depth reads as 0 and a missing "enabled" as on. */
    static std::vector<UserModRoute> readRoutes (const juce::ValueTree& routesTree);

    //==============================================================================
    struct CustomLfo
    {
        std::vector<LfoPoint> points;
        bool active = false;
    };
    using CustomLfoSet = std::array<CustomLfo, numLfos>;

    /** Points as "x,y," pairs with five decimals each; an empty list gives an empty text. */
    static juce::String formatPoints (const std::vector<LfoPoint>& points);

    /** Reads "x,y,x,y,..." pairs from the start until an empty x or an incomplete pair; each
        number parses as far as it goes (0 for none); x is clamped to 0..1 and y to -1..1. */
    static std::vector<LfoPoint> parsePoints (const juce::String& text);

    /** "LFO_CUSTOM" with an "LFO" (idx 1..10, active, points) for every LFO that has points
        or is active; an invalid tree when there is none, since the element is then left out. */
    static juce::ValueTree makeCustomLfoTree (const CustomLfoSet& lfos);

    /** The ten LFOs as a "LFO_CUSTOM" tree describes them: LFOs it does not mention are empty
        and inactive, "LFO" children with an idx outside 1..10 are skipped, and a later child
        for the same LFO replaces an earlier one. An invalid tree gives ten empty LFOs. */
    static CustomLfoSet readCustomLfos (const juce::ValueTree& customLfoTree);

    //==============================================================================
    /** "FX_ORDER" whose "slots" holds the rack's seven slot numbers in chain order, separated
        by spaces ("0 1 2 3 4 5 6"). */
    static juce::ValueTree makeFxOrderTree (const FxRack::Order& order);

    /** The order an "FX_ORDER" tree holds; nothing when the tree is missing or its slots are
        not exactly the numbers 0 to 6, each once, so that a damaged order never drops or
        doubles an effect. */
    static std::optional<FxRack::Order> readFxOrder (const juce::ValueTree& fxOrderTree);
};

} // namespace halvo
