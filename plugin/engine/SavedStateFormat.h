#pragma once

#include "capture/CaptureEngine.h"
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
    the XML text into bytes, the user routes, the drawn LFO shapes, the rack's order and the
    captured sound.

    A state is a "HALVO_SYNTH_STATE" document: the parameter tree's "PARAM" children, then
    "MOD_ROUTES" with one "ROUTE" per user route, then "LFO_CUSTOM" with one "LFO" per LFO
    that has points or plays its drawing, then "CAPTURED_SOUND" while a sound is captured,
    then "FX_ORDER" with the effects rack's order. The processor assembles and restores the
    document; this class only converts between the document and the processor's data.
    Everything that reads takes hostile input: it never throws, never recurses on the input's
    nesting, clamps what it reads and reads no more than a state of ours can hold. */
class SavedStateFormat
{
public:
    static const juce::Identifier rootType;    // "HALVO_SYNTH_STATE"
    static const juce::Identifier routesType;  // "MOD_ROUTES"
    static const juce::Identifier customLfoType; // "LFO_CUSTOM"
    static const juce::Identifier fxOrderType; // "FX_ORDER"
    static const juce::Identifier capturedSoundType; // "CAPTURED_SOUND"

    /** Documents nest three levels deep; anything deeper than this is not one of ours, and
        refusing it keeps the recursive XML reader far away from the end of the stack. */
    static constexpr int maxElementNesting = 32;

    /** A state of ours holds about 220 elements (a parameter each, 24 routes, ten drawings and
        the few records); a document of more is not one of ours, and refusing it bounds what a
        restore walks through element by element. */
    static constexpr int maxElements = 4096;

    /** The longest text a state may hold: about twice the largest state this synthesizer
        writes (a captured sound at its longest, ten drawings at their most points, every
        route: 2 to 2.2 MB), so that any state accepted loads quickly. */
    static constexpr int maxTextBytes = 4 * 1024 * 1024;

    //==============================================================================
    /** The XML document inside a saved-state block: "VC2!", a little-endian 32-bit length,
        the text, a zero byte. Null when the block is too short, has another magic, a zero
        length, text longer than maxTextBytes, text that is not UTF-8 or not XML, that declares
        a document type or an entity (the framework's reader would expand them without end;
        no state of ours has one), nests deeper than maxElementNesting or holds more than
        maxElements elements. */
    static std::unique_ptr<juce::XmlElement> unwrap (const void* data, int sizeInBytes);

    //==============================================================================
    /** The number an attribute holds, as far as its text goes after white space and a '+'
        (0 for none), read without the framework's reader, whose exponent and integer
        arithmetic overflow on hostile digits. A number beyond the double range reads as NaN;
        callers check for finite values. A value that is not text converts as it is. */
    static double readNumber (const juce::var& value);

    /** A switch attribute: a number whose whole part is not 0, "true" or "yes" (any case). */
    static bool readFlag (const juce::var& value);

    //==============================================================================
    /** "MOD_ROUTES" with one "ROUTE" (src, dst, depth, enabled) per route, in list order. */
    static juce::ValueTree makeRoutesTree (const std::vector<UserModRoute>& routes);

    /** The routes of a "MOD_ROUTES" tree, in order: children that are not "ROUTE" or name a
        key outside the tables are dropped, at most ModRouteList::maxRoutes are taken, a
        missing depth reads as 0 and a missing "enabled" as on. */
    static std::vector<UserModRoute> readRoutes (const juce::ValueTree& routesTree);

    //==============================================================================
    using CustomLfo = LfoDrawing;
    using CustomLfoSet = std::array<CustomLfo, numLfos>;

    /** The most points read from one drawing's text. A drawing keeps at most maxLfoPoints
        (LfoCustomShapes thins a longer one to its table); a text of more than this many is
        not one any version of the synthesizer wrote, and the drawing is left out. */
    static constexpr int maxReadablePoints = 64 * maxLfoPoints;

    /** Points as "x,y," pairs with five decimals each; an empty list gives an empty text. */
    static juce::String formatPoints (const std::vector<LfoPoint>& points);

    /** Reads "x,y,x,y,..." pairs from the start until an empty x or an incomplete pair, in one
        pass; each number parses as far as it goes after white space and a '+' (0 for none or
        beyond the double range); x is clamped to 0..1 and y to -1..1. Nothing when the text
        holds more than maxReadablePoints pairs. */
    static std::optional<std::vector<LfoPoint>> parsePoints (const juce::String& text);

    /** "LFO_CUSTOM" with an "LFO" (idx 1..10, active, points) for every LFO that has points
        or is active; an invalid tree when there is none, since the element is then left out. */
    static juce::ValueTree makeCustomLfoTree (const CustomLfoSet& lfos);

    /** The ten LFOs as a "LFO_CUSTOM" tree describes them: LFOs it does not mention are empty
        and inactive, "LFO" children with an idx outside 1..10 are skipped, and a later child
        for the same LFO replaces an earlier one (only the last is read). An LFO whose points
        are more than maxReadablePoints reads as empty and inactive. An invalid tree gives ten
        empty LFOs. */
    static CustomLfoSet readCustomLfos (const juce::ValueTree& customLfoTree);

    //==============================================================================
    /** "FX_ORDER" whose "slots" holds the rack's seven slot numbers in chain order, separated
        by spaces ("0 1 2 3 4 5 6"). */
    static juce::ValueTree makeFxOrderTree (const FxRack::Order& order);

    /** The order an "FX_ORDER" tree holds; nothing when the tree is missing or its slots are
        not exactly the numbers 0 to 6, each once, so that a damaged order never drops or
        doubles an effect. */
    static std::optional<FxRack::Order> readFxOrder (const juce::ValueTree& fxOrderTree);

    //==============================================================================
    /** "CAPTURED_SOUND": the root (Hz), confidence, pitched, the grain source's rate and
        sample count as attributes, and the cycle and the grain source as 32-bit floats, their
        bytes stored plane by plane (every sample's first byte, then every second byte, ...),
        zlib-compressed and in Base64 ("cycle", "grains"). The planes put the signs and
        exponents, which repeat, side by side, where zlib finds them. */
    static juce::ValueTree makeCapturedSoundTree (const CaptureEngine::Sound& sound);

    /** The sound a "CAPTURED_SOUND" tree holds; nothing when the tree is missing or damaged:
        an attribute missing or not finite, a rate outside 1 kHz..768 kHz, more grain samples
        than CaptureEngine::maxGrainSamples, data that does not unpack to exactly the stated
        number of samples, or a sample that is not finite or beyond twice full scale. The root
        is clamped to the engine's range and the confidence to 0..1. */
    static std::optional<CaptureEngine::Sound> readCapturedSound (const juce::ValueTree& capturedSoundTree);
};

} // namespace halvo
