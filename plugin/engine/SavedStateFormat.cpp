#include "engine/SavedStateFormat.h"

#include "modulation/ModulationNames.h"

#include <cmath>
#include <cstring>

namespace halvo
{

const juce::Identifier SavedStateFormat::rootType { "HALVO_SYNTH_STATE" };
const juce::Identifier SavedStateFormat::routesType { "MOD_ROUTES" };
const juce::Identifier SavedStateFormat::customLfoType { "LFO_CUSTOM" };
const juce::Identifier SavedStateFormat::fxOrderType { "FX_ORDER" };

namespace
{
    const juce::Identifier routeType { "ROUTE" };
    const juce::Identifier lfoType { "LFO" };
    const juce::Identifier srcId { "src" }, dstId { "dst" }, depthId { "depth" }, enabledId { "enabled" };
    const juce::Identifier idxId { "idx" }, activeId { "active" }, pointsId { "points" };
    const juce::Identifier slotsId { "slots" };

    constexpr uint32_t stateMagic = 0x21324356; // "VC2!" read as a little-endian word
    constexpr int headerBytes = 8;

    /** How deep the elements of an XML text nest, counted without parsing. Comments,
        declarations and CDATA sections are stepped over; a tag ending in "/>" opens nothing. */
    int deepestElementNesting (const char* text, size_t length, int stopAbove)
    {
        int depth = 0, deepest = 0;
        size_t i = 0;

        const auto startsWith = [&] (size_t at, const char* prefix)
        {
            const auto n = std::strlen (prefix);
            return at + n <= length && std::memcmp (text + at, prefix, n) == 0;
        };
        const auto skipPast = [&] (size_t from, const char* terminator)
        {
            const auto n = std::strlen (terminator);
            for (size_t k = from; k + n <= length; ++k)
                if (std::memcmp (text + k, terminator, n) == 0)
                    return k + n;
            return length;
        };

        while (i < length)
        {
            if (text[i] != '<')
            {
                ++i;
                continue;
            }

            if (startsWith (i, "<!--"))        { i = skipPast (i + 4, "-->"); continue; }
            if (startsWith (i, "<![CDATA["))   { i = skipPast (i + 9, "]]>"); continue; }
            if (startsWith (i, "<?") || startsWith (i, "<!")) { i = skipPast (i + 2, ">"); continue; }

            if (startsWith (i, "</"))
            {
                depth = std::max (0, depth - 1);
                i = skipPast (i + 2, ">");
                continue;
            }

            // An opening tag: find its end outside quoted attribute values.
            char quote = 0;
            size_t k = i + 1;
            for (; k < length; ++k)
            {
                const char c = text[k];
                if (quote != 0)       { if (c == quote) quote = 0; }
                else if (c == '"' || c == '\'') quote = c;
                else if (c == '>')    break;
            }

            const bool selfClosing = k < length && k > i + 1 && text[k - 1] == '/';
            if (! selfClosing)
            {
                deepest = std::max (deepest, ++depth);
                if (deepest > stopAbove)
                    return deepest;
            }
            i = k + 1;
        }

        return deepest;
    }

    float finiteOr (double value, float fallback) noexcept
    {
        return std::isfinite (value) ? (float) value : fallback;
    }
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> SavedStateFormat::unwrap (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return {};

    // The stored length counts the text only; a block cut short keeps what it has.
    const auto storedLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength == 0)
        return {};

    const auto available = (size_t) sizeInBytes - headerBytes;
    const auto* text = bytes + headerBytes;
    const auto textLength = ::strnlen (text, std::min ((size_t) storedLength, available));
    if (textLength == 0)
        return {};

    if (! juce::CharPointer_UTF8::isValidString (text, (int) textLength))
        return {};

    if (deepestElementNesting (text, textLength, maxElementNesting) > maxElementNesting)
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) textLength));
}

