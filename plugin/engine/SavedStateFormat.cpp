/*
 * Turns the plugin's extra state into ValueTree children and back, and opens the binary block a
 * saved state arrives in. unwrap checks an eight-byte header, then the text's size, encoding,
 * document type and element nesting and count, before handing it to the XML parser. Modulation
 * routes, drawn LFO shapes, the effect order and the captured sound each have a make function that
 * writes a child tree and a read function that rejects or clamps anything out of range. readNumber
 * and readFlag let each reader accept values stored either as numbers or as text.
 */
#include "engine/SavedStateFormat.h"

#include "modulation/ModulationNames.h"
#include "util/XmlDeclarations.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace halvo
{

// Type names stored in saved data. The readers below match child types by name, so renaming one
// stops older data from being read back.
const juce::Identifier SavedStateFormat::rootType { "HALVO_SYNTH_STATE" };
const juce::Identifier SavedStateFormat::routesType { "MOD_ROUTES" };
const juce::Identifier SavedStateFormat::customLfoType { "LFO_CUSTOM" };
const juce::Identifier SavedStateFormat::fxOrderType { "FX_ORDER" };
const juce::Identifier SavedStateFormat::capturedSoundType { "CAPTURED_SOUND" };

namespace
{
    // Child and property names inside the trees. The make and read functions share these objects,
    // so each name is written once.
    const juce::Identifier routeType { "ROUTE" };
    const juce::Identifier lfoType { "LFO" };
    const juce::Identifier srcId { "src" }, dstId { "dst" }, depthId { "depth" }, enabledId { "enabled" };
    const juce::Identifier idxId { "idx" }, activeId { "active" }, pointsId { "points" };
    const juce::Identifier slotsId { "slots" };
    const juce::Identifier rootId { "root" }, confidenceId { "confidence" }, pitchedId { "pitched" };
    const juce::Identifier rateId { "rate" }, samplesId { "samples" }, cycleId { "cycle" }, grainsId { "grains" };

    constexpr uint32_t stateMagic = 0x21324356; // "VC2!" read as a little-endian word
    // Header layout: the magic word at byte 0, then the text length at byte 4, both little-endian,
    // then the text.
    constexpr int headerBytes = 8;
    // Caps the effect order text before it is split into tokens.
    constexpr int maxFxOrderChars = 64;

    /** Whether the elements of an XML text stay within the nesting and count given, found
        without parsing. Comments, declarations and CDATA sections are stepped over; a tag
        ending in "/>" opens nothing but counts as an element. */
    bool elementsWithinLimits (const char* text, size_t length, int maxNesting, int maxElements)
    {
        // depth never goes below 0, so stray closing tags cannot make room for extra nesting
        // later.
        int depth = 0, elements = 0;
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
            // Other <! and <? constructs are skipped up to the first '>', quoted or not.
            if (startsWith (i, "<?") || startsWith (i, "<!")) { i = skipPast (i + 2, ">"); continue; }

            if (startsWith (i, "</"))
            {
                depth = std::max (0, depth - 1);
                i = skipPast (i + 2, ">");
                continue;
            }

            // An opening tag: find its end outside quoted attribute values.
            char quote = 0;
            // A '>' inside a quoted attribute value does not close the tag: <a b="x>y"> ends at
            // its last '>'.
            size_t k = i + 1;
            for (; k < length; ++k)
            {
                const char c = text[k];
                if (quote != 0)       { if (c == quote) quote = 0; }
                else if (c == '"' || c == '\'') quote = c;
                else if (c == '>')    break;
            }

            if (++elements > maxElements)
                return false;

            // A tag cut off by the end of the text (k == length) counts as opening, and "<>" is
            // never self-closing.
            const bool selfClosing = k < length && k > i + 1 && text[k - 1] == '/';
            if (! selfClosing && ++depth > maxNesting)
                return false;
            i = k + 1;
        }

        return true;
    }

    float finiteOr (double value, float fallback) noexcept
    {
        // Non-finite values, including the NaN that leadingNumber gives on overflow, turn into the
        // fallback.
        return std::isfinite (value) ? (float) value : fallback;
    }

    bool isSpace (char c) noexcept
    {
        // Space plus the ASCII controls from tab through carriage return, the set std::isspace
        // uses in the C locale, tested without a locale.
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    /** The number a text starts with, as far as it goes: leading white space and a '+' are
        skipped, nothing readable gives 0, a number beyond the double range gives NaN. */
    double leadingNumber (const char* text, const char* end) noexcept
    {
        // std::from_chars accepts neither leading white space nor a '+', so both are stepped over
        // first. A '+' is skipped only before a digit or '.', so "+-3" stays unreadable and gives
        // 0.
        while (text < end && isSpace (*text))
            ++text;
        if (text + 1 < end && *text == '+' && (std::isdigit ((unsigned char) text[1]) || text[1] == '.'))
            ++text;

        double value = 0.0;
        // from_chars stops at the first character it cannot use, so "3.5kHz" reads as 3.5, while
        // "1e999" reports out of range and gives NaN.
        const auto error = std::from_chars (text, end, value).ec;
        if (error == std::errc::result_out_of_range)
            return std::numeric_limits<double>::quiet_NaN();
        return error == std::errc() ? value : 0.0;
    }
} // namespace

//==============================================================================
double SavedStateFormat::readNumber (const juce::var& value)
{
    // For a value that is not a string, void becomes 0 and anything else goes through var's own
    // conversion to double.
    if (! value.isString())
        return value.isVoid() ? 0.0 : (double) value;

    const auto* text = value.toString().toRawUTF8();
    return leadingNumber (text, text + std::strlen (text));
}

bool SavedStateFormat::readFlag (const juce::var& value)
{
    if (! value.isString())
        return (bool) value;

    // Text is true when its leading number truncates to non-zero, or when it is "true" or "yes" in
    // any case. So "2" and "-1.5" give true, while "0.9", "no" and an overflowing number give
    // false.
    const auto text = value.toString().trim();
    const double number = readNumber (text);
    return (std::isfinite (number) && std::trunc (number) != 0.0) || text.equalsIgnoreCase ("true") || text.equalsIgnoreCase ("yes");
}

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
    // strnlen stops at the first NUL within the smaller of the stored length and the bytes
    // present, so a NUL inside the text shortens it instead of reaching the parser.
    const auto textLength = ::strnlen (text, std::min ((size_t) storedLength, available));
    if (textLength == 0)
        return {};

    if (textLength > (size_t) maxTextBytes)
        return {};

    if (! juce::CharPointer_UTF8::isValidString (text, (int) textLength))
        return {};

    // Documents that declare a document type are refused outright, before any parsing.
    if (declaresDocumentType (text, textLength))
        return {};

    // The cheap scan runs before juce::parseXML, so deep or very large element trees never reach
    // the parser.
    if (! elementsWithinLimits (text, textLength, maxElementNesting, maxElements))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, (int) textLength));
}

