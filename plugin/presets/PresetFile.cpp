#include "presets/PresetFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace halvo
{

namespace
{
    constexpr const char* lineEnd = "\r\n";

    //==============================================================================
    // Writing

    /** A JSON string literal. Only the quote, the backslash and control characters are
        escaped; everything else, non-ASCII included, is copied byte for byte. (JUCE's own
        JSON writer escapes every non-ASCII character, which is why this is done by hand.) */
    void writeQuoted (juce::OutputStream& out, const juce::String& text)
    {
        out.writeByte ('"');

        for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        {
            const auto byte = (unsigned char) *p;

            switch (byte)
            {
                case '"':  out << "\\\""; break;
                case '\\': out << "\\\\"; break;
                case '\b': out << "\\b"; break;
                case '\f': out << "\\f"; break;
                case '\n': out << "\\n"; break;
                case '\r': out << "\\r"; break;
                case '\t': out << "\\t"; break;
                default:
                    if (byte < 0x20)
                        out << "\\u" << juce::String::toHexString ((int) byte).paddedLeft ('0', 4);
                    else
                        out.writeByte ((char) byte);
                    break;
            }
        }

        out.writeByte ('"');
    }

    void writeKey (juce::OutputStream& out, const char* key)
    {
        out << "  \"" << key << "\": ";
    }

    //==============================================================================
    // Reading

    bool isJsonSpace (char c) noexcept
    {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }

    char nextNonSpace (const char* text, size_t size, size_t from) noexcept
    {
        while (from < size && isJsonSpace (text[from]))
            ++from;

        return from < size ? text[from] : 0;
    }

    /** Decides whether JUCE's JSON parser may be given this text. The parser recurses once per
        nesting level, so thousands of brackets would overflow the stack; and a few malformed
        constructs (an empty property name, a minus sign without a digit) trip its internal
        assertions before it rejects them. Strings are skipped the way the parser reads them
        (both quote characters, a backslash taking the next character with it), so brackets
        inside strings do not count and brackets outside strings cannot hide. */
    bool isSafeToParse (const char* text, size_t size) noexcept
    {
        int depth = 0;

        for (size_t i = 0; i < size; ++i)
        {
            const auto c = text[i];

            if (c == '"' || c == '\'')
            {
                const auto start = i + 1;
                auto end = start;

                for (; end < size && text[end] != c; ++end)
                    if (text[end] == '\\')
                        ++end;

                if (end >= size)
                    return false;

                if (c == '"' && end == start && nextNonSpace (text, size, end + 1) == ':')
                    return false;

                i = end;
            }
            else if (c == '{' || c == '[')
            {
                if (++depth > presetfile::maxNestingDepth)
                    return false;
            }
            else if (c == '}' || c == ']')
            {
                if (--depth < 0)
                    return false;
            }
            else if (c == '-')
            {
                const auto next = nextNonSpace (text, size, i + 1);

                if (next < '0' || next > '9')
                    return false;
            }
        }

        return true;
    }

    /** Well-formed UTF-8 only: no overlong forms, no encoded surrogates, nothing past
        U+10FFFF, no NUL byte. */
    bool isWellFormedUtf8 (const unsigned char* bytes, size_t size) noexcept
    {
        size_t i = 0;

        while (i < size)
        {
            const auto lead = bytes[i];

            if (lead == 0)
                return false;

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            int extra = 0;
            unsigned char low = 0x80, high = 0xbf; // allowed range of the first continuation byte

            if (lead >= 0xc2 && lead <= 0xdf)       { extra = 1; }
            else if (lead == 0xe0)                  { extra = 2; low = 0xa0; }
            else if (lead == 0xed)                  { extra = 2; high = 0x9f; }
            else if (lead >= 0xe1 && lead <= 0xef)  { extra = 2; }
            else if (lead == 0xf0)                  { extra = 3; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3)  { extra = 3; }
            else if (lead == 0xf4)                  { extra = 3; high = 0x8f; }
            else                                    { return false; }

            if (size - i <= (size_t) extra)
                return false;

            if (bytes[i + 1] < low || bytes[i + 1] > high)
                return false;

            for (int k = 2; k <= extra; ++k)
                if ((bytes[i + (size_t) k] & 0xc0) != 0x80)
                    return false;

            i += (size_t) extra + 1;
        }

        return true;
    }

    /** JUCE's parser turns each \uXXXX escape into a character on its own, so a character
        outside the basic plane written as an escaped surrogate pair (as many JSON writers do)
        arrives as two surrogate code points. This joins such pairs and replaces a lone
        surrogate with U+FFFD, so the text is always valid. */
    juce::String joinSurrogates (const juce::String& text)
    {
        // Every surrogate is encoded with the lead byte 0xED; most text has none.
        if (std::strchr (text.toRawUTF8(), (char) 0xed) == nullptr)
            return text;

        auto isHigh = [] (juce::juce_wchar c) { return c >= 0xd800 && c <= 0xdbff; };
        auto isLow  = [] (juce::juce_wchar c) { return c >= 0xdc00 && c <= 0xdfff; };

        juce::MemoryOutputStream out;
        auto p = text.getCharPointer();

        while (! p.isEmpty())
        {
            auto c = p.getAndAdvance();

            if (isHigh (c) && isLow (*p))
                c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);
            else if (isHigh (c) || isLow (c))
                c = 0xfffd;

            out.appendUTF8Char (c);
        }

        return out.toUTF8();
    }

    /** A member "taken as text": strings as they are, numbers and booleans spelled out;
        null, objects and arrays give nothing. */
    juce::String textOf (const juce::var& value)
    {
        if (value.isString())
            return joinSurrogates (value.toString());

        if (value.isBool())
            return static_cast<bool> (value) ? "true" : "false";

        if (value.isInt() || value.isInt64() || value.isDouble())
            return value.toString();

        return {};
    }

    bool isRegularFile (const juce::File& file)
    {
        // A pipe or device named like a preset would block or never end when read.
        const auto utf8 = file.getFullPathName().toStdString();
        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::path (std::u8string (utf8.begin(), utf8.end())), error);
    }

    bool isBase64Digit (char c) noexcept
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    }

    /** The strict shape decodePresetState accepts: a multiple of four characters of the
        alphabet, '=' only as the final one or two. (juce::Base64 accepts '=' in the middle of
        the text and ignores what follows a single '=' in a group.) */
    bool hasStrictBase64Shape (const juce::String& base64) noexcept
    {
        const auto* text = base64.toRawUTF8();
        const auto size = base64.getNumBytesAsUTF8();

        if (size % 4 != 0)
            return false;

        for (size_t i = 0; i < size; ++i)
        {
            if (isBase64Digit (text[i]))
                continue;

            const bool isPadding = text[i] == '='
                                    && i + 2 >= size                      // within the last two characters
                                    && (i + 1 == size || text[i + 1] == '=');

            if (! isPadding)
                return false;
        }

        return true;
    }

    /** The characters left out of a preset's file name: the ones Linux cannot hold, and the
        ones other systems and shells trip over, as juce::File::createLegalFileName removes
        them (so names saved before keep their files). */
    constexpr const char* charactersLeftOutOfFileNames = "\"#@,;:<>*^|?\\/";
} // namespace