//==============================================================================
juce::ValueTree SavedStateFormat::makeRoutesTree (const std::vector<UserModRoute>& routes)
{
    juce::ValueTree tree (routesType);
    for (const auto& route : routes)
    {
        juce::ValueTree child (routeType);
        child.setProperty (srcId, route.sourceKey, nullptr);
        child.setProperty (dstId, route.destinationKey, nullptr);
        child.setProperty (depthId, route.depth, nullptr);
        child.setProperty (enabledId, route.enabled, nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree;
}

std::vector<UserModRoute> SavedStateFormat::readRoutes (const juce::ValueTree& routesTree)
{
    std::vector<UserModRoute> routes;
    for (const auto& child : routesTree)
    {
        if ((int) routes.size() >= ModRouteList::maxRoutes)
            break;
        if (! child.hasType (routeType))
            continue;

        UserModRoute route;
        route.sourceKey = child.getProperty (srcId).toString();
        route.destinationKey = child.getProperty (dstId).toString();
        if (findSourceByName (route.sourceKey) == nullptr || findDestByName (route.destinationKey) == nullptr)
            continue;

        // Depths are -1..1 everywhere else; a hostile or damaged value must not reach the
        // matrices as a huge or non-finite factor.
        route.depth = juce::jlimit (-1.0f, 1.0f, finiteOr ((double) child.getProperty (depthId, 0.0), 0.0f));
        route.enabled = (bool) child.getProperty (enabledId, true);
        routes.push_back (route);
    }
    return routes;
}

//==============================================================================
juce::String SavedStateFormat::formatPoints (const std::vector<LfoPoint>& points)
{
    juce::String text;
    text.preallocateBytes (points.size() * 18);
    for (const auto& point : points)
        text << juce::String (point.x, 5) << ',' << juce::String (point.y, 5) << ',';
    return text;
}

std::vector<LfoPoint> SavedStateFormat::parsePoints (const juce::String& text)
{
    juce::StringArray tokens;
    for (int start = 0; start <= text.length();)
    {
        auto comma = text.indexOfChar (start, ',');
        if (comma < 0)
            comma = text.length();
        tokens.add (text.substring (start, comma));
        start = comma + 1;
    }

    const auto number = [] (const juce::String& token, float low, float high)
    {
        return juce::jlimit (low, high, finiteOr (token.getDoubleValue(), 0.0f));
    };

    std::vector<LfoPoint> points;
    for (int i = 0; i + 1 < tokens.size(); i += 2)
    {
        if (tokens[i].isEmpty())
            break;
        points.push_back ({ number (tokens[i], 0.0f, 1.0f), number (tokens[i + 1], -1.0f, 1.0f) });
    }
    return points;
}

juce::ValueTree SavedStateFormat::makeCustomLfoTree (const CustomLfoSet& lfos)
{
    juce::ValueTree tree (customLfoType);
    for (size_t i = 0; i < lfos.size(); ++i)
    {
        const auto& lfo = lfos[i];
        if (lfo.points.empty() && ! lfo.active)
            continue;

        juce::ValueTree child (lfoType);
        child.setProperty (idxId, (int) i + 1, nullptr);
        child.setProperty (activeId, lfo.active, nullptr);
        child.setProperty (pointsId, formatPoints (lfo.points), nullptr);
        tree.appendChild (child, nullptr);
    }
    return tree.getNumChildren() > 0 ? tree : juce::ValueTree();
}

SavedStateFormat::CustomLfoSet SavedStateFormat::readCustomLfos (const juce::ValueTree& customLfoTree)
{
    CustomLfoSet lfos;
    for (const auto& child : customLfoTree)
    {
        if (! child.hasType (lfoType))
            continue;

        const int lfoNumber = (int) child.getProperty (idxId, 0);
        if (lfoNumber < 1 || lfoNumber > numLfos)
            continue;

        auto& lfo = lfos[(size_t) (lfoNumber - 1)];
        lfo.active = (bool) child.getProperty (activeId, false);
        lfo.points = parsePoints (child.getProperty (pointsId).toString());
    }
    return lfos;
}

//==============================================================================
juce::ValueTree SavedStateFormat::makeFxOrderTree (const FxRack::Order& order)
{
    juce::StringArray slots;
    for (const int slot : order)
        slots.add (juce::String (slot));

    juce::ValueTree tree (fxOrderType);
    tree.setProperty (slotsId, slots.joinIntoString (" "), nullptr);
    return tree;
}

std::optional<FxRack::Order> SavedStateFormat::readFxOrder (const juce::ValueTree& fxOrderTree)
{
    if (! fxOrderTree.isValid())
        return std::nullopt;

    juce::StringArray tokens;
    tokens.addTokens (fxOrderTree.getProperty (slotsId).toString(), " ", {});
    tokens.removeEmptyStrings();
    if (tokens.size() != numFxSlots)
        return std::nullopt;

    FxRack::Order order {};
    std::array<bool, numFxSlots> seen {};
    for (int k = 0; k < numFxSlots; ++k)
    {
        const auto& token = tokens[k];
        if (! token.containsOnly ("0123456789") || token.length() > 1)
            return std::nullopt;

        const int slot = token.getIntValue();
        if (slot >= numFxSlots || seen[(size_t) slot])
            return std::nullopt;

        seen[(size_t) slot] = true;
        order[(size_t) k] = slot;
    }
    return order;
}

} // namespace halvo