//==============================================================================
juce::ValueTree SavedStateFormat::makeRoutesTree (const std::vector<UserModRoute>& routes)
{
    // Each route becomes one child holding its source and destination names, depth and enabled
    // flag, in list order.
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
        // The cap counts only accepted routes. Children after it are ignored, not treated as an
        // error.
        if ((int) routes.size() >= ModRouteList::maxRoutes)
            break;
        if (! child.hasType (routeType))
            continue;

        UserModRoute route;
        route.sourceKey = child.getProperty (srcId).toString();
        route.destinationKey = child.getProperty (dstId).toString();
        // Routes that name an unknown source or destination are skipped instead of failing the
        // whole list.
        if (findSourceByName (route.sourceKey) == nullptr || findDestByName (route.destinationKey) == nullptr)
            continue;

        // Depths are -1..1 everywhere else; a hostile or damaged value must not reach the
        // matrices as a huge or non-finite factor.
        route.depth = juce::jlimit (-1.0f, 1.0f, finiteOr (readNumber (child.getProperty (depthId, 0.0)), 0.0f));
        route.enabled = readFlag (child.getProperty (enabledId, true));
        routes.push_back (route);
    }
    return routes;
}

//==============================================================================
juce::String SavedStateFormat::formatPoints (const std::vector<LfoPoint>& points)
{
    // A stream, not a string appended to: each append to a string walks the whole text again.
    juce::MemoryOutputStream text (points.size() * 18 + 1);
    for (const auto& point : points)
        text << juce::String (point.x, 5) << ',' << juce::String (point.y, 5) << ',';
    return text.toString();
}

