/*
 * Finds "<!" followed by DOCTYPE or ENTITY anywhere in the raw bytes. Only ASCII letters are
 * upper-cased, so other bytes compare unchanged.
 */
#include "util/XmlDeclarations.h"

#include <array>
#include <cstring>
#include <string_view>

namespace halvo
{

namespace
{
    char upper (char c) noexcept
    {
        return c >= 'a' && c <= 'z' ? (char) (c - 'a' + 'A') : c;
    }

    // The word must be given in upper case. The length check stops a declaration cut off at the
    // end from reading past the text.
    bool startsWithWord (const char* text, size_t length, std::string_view word) noexcept
    {
        if (length < word.size())
            return false;

        for (size_t i = 0; i < word.size(); ++i)
            if (upper (text[i]) != word[i])
                return false;

        return true;
    }
} // namespace

bool declaresDocumentType (const char* text, size_t length) noexcept
{
    if (text == nullptr)
        return false;

    constexpr std::array<std::string_view, 2> declarations { "DOCTYPE", "ENTITY" };

    // Both '<' and '!' must lie inside the text, so a length of 0 or 1 returns false.
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] != '<' || text[i + 1] != '!')
            continue;

        for (const auto word : declarations)
            if (startsWithWord (text + i + 2, length - i - 2, word))
                return true;
    }

    return false;
}

} // namespace halvo