//==============================================================================
juce::String writePresetText (const juce::String& name,
                              const juce::String& author,
                              const juce::StringArray& tags,
                              bool favourite,
                              const juce::String& stateBase64)
{
    juce::MemoryOutputStream out;

    out << "{" << lineEnd;

    writeKey (out, "format");
    writeQuoted (out, presetfile::formatTag);
    out << "," << lineEnd;

    writeKey (out, "version");
    out << juce::String (presetfile::formatVersion) << "," << lineEnd;

    writeKey (out, "name");
    writeQuoted (out, name);
    out << "," << lineEnd;

    writeKey (out, "author");
    writeQuoted (out, author.isEmpty() ? juce::String (presetfile::defaultAuthor) : author);
    out << "," << lineEnd;

    writeKey (out, "tags");
    if (tags.isEmpty())
    {
        out << "[]";
    }
    else
    {
        out << "[" << lineEnd;

        for (int i = 0; i < tags.size(); ++i)
        {
            out << "    ";
            writeQuoted (out, tags[i]);
            out << (i + 1 < tags.size() ? "," : "") << lineEnd;
        }

        out << "  ]";
    }
    out << "," << lineEnd;

    writeKey (out, "favourite");
    out << (favourite ? "true" : "false") << "," << lineEnd;

    writeKey (out, "state");
    writeQuoted (out, stateBase64);
    out << lineEnd;

    out << "}" << lineEnd;

    return out.toUTF8();
}