std::optional<std::vector<LfoPoint>> SavedStateFormat::parsePoints (const juce::String& text)
{
    // One pass over the bytes: each token ends at the next comma, which UTF-8 never hides
    // inside another character, and is read where it stands.
    const char* next = text.toRawUTF8();
    const char* const end = next + std::strlen (next);
    bool atEnd = next == end;

    const auto readToken = [&next, &atEnd, end] (bool& isEmpty)
    {
        // A token ends at the next comma or at the end of the text. An empty token reads as 0 and
        // is flagged, so the caller can stop.
        const auto* comma = static_cast<const char*> (std::memchr (next, ',', (size_t) (end - next)));
        const char* tokenEnd = comma != nullptr ? comma : end;
        isEmpty = tokenEnd == next;
        const double value = isEmpty ? 0.0 : leadingNumber (next, tokenEnd);

        // atEnd is set once a token has no comma after it, so the trailing comma that formatPoints
        // writes leaves one empty token to read.
        atEnd = comma == nullptr;
        next = atEnd ? end : comma + 1;
        return value;
    };

    const auto clamped = [] (double value, float low, float high)
    {
        return juce::jlimit (low, high, finiteOr (value, 0.0f));
    };

    std::vector<LfoPoint> points;
    while (! atEnd)
    {
        bool xEmpty = false, yEmpty = false;
        // An empty x, or an x with nothing after it, ends the list. "0.5,0.2," yields one point,
        // and its trailing empty token stops the loop. An empty y reads as 0.
        const double x = readToken (xEmpty);
        if (xEmpty || atEnd)
            break;

        const double y = readToken (yEmpty);
        // A drawing with more than maxReadablePoints points is rejected as a whole rather than cut
        // short.
        if ((int) points.size() == maxReadablePoints)
            return std::nullopt;

        // x is kept in 0..1 and y in -1..1; NaN or infinite values become 0 first.
        points.push_back ({ clamped (x, 0.0f, 1.0f), clamped (y, -1.0f, 1.0f) });
    }
    return points;
}

