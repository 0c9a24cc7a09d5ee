/*
 * Checks that declaresDocumentType flags any DOCTYPE or ENTITY declaration, in any letter case and
 * anywhere in the text, even a bare "<!DOCTYPE" at the end. It also checks that plain markup, an
 * escaped mention inside an attribute, a CDATA section and a cut-short "<!DOCTYP" are let through.
 */
#include "util/XmlDeclarations.h"

#include <gtest/gtest.h>

#include <string>

namespace halvo
{
namespace
{
    // Passes the string's exact size, so the tests reach the pointer-and-length overload with the
    // same byte count a caller would give.
    bool declares (const std::string& text)
    {
        return declaresDocumentType (text.data(), text.size());
    }

    TEST (XmlDeclarations, FindsEveryDeclarationOfADocumentTypeOrEntity)
    {
        const char* const declaring[] = {
            "<!DOCTYPE x [<!ENTITY a \"&&a;\">]><HALVO_SYNTH_STATE note=\"&a;\"/>",
            "<?xml version=\"1.0\"?>\n<!doctype x><HALVO_SYNTH_STATE/>",
            "<HALVO_SYNTH_STATE/><!ENTITY a \"b\">",
            "<!Entity a \"b\">",
            "<!DOCTYPE",
        };
        for (const auto* text : declaring)
            EXPECT_TRUE (declares (text)) << text;
    }

    TEST (XmlDeclarations, LetsOrdinaryDocumentsThrough)
    {
        const char* const ordinary[] = {
            "",
            "<HALVO_SYNTH_STATE currentProgram=\"3\"><PARAM id=\"a\" value=\"1\"/></HALVO_SYNTH_STATE>",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a comment --><PROPERTIES/>",
            "<A note=\"&lt;!DOCTYPE is only text here\"/>",
            "<![CDATA[DOCTYPE]]>",
            "<!",
            "<!DOCTYP",
        };
        for (const auto* text : ordinary)
            EXPECT_FALSE (declares (text)) << text;
    }

    TEST (XmlDeclarations, ReadsOnlyTheLengthItIsGiven)
    {
        const std::string text = "<A/><!DOCTYPE x>";
        // Only the four bytes "<A/>" are in range, so the declaration after them must not count. A
        // null pointer with a nonzero length must give false.
        EXPECT_FALSE (declaresDocumentType (text.data(), 4));
        EXPECT_TRUE (declaresDocumentType (text.data(), text.size()));
        EXPECT_FALSE (declaresDocumentType (nullptr, 10));
    }
} // namespace
} // namespace halvo