PresetFileContents parsePresetText (const juce::String& text)
{
    PresetFileContents result;

    if (! isSafeToParse (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return result;

    juce::var root;
    if (juce::JSON::parse (text, root).failed())
        return result;

    auto* object = root.getDynamicObject();
    if (object == nullptr)
        return result;

    const auto& members = object->getProperties();

    // Compared with case on purpose: a file of another spelling was not written by us.
    if (textOf (members["format"]) != presetfile::formatTag)
        return result;

    result.name = textOf (members["name"]);
    result.author = textOf (members["author"]);
    result.state = textOf (members["state"]);
    result.favourite = static_cast<bool> (members["favourite"]);

    if (const auto* tags = members["tags"].getArray())
        for (const auto& tag : *tags)
            result.tags.add (textOf (tag));

    result.ok = result.name.isNotEmpty() && result.state.isNotEmpty();
    return result;
}

PresetFileContents readPresetFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.exists() || file.isDirectory() || ! isRegularFile (file))
        return {};

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};

    // Read one byte past the limit rather than trusting the reported size, which a file
    // that is still growing (or a pseudo-file) does not keep.
    juce::MemoryBlock data;
    const auto bytesRead = stream.readIntoMemoryBlock (data, (ssize_t) presetfile::maxFileBytes + 1);

    if ((juce::int64) bytesRead > presetfile::maxFileBytes)
        return {};

    auto* bytes = static_cast<const unsigned char*> (data.getData());
    auto size = data.getSize();

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        bytes += 3;
        size -= 3;
    }

    if (! isWellFormedUtf8 (bytes, size))
        return {};

    return parsePresetText (juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes), (int) size));
}

//==============================================================================
juce::String encodePresetState (const juce::MemoryBlock& data)
{
    return juce::Base64::toBase64 (data.getData(), data.getSize());
}

bool decodePresetState (const juce::String& base64, juce::MemoryBlock& result)
{
    result.reset();

    if (! hasStrictBase64Shape (base64))
        return false;

    juce::MemoryOutputStream decoded;
    if (! juce::Base64::convertFromBase64 (decoded, base64))
        return false;

    result = decoded.getMemoryBlock();
    return true;
}

bool isLoadablePresetState (const juce::String& base64)
{
    // A non-empty text of the strict shape always decodes to at least one byte.
    return base64.isNotEmpty() && hasStrictBase64Shape (base64);
}

//==============================================================================
juce::Result writeTextFileReplacing (const juce::File& target, const juce::String& text)
{
    if (target.getFullPathName().isEmpty())
        return juce::Result::fail ("no file was named");

    // Replacing a directory is never wanted, and JUCE's fallback path for a failed rename
    // would remove an empty one.
    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder");

    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return juce::Result::fail ("the folder " + folder.getFullPathName() + " does not exist");

    const auto nameLimit = maxFileNameBytes (folder);
    if ((int) target.getFileName().getNumBytesAsUTF8() > nameLimit)
        return juce::Result::fail ("the file name is longer than the " + juce::String (nameLimit) + " bytes the file system takes");

    // The temporary name does not end in the preset extension, so a file left behind by a
    // crash in the middle of a save is never listed as a preset. Its stem is cut so that the
    // temporary name fits wherever the target's own name fits.
    const auto stem = cutToUtf8Bytes (target.getFileNameWithoutExtension(), nameLimit - presetfile::temporaryNameExtraBytes);
    const auto temporaryFile = folder.getNonexistentChildFile ("." + stem + "_saving" + juce::String::toHexString (juce::Random().nextInt()),
                                                               ".tmp", false);
    const juce::TemporaryFile temporary (target, temporaryFile);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return juce::Result::fail (out.getStatus().getErrorMessage() + " (" + folder.getFullPathName() + ")");

        if (! out.write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
            return juce::Result::fail ("could not write " + target.getFullPathName());

        out.flush();

        if (out.getStatus().failed())
            return juce::Result::fail (out.getStatus().getErrorMessage() + " (" + target.getFullPathName() + ")");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("could not put " + target.getFullPathName() + " in place");

    return juce::Result::ok();
}

int maxFileNameBytes (const juce::File& folder)
{
    auto existing = folder;
    while (existing.getFullPathName().isNotEmpty() && ! existing.isDirectory() && existing != existing.getParentDirectory())
        existing = existing.getParentDirectory();

    errno = 0;
    const auto limit = existing.isDirectory() ? ::pathconf (existing.getFullPathName().toRawUTF8(), _PC_NAME_MAX) : -1L;
    return limit > 0 ? (int) std::min (limit, 4096L) : presetfile::fallbackMaxFileNameBytes;
}

juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes)
{
    const auto size = text.getNumBytesAsUTF8();
    if (maxBytes <= 0)
        return {};
    if (size <= (size_t) maxBytes)
        return text;

    const auto* bytes = text.toRawUTF8();
    auto end = (size_t) maxBytes;
    while (end > 0 && (((unsigned char) bytes[end]) & 0xc0) == 0x80)   // bytes[end] starts the first character left out
        --end;

    return juce::String::fromUTF8 (bytes, (int) end);
}

juce::String presetFileStem (const juce::String& presetName, int maxBytes)
{
    return cutToUtf8Bytes (presetName.removeCharacters (charactersLeftOutOfFileNames), maxBytes);
}

} // namespace halvo