juce::ValueTree SavedStateFormat::makeCustomLfoTree (const CustomLfoSet& lfos)
{
    juce::ValueTree tree (customLfoType);
    for (size_t i = 0; i < lfos.size(); ++i)
    {
        const auto& lfo = lfos[i];
        // Inactive slots without points are left out. When no slot is written, the result is an
        // invalid ValueTree rather than an empty one.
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
    // Only the last child for each LFO counts, so only it is parsed: a document repeating one
    // long drawing many times costs no more than reading it once.
    std::array<juce::ValueTree, numLfos> lastChild;
    for (const auto& child : customLfoTree)
    {
        if (! child.hasType (lfoType))
            continue;

        // idx goes through readNumber, so "3" and 3 both work. Fractions truncate, so 2.7 selects
        // LFO 2 (slot 1). Anything outside 1..numLfos, NaN included, is ignored.
        const double lfoNumber = readNumber (child.getProperty (idxId, 0));
        if (lfoNumber >= 1.0 && lfoNumber < numLfos + 1.0)
            lastChild[(size_t) lfoNumber - 1] = child;
    }

    CustomLfoSet lfos;
    for (size_t i = 0; i < lfos.size(); ++i)
    {
        const auto& child = lastChild[i];
        if (! child.isValid())
            continue;

        // A drawing that parsePoints rejects leaves that LFO at its default instead of failing the
        // whole set.
        if (auto points = parsePoints (child.getProperty (pointsId).toString()))
            lfos[i] = { std::move (*points), readFlag (child.getProperty (activeId, false)) };
    }
    return lfos;
}

//==============================================================================
juce::ValueTree SavedStateFormat::makeFxOrderTree (const FxRack::Order& order)
{
    juce::StringArray slots;
    // Written as decimal slot numbers separated by single spaces, the form readFxOrder expects
    // back.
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

    // Seven digits and their spaces; a longer text is not an order, and is not split up.
    const auto slots = fxOrderTree.getProperty (slotsId).toString();
    if (slots.length() > maxFxOrderChars)
        return std::nullopt;

    juce::StringArray tokens;
    tokens.addTokens (slots, " ", {});
    tokens.removeEmptyStrings();
    if (tokens.size() != numFxSlots)
        return std::nullopt;

    FxRack::Order order {};
    std::array<bool, numFxSlots> seen {};
    for (int k = 0; k < numFxSlots; ++k)
    {
        const auto& token = tokens[k];
        // Each token must be a single digit, which limits slots to 0..9 before the numFxSlots
        // check.
        if (! token.containsOnly ("0123456789") || token.length() > 1)
            return std::nullopt;

        const int slot = token.getIntValue();
        // Together with the exact token count, this makes the order a permutation: each slot below
        // numFxSlots appears exactly once.
        if (slot >= numFxSlots || seen[(size_t) slot])
            return std::nullopt;

        seen[(size_t) slot] = true;
        order[(size_t) k] = slot;
    }
    return order;
}

//==============================================================================
namespace
{
    constexpr int bytesPerSample = (int) sizeof (float);
    constexpr double lowestGrainRate = 1000.0, highestGrainRate = 768000.0;
    // Analysed sounds are normalised to a peak of 1; anything far beyond is not one of ours.
    constexpr float largestSampleMagnitude = 2.0f;

    /** The samples' bytes, plane by plane, zlib-compressed, in standard Base64. */
    juce::String packSamples (const float* samples, size_t count)
    {
        // Byte b of sample i goes to position b × count + i. With two samples, both low bytes come
        // first, then both second bytes, and so on. The shifts take bytes low end first on any
        // machine. unpackSamples reverses exactly this layout.
        juce::MemoryBlock planes (count * bytesPerSample);
        auto* out = static_cast<uint8_t*> (planes.getData());
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            for (size_t plane = 0; plane < (size_t) bytesPerSample; ++plane)
                out[plane * count + i] = (uint8_t) (bits >> (8 * plane));
        }

        juce::MemoryOutputStream compressed;
        {
            // The compressor flushes its last bytes when it is destroyed, so compressed is
            // complete only after this block closes.
            juce::GZIPCompressorOutputStream zip (compressed);
            zip.write (planes.getData(), planes.getSize());
        }
        return juce::Base64::toBase64 (compressed.getData(), compressed.getDataSize());
    }

    // Built at compile time: each byte value maps to its 6-bit value in the standard alphabet, or
    // to -1 if it is not in that alphabet, '=' included.
    constexpr auto base64Values = []
    {
        std::array<int8_t, 256> values {};
        values.fill (-1);
        for (int i = 0; i < 26; ++i)
        {
            values[(size_t) ('A' + i)] = (int8_t) i;
            values[(size_t) ('a' + i)] = (int8_t) (26 + i);
        }
        for (int i = 0; i < 10; ++i)
            values[(size_t) ('0' + i)] = (int8_t) (52 + i);
        values[(size_t) '+'] = 62;
        values[(size_t) '/'] = 63;
        return values;
    }();

    /** Strict standard Base64 ("A-Za-z0-9+/", '=' only as the last one or two characters, a
        length that is a multiple of four), decoded in one pass; nothing for anything else or
        for more than maxBytes. The framework's decoder writes a byte at a time and took a
        quarter of a restore. */
    std::optional<std::vector<uint8_t>> decodeBase64 (const char* text, size_t maxBytes)
    {
        const auto length = std::strlen (text);
        // Every four characters give at most three bytes, and the +2 allows for up to two '=' pads
        // before the exact check after decoding. With maxBytes 4, eight characters pass here but
        // can decode to six bytes and then fail below.
        if (length % 4 != 0 || length / 4 * 3 > maxBytes + 2)
            return std::nullopt;

        std::vector<uint8_t> bytes;
        bytes.reserve (length / 4 * 3);
        for (size_t i = 0; i < length; i += 4)
        {
            const bool last = i + 4 == length;
            // Padding is counted only in the last group: "ab==" gives 2 and "abc=" gives 1. An '='
            // anywhere else maps to -1 and rejects the text.
            const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;

            uint32_t quad = 0;
            for (int k = 0; k < 4; ++k)
            {
                // Pad positions contribute zero bits. Four 6-bit values build a 24-bit group,
                // which splits into three bytes, minus one byte per pad.
                const int value = k >= 4 - padding ? 0 : base64Values[(uint8_t) text[i + (size_t) k]];
                if (value < 0)
                    return std::nullopt;
                quad = (quad << 6) | (uint32_t) value;
            }

            bytes.push_back ((uint8_t) (quad >> 16));
            if (padding < 2)
                bytes.push_back ((uint8_t) (quad >> 8));
            if (padding < 1)
                bytes.push_back ((uint8_t) quad);
        }

        if (bytes.size() > maxBytes)
            return std::nullopt;
        return bytes;
    }

    /** Exactly `count` samples back from packSamples' text, or nothing: text too long for
        that many, not Base64, not zlib, unpacking to more or fewer bytes, or a sample that is
        not finite or beyond largestSampleMagnitude. Never unpacks more than it needs. */
    std::optional<std::vector<float>> unpackSamples (const juce::String& text, size_t count)
    {
        // zlib's worst case on data it cannot compress is a few bytes per 16 kB block.
        const size_t rawBytes = count * bytesPerSample;
        // The Base64 limit is the raw size plus the zlib allowance, so longer text is refused
        // before any decompression.
        const auto decoded = decodeBase64 (text.toRawUTF8(), rawBytes + rawBytes / 256 + 64);
        if (! decoded)
            return std::nullopt;

        juce::MemoryInputStream source (decoded->data(), decoded->size(), false);
        juce::GZIPDecompressorInputStream unzip (source);
        // One byte more than expected is read, so output that is too long ends with filled ==
        // rawBytes + 1 and is rejected, just as output that is too short is.
        juce::HeapBlock<uint8_t> planes (rawBytes + 1);
        size_t filled = 0;
        while (filled < rawBytes + 1)
        {
            const int got = unzip.read (planes.get() + filled, (int) std::min ((size_t) 1 << 20, rawBytes + 1 - filled));
            if (got <= 0)
                break;
            filled += (size_t) got;
        }
        if (filled != rawBytes)
            return std::nullopt;

        std::vector<float> samples (count);
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t bits = 0;
            for (size_t plane = 0; plane < (size_t) bytesPerSample; ++plane)
                bits |= (uint32_t) planes[plane * count + i] << (8 * plane);

            float sample;
            std::memcpy (&sample, &bits, sizeof (sample));
            // Written as a negated <= so that NaN, which fails every comparison, is refused along
            // with infinities and magnitudes above 2.
            if (! (std::abs (sample) <= largestSampleMagnitude))
                return std::nullopt;
            samples[i] = sample;
        }
        return samples;
    }

    std::optional<double> finiteProperty (const juce::ValueTree& tree, const juce::Identifier& id)
    {
        // A missing or non-finite property counts as absent. Text that holds no number reads as 0
        // and counts as present.
        if (! tree.hasProperty (id))
            return std::nullopt;
        const double value = SavedStateFormat::readNumber (tree.getProperty (id));
        return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
    }
} // namespace

juce::ValueTree SavedStateFormat::makeCapturedSoundTree (const CaptureEngine::Sound& sound)
{
    const auto& grains = sound.grains.samples;
    juce::ValueTree tree (capturedSoundType);
    tree.setProperty (rootId, sound.rootFrequency, nullptr);
    tree.setProperty (confidenceId, sound.confidence, nullptr);
    tree.setProperty (pitchedId, sound.pitched, nullptr);
    tree.setProperty (rateId, sound.grains.sampleRate, nullptr);
    // The grain count is stored because unpackSamples needs it to split the planes. The cycle's
    // length is not stored, since readCapturedSound expects Wavetable::cycleLength samples.
    tree.setProperty (samplesId, (int) grains.size(), nullptr);
    tree.setProperty (cycleId, packSamples (sound.cycle.data(), sound.cycle.size()), nullptr);
    tree.setProperty (grainsId, packSamples (grains.data(), grains.size()), nullptr);
    return tree;
}

std::optional<CaptureEngine::Sound> SavedStateFormat::readCapturedSound (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return std::nullopt;

    const auto root = finiteProperty (tree, rootId);
    const auto confidence = finiteProperty (tree, confidenceId);
    const auto rate = finiteProperty (tree, rateId);
    const auto count = finiteProperty (tree, samplesId);
    // All five properties must exist; pitched only needs to be present, since readFlag turns any
    // value into a flag.
    if (! (root && confidence && rate && count && tree.hasProperty (pitchedId)))
        return std::nullopt;

    // The count must be a whole number from 0 to CaptureEngine::maxGrainSamples, and it is checked
    // before it sizes any buffer.
    if (*rate < lowestGrainRate || *rate > highestGrainRate || *count < 0.0
        || *count > (double) CaptureEngine::maxGrainSamples || *count != std::floor (*count))
        return std::nullopt;

    const auto cycle = unpackSamples (tree.getProperty (cycleId).toString(), (size_t) Wavetable::cycleLength);
    if (! cycle)
        return std::nullopt;
    // Nothing is built until both sample sets unpack, so a failure returns nullopt without a
    // half-filled sound.
    auto grains = unpackSamples (tree.getProperty (grainsId).toString(), (size_t) *count);
    if (! grains)
        return std::nullopt;

    CaptureEngine::Sound sound;
    std::copy (cycle->begin(), cycle->end(), sound.cycle.begin());
    sound.grains.samples = std::move (*grains);
    sound.grains.sampleRate = *rate;
    sound.rootFrequency = juce::jlimit (CaptureEngine::lowestRootFrequency, CaptureEngine::highestRootFrequency, (float) *root);
    sound.confidence = juce::jlimit (0.0f, 1.0f, (float) *confidence);
    sound.pitched = readFlag (tree.getProperty (pitchedId));
    return sound;
}

} // namespace halvo
