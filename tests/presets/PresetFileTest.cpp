/*
 * Tests the preset file format from end to end. The writer must produce exact CRLF-terminated JSON
 * bytes, and the parser must read them back. The tests also cover the parser's accept and reject
 * rules, its nesting-depth and file-size limits, and hostile files read through readPresetFile.
 * The rest covers strict base64 for the state, whole-file replacing writes with their error
 * messages, and the helpers that fit file names. Each parameterised suite names its tests from the
 * case's first field through NameFromField. Small helpers convert between juce::String and raw
 * UTF-8 bytes, so every expectation compares exact bytes.
 */
#include "presets/PresetFile.h"

#include "support/TestNames.h"
#include "support/ScopedTemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#if JUCE_LINUX || JUCE_MAC
 #include <sys/stat.h>
#endif

namespace
{

using namespace halvo;

using test::ScopedTemporaryFolder;

// Gives the exact UTF-8 bytes with their explicit length, so non-ASCII text is compared byte for
// byte and gtest shows the differing bytes.
std::string bytesOf (const juce::String& text)
{
    return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
}

// Reads exactly size() bytes as UTF-8, so the C++ byte literals in the cases become the text the
// code under test sees.
juce::String fromBytes (const std::string& bytes)
{
    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

// gtest prints a std::vector element by element on a mismatch, which shows which tag differs.
std::vector<juce::String> asVector (const juce::StringArray& array)
{
    return { array.begin(), array.end() };
}

/** Text of a valid preset, for tests that change one thing about it. */
juce::String validPresetText (const juce::String& name = "Pad")
{
    // The state "AAEC" is valid base64 and decodes to the bytes 0, 1, 2, as a case in the base64
    // table shows.
    return writePresetText (name, "Someone", { "Warm" }, false, "AAEC");
}

// Writes raw bytes, so nul bytes and invalid UTF-8 reach the file unchanged. A failed ASSERT here
// returns only from this helper, not from the calling test.
void writeBytes (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
}

//==============================================================================
struct WriterCase
{
    std::string name; // test label
    std::string presetName;
    std::string author;
    std::vector<std::string> tags;
    bool favourite;
    std::string state;
    // The whole file as UTF-8 bytes, with CRLF line ends and a two-space indent.
    std::string expected;
};

class PresetFileWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P (PresetFileWriter, WritesTheExactBytes)
{
    const auto& c = GetParam();
    juce::StringArray tags;
    for (const auto& tag : c.tags)
        tags.add (fromBytes (tag));

    // Tags and text come in as bytes and go through fromBytes, so the expectation holds for
    // multi-byte characters too.
    const auto text = writePresetText (fromBytes (c.presetName), fromBytes (c.author), tags, c.favourite, fromBytes (c.state));

    EXPECT_EQ (bytesOf (text), c.expected);
}

TEST_P (PresetFileWriter, ReadsBackWhatItWrote)
{
    const auto& c = GetParam();
    juce::StringArray tags;
    for (const auto& tag : c.tags)
        tags.add (fromBytes (tag));

    const auto loaded = parsePresetText (writePresetText (fromBytes (c.presetName), fromBytes (c.author), tags,
                                                          c.favourite, fromBytes (c.state)));

    EXPECT_TRUE (loaded.ok);
    EXPECT_EQ (bytesOf (loaded.name), c.presetName);
    // An empty author is written as the default, as the first case's expected bytes show, so the
    // default is what reads back.
    EXPECT_EQ (bytesOf (loaded.author), c.author.empty() ? std::string ("HALVO Audio") : c.author);
    // Order is kept, including a single empty tag.
    EXPECT_EQ (asVector (loaded.tags), asVector (tags));
    EXPECT_EQ (loaded.favourite, c.favourite);
    EXPECT_EQ (bytesOf (loaded.state), c.state);
}

INSTANTIATE_TEST_SUITE_P (
    PresetLayouts, PresetFileWriter,
    ::testing::Values (
        WriterCase { "NoTagsDefaultAuthorEscapes",
                     "Pad \"Q\" \\ Gr\xc3\xb6\xc3\x9f" "e \xe2\x99\xab", "", {}, false, "AAEC",
                     "{\r\n"
                     "  \"format\": \"HALVO-SYNTH-PRESET\",\r\n"
                     "  \"version\": 1,\r\n"
                     "  \"name\": \"Pad \\\"Q\\\" \\\\ Gr\xc3\xb6\xc3\x9f" "e \xe2\x99\xab\",\r\n"
                     "  \"author\": \"HALVO Audio\",\r\n"
                     "  \"tags\": [],\r\n"
                     "  \"favourite\": false,\r\n"
                     "  \"state\": \"AAEC\"\r\n"
                     "}\r\n" },
        WriterCase { "TagsAndControlCharacters",
                     "Tab\there\x01", "Me/You", { "Warm", "a\"b", "\xf0\x9f\x8e\xb9" }, true, "AA+/8w==",
                     "{\r\n"
                     "  \"format\": \"HALVO-SYNTH-PRESET\",\r\n"
                     "  \"version\": 1,\r\n"
                     "  \"name\": \"Tab\\there\\u0001\",\r\n"
                     "  \"author\": \"Me/You\",\r\n"
                     "  \"tags\": [\r\n"
                     "    \"Warm\",\r\n"
                     "    \"a\\\"b\",\r\n"
                     "    \"\xf0\x9f\x8e\xb9\"\r\n"
                     "  ],\r\n"
                     "  \"favourite\": true,\r\n"
                     "  \"state\": \"AA+/8w==\"\r\n"
                     "}\r\n" },
        WriterCase { "OneTagLineBreaksInName",
                     "Two\r\nLines", "A", { "" }, false, "QQ==",
                     "{\r\n"
                     "  \"format\": \"HALVO-SYNTH-PRESET\",\r\n"
                     "  \"version\": 1,\r\n"
                     "  \"name\": \"Two\\r\\nLines\",\r\n"
                     "  \"author\": \"A\",\r\n"
                     "  \"tags\": [\r\n"
                     "    \"\"\r\n"
                     "  ],\r\n"
                     "  \"favourite\": false,\r\n"
                     "  \"state\": \"QQ==\"\r\n"
                     "}\r\n" }),
    halvo::test::NameFromField());

//==============================================================================
struct ReadCase
{
    std::string name;
    std::string text;
    bool ok;
};

class PresetFileReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P (PresetFileReading, DecidesWhetherTheTextIsAPreset)
{
    // Only the ok flag is checked here; the loaded fields are covered elsewhere.
    EXPECT_EQ (parsePresetText (fromBytes (GetParam().text)).ok, GetParam().ok);
}

// The format member must match exactly, in case and without spaces. Name and state must both be
// present and non-empty, and the name must not be an object. The top level must be an object. The
// version may be any value, unknown members are skipped however deep they go, and the state is not
// checked as base64 while parsing. Plain JSON syntax errors such as an empty property name or a
// minus sign with no digit reject the whole text.
INSTANTIATE_TEST_SUITE_P (
    PresetRules, PresetFileReading,
    ::testing::Values (
        ReadCase { "Minimal", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC"})", true },
        ReadCase { "AnyOrderAndLayout", "\n\t{ \"state\" : \"AAEC\" ,\n\"name\":\"A\",\r\n \"format\":\"HALVO-SYNTH-PRESET\" }  ", true },
        ReadCase { "VersionSeven", R"({"format":"HALVO-SYNTH-PRESET","version":7,"name":"A","state":"AAEC"})", true },
        ReadCase { "VersionAsText", R"({"format":"HALVO-SYNTH-PRESET","version":"x","name":"A","state":"AAEC"})", true },
        ReadCase { "UnknownMembersIgnored", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC","extra":{"deep":[1,2,{"x":null}]}})", true },
        ReadCase { "StateNeedNotBeBase64ToBeListed", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"not base64!"})", true },
        ReadCase { "FormatInLowerCase", R"({"format":"halvo-synth-preset","name":"A","state":"AAEC"})", false },
        ReadCase { "FormatMissing", R"({"name":"A","state":"AAEC"})", false },
        ReadCase { "FormatWithSpace", R"({"format":"HALVO-SYNTH-PRESET ","name":"A","state":"AAEC"})", false },
        ReadCase { "NameMissing", R"({"format":"HALVO-SYNTH-PRESET","state":"AAEC"})", false },
        ReadCase { "NameEmpty", R"({"format":"HALVO-SYNTH-PRESET","name":"","state":"AAEC"})", false },
        ReadCase { "StateEmpty", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":""})", false },
        ReadCase { "StateMissing", R"({"format":"HALVO-SYNTH-PRESET","name":"A"})", false },
        ReadCase { "NameIsAnObject", R"({"format":"HALVO-SYNTH-PRESET","name":{"a":1},"state":"AAEC"})", false },
        ReadCase { "TopLevelArray", R"([{"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC"}])", false },
        ReadCase { "TopLevelString", R"("HALVO-SYNTH-PRESET")", false },
        ReadCase { "TopLevelNumber", "42", false },
        ReadCase { "Empty", "", false },
        ReadCase { "Truncated", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AA)", false },
        ReadCase { "MissingCloser", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC")", false },
        ReadCase { "EmptyPropertyName", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC","":1})", false },
        ReadCase { "MinusWithoutDigit", R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC","v":-x})", false }),
    halvo::test::NameFromField());

// A missing author reads as empty, not the writer's default, and tags that are not an array give
// no tags. Numbers, booleans and null inside the tags array become text, with null read as an
// empty tag.
TEST (PresetFileReading, MissingMembersTakeTheirDefaultsAndOtherTypesAreTakenAsText)
{
    const auto bare = parsePresetText (R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC","tags":"Warm"})");
    ASSERT_TRUE (bare.ok);
    EXPECT_EQ (bare.author, "");
    EXPECT_FALSE (bare.favourite);
    EXPECT_TRUE (bare.tags.isEmpty());

    const auto typed = parsePresetText (R"({"format":"HALVO-SYNTH-PRESET","name":808,"state":"AAEC",)"
                                        R"("favourite":true,"tags":["Bass",7,true,null]})");
    ASSERT_TRUE (typed.ok);
    EXPECT_EQ (typed.name, "808");
    EXPECT_TRUE (typed.favourite);
    EXPECT_EQ (asVector (typed.tags), (std::vector<juce::String> { "Bass", "7", "true", "" }));
}

// Each escaped high and low surrogate pair becomes one four-byte UTF-8 character in the loaded
// text.
TEST (PresetFileReading, EscapedSurrogatePairsBecomeOneCharacter)
{
    // What most JSON writers (JUCE's included) produce for characters outside the basic plane.
    const auto loaded = parsePresetText (R"({"format":"HALVO-SYNTH-PRESET","name":"Keys \ud83c\udfb9","state":"AAEC",)"
                                         R"("author":"lone \udfb9 x"})");
    ASSERT_TRUE (loaded.ok);
    EXPECT_EQ (bytesOf (loaded.name), "Keys \xf0\x9f\x8e\xb9");
    // A lone surrogate does not fail the file; it is replaced by a three-byte sequence.
    EXPECT_EQ (bytesOf (loaded.author), "lone \xef\xbf\xbd x");
}

//==============================================================================
std::string repeat (const std::string& piece, int count)
{
    std::string result;
    // Reserves once, because hostile cases repeat a piece 200000 times.
    result.reserve (piece.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        result += piece;
    return result;
}

std::string presetWithExtraMember (const std::string& extraValue)
{
    // Nests the value inside an ignored member, so only its depth, and not its content, can make
    // the text fail.
    return R"({"format":"HALVO-SYNTH-PRESET","name":"A","state":"AAEC","extra":)" + extraValue + "}";
}

// Far above any depth the parser accepts; these cases must be refused without crashing.
constexpr int hostileDepth = 200000;

TEST (PresetFileReading, DeepNestingIsRefusedWithoutCrashing)
{
    // The cases are an unclosed run of arrays, balanced arrays, nested objects, and deep arrays
    // inside an otherwise valid preset. In the last two cases, every level carries quotes and
    // closing brackets, so a depth count that skips over string contents must still see each
    // opening bracket.
    const std::vector<std::string> hostile {
        repeat ("[", hostileDepth),
        repeat ("[", hostileDepth) + repeat ("]", hostileDepth),
        repeat ("{\"a\":", hostileDepth) + "1" + repeat ("}", hostileDepth),
        presetWithExtraMember (repeat ("[", hostileDepth) + repeat ("]", hostileDepth)),
        // Strings holding closing brackets between the levels must not hide the depth.
        presetWithExtraMember (repeat ("[\"]}\",", hostileDepth) + "0" + repeat ("]", hostileDepth)),
        presetWithExtraMember (repeat ("['\"]',", hostileDepth) + "0" + repeat ("]", hostileDepth)),
    };

    for (size_t i = 0; i < hostile.size(); ++i)
        EXPECT_FALSE (parsePresetText (fromBytes (hostile[i])).ok) << "case " << i;
}

TEST (PresetFileReading, ModestNestingAndBracketsInsideStringsAreFine)
{
    // depth arrays plus the enclosing object reach exactly maxNestingDepth. One array more goes
    // one level over, and the text must fail.
    const int depth = presetfile::maxNestingDepth - 1; // the object itself is one level
    EXPECT_TRUE (parsePresetText (fromBytes (presetWithExtraMember (repeat ("[", depth) + repeat ("]", depth)))).ok);
    EXPECT_FALSE (parsePresetText (fromBytes (presetWithExtraMember (repeat ("[", depth + 1) + repeat ("]", depth + 1)))).ok);

    // 5000 repeats of "[{" give a 10000-character name. Brackets inside a string never count
    // toward depth.
    const auto bracketsInName = parsePresetText (validPresetText (juce::String (repeat ("[{", 5000))));
    ASSERT_TRUE (bracketsInName.ok);
    EXPECT_EQ (bracketsInName.name.length(), 10000);
}

//==============================================================================
struct HostileFile
{
    std::string name;
    std::string bytes;
};

std::string binaryGarbage()
{
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be reproduced.
    juce::Random random (1234);
    std::string bytes (4096, '\0');
    for (auto& b : bytes)
        b = (char) random.nextInt (256);
    return bytes;
}

class PresetFileHostile : public ::testing::TestWithParam<HostileFile> {};

TEST_P (PresetFileHostile, ReadsAsNotAPreset)
{
    ScopedTemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("hostile.halvo");
    writeBytes (file, GetParam().bytes);

    const auto loaded = readPresetFile (file);

    EXPECT_FALSE (loaded.ok);
    // The file must keep its size, which shows the reader did not write to it.
    EXPECT_EQ (file.getSize(), (juce::int64) GetParam().bytes.size()); // reading never writes
}

std::string validBytes()
{
    return bytesOf (validPresetText());
}

/** The valid preset with the first letter of its name replaced by other bytes. */
std::string validWithNameStart (const std::string& replacement)
{
    auto bytes = validBytes();
    // find gives the position of the opening quote, so adding 1 points at the "P" of the name.
    // That one byte is replaced by the given bytes.
    return bytes.replace (bytes.find ("\"Pad\"") + 1, 1, replacement);
}

// Besides empty and truncated text, the cases cover valid text followed by a nul byte, an invalid
// UTF-8 byte, an overlong encoding, an encoded surrogate, and UTF-16 text with its byte order
// mark. All of them must read as not a preset, as must deep nesting fed in through a file.
INSTANTIATE_TEST_SUITE_P (
    PresetInputs, PresetFileHostile,
    ::testing::Values (
        HostileFile { "Empty", "" },
        HostileFile { "Truncated", validBytes().substr (0, validBytes().size() / 2) },
        HostileFile { "NotAnObject", "[1, 2, 3]" },
        HostileFile { "BinaryGarbage", binaryGarbage() },
        HostileFile { "ValidWithNulByte", validBytes() + std::string (1, '\0') },
        HostileFile { "InvalidUtf8InName", validWithNameStart ("\xff") },
        HostileFile { "OverlongUtf8", validWithNameStart ("\xc0\xaf") },
        HostileFile { "EncodedSurrogate", validWithNameStart ("\xed\xa0\xbc") },
        HostileFile { "Utf16", std::string ("\xff\xfe{\0\"\0", 6) },
        HostileFile { "DeepArrays", repeat ("[", hostileDepth) },
        HostileFile { "DeepObjects", repeat ("{\"a\":", hostileDepth) }),
    halvo::test::NameFromField());

// White space is valid around the JSON, so only the byte count can change the outcome at the
// limit.
TEST (PresetFileHostile, SizeLimitIsExact)
{
    ScopedTemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("big.halvo");

    // A valid preset padded with white space to the limit, then one byte past it.
    auto bytes = validBytes();
    // Pads the valid text with spaces up to exactly maxFileBytes; the valid text must be shorter
    // than the limit.
    bytes.resize ((size_t) presetfile::maxFileBytes, ' ');
    writeBytes (file, bytes);
    EXPECT_TRUE (readPresetFile (file).ok);

    bytes += ' ';
    writeBytes (file, bytes);
    EXPECT_FALSE (readPresetFile (file).ok);
}

TEST (PresetFileHostile, ByteOrderMarkIsSkipped)
{
    ScopedTemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("bom.halvo");
    // A UTF-8 byte order mark before the text is skipped, not treated as bad input.
    writeBytes (file, "\xef\xbb\xbf" + validBytes());

    const auto loaded = readPresetFile (file);
    EXPECT_TRUE (loaded.ok);
    EXPECT_EQ (loaded.name, "Pad");
}

TEST (PresetFileHostile, PathsThatAreNotRegularFilesReadAsNotAPreset)
{
    ScopedTemporaryFolder temp;
    const auto folder = temp.folder.getChildFile ("folder.halvo");
    ASSERT_TRUE (folder.createDirectory());

    // A default-constructed File, a missing path and a directory each give a failed load, not an
    // error thrown.
    EXPECT_FALSE (readPresetFile (juce::File()).ok);
    EXPECT_FALSE (readPresetFile (temp.folder.getChildFile ("missing.halvo")).ok);
    EXPECT_FALSE (readPresetFile (folder).ok);

   #if JUCE_LINUX || JUCE_MAC
    // Opening a pipe for reading would wait for a writer forever.
    const auto pipe = temp.folder.getChildFile ("pipe.halvo");
    // mkfifo returns 0 on success, and 0600 lets only the owner read and write the pipe.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (readPresetFile (pipe).ok);
   #endif
}

//==============================================================================
struct Base64Case
{
    std::string name;
    std::string text;
    bool valid;
    // Expected decoded bytes as values 0 to 255; ignored when the text is invalid.
    std::vector<int> bytes; // when valid
};

class PresetStateBase64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P (PresetStateBase64, DecodesStrictly)
{
    const auto& c = GetParam();
    // The block starts with 5 stale bytes. A valid decode must replace them, and an invalid one
    // must leave the block empty.
    juce::MemoryBlock data ("stale", 5);

    EXPECT_EQ (decodePresetState (fromBytes (c.text), data), c.valid);

    std::vector<int> decoded;
    for (size_t i = 0; i < data.getSize(); ++i)
        decoded.push_back ((int) (uint8_t) data[i]);

    EXPECT_EQ (decoded, c.valid ? c.bytes : std::vector<int>{});
}

// The decoder is strict. The length must be a multiple of four, with at most two '=' and those
// only at the end. Only the standard alphabet with '+' and '/' is allowed, with no white space or
// line breaks, and empty text decodes to no bytes. For example, "AAE=" is one group with one pad
// and gives the two bytes 0 and 1.
INSTANTIATE_TEST_SUITE_P (
    PresetTexts, PresetStateBase64,
    ::testing::Values (
        Base64Case { "Empty", "", true, {} },
        Base64Case { "FullGroup", "AAEC", true, { 0, 1, 2 } },
        Base64Case { "OnePad", "AAE=", true, { 0, 1 } },
        Base64Case { "TwoPads", "AA==", true, { 0 } },
        Base64Case { "PlusAndSlash", "+/8=", true, { 0xfb, 0xff } },
        Base64Case { "TwoGroups", "AAECAw==", true, { 0, 1, 2, 3 } },
        Base64Case { "LengthNotFour", "AAE", false, {} },
        Base64Case { "ThreePads", "A===", false, {} },
        Base64Case { "PadThenDigit", "AA=C", false, {} },
        Base64Case { "PadInTheMiddle", "AA==AAEC", false, {} },
        Base64Case { "TooMuchPadding", "AAEC====", false, {} },
        Base64Case { "LineBreak", "AAEC\nAAEC", false, {} },
        Base64Case { "TrailingNewline", "AAE\n", false, {} },
        Base64Case { "Space", "AA EC", false, {} },
        Base64Case { "UrlAlphabet", "-_8=", false, {} },
        Base64Case { "NonAscii", "AA\xc3\x84", false, {} }),
    halvo::test::NameFromField());

TEST (PresetStateBase64, EncodingRoundTripsEveryPaddingLength)
{
    juce::Random random (99);

    // Sizes 0 to 39 cover each remainder of size divided by three, so every padding length is
    // exercised.
    for (size_t size = 0; size < 40; ++size)
    {
        juce::MemoryBlock original (size);
        for (size_t i = 0; i < size; ++i)
            original[i] = (char) random.nextInt (256);

        const auto text = encodePresetState (original);
        // Every started group of three bytes becomes four characters. For example, 4 bytes give (4
        // + 2) / 3 * 4 = 8 characters, the last group ending in two '='.
        EXPECT_EQ ((size_t) text.length(), (size + 2) / 3 * 4);
        // The output has no line breaks or spaces, which the strict decoder would refuse.
        EXPECT_FALSE (text.containsAnyOf ("\r\n "));

        juce::MemoryBlock decoded;
        ASSERT_TRUE (decodePresetState (text, decoded)) << text;
        // Compared byte by byte: JUCE's MemoryBlock::operator== hands memcmp a null pointer
        // for two empty blocks.
        const auto bytes = [] (const juce::MemoryBlock& block)
        { return std::vector<char> (block.begin(), block.end()); };
        EXPECT_EQ (bytes (decoded), bytes (original)) << size;
    }
}

//==============================================================================
TEST (PresetFileWriting, ReplacesTheWholeFileAndLeavesNothingBehind)
{
    ScopedTemporaryFolder temp;
    const auto target = temp.folder.getChildFile ("Pad.halvo");
    // The old content is 4000 bytes and far longer than the new, so any leftover from an in-place
    // overwrite would show.
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("old ", 1000)));

    ASSERT_TRUE (writeTextFileReplacing (target, "new"));

    EXPECT_EQ (target.loadFileAsString(), "new");
    // A single child shows that no temporary file was left beside the target.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (PresetFileWriting, FailuresLeaveEverythingAsItWas)
{
    ScopedTemporaryFolder temp;

    // A directory where the file should go, even an empty one, is never replaced.
    const auto emptyFolder = temp.folder.getChildFile ("Empty.halvo");
    ASSERT_TRUE (emptyFolder.createDirectory());
    // The call must fail and the directory must survive it.
    EXPECT_FALSE (writeTextFileReplacing (emptyFolder, "x"));
    EXPECT_TRUE (emptyFolder.isDirectory());

    const auto fullFolder = temp.folder.getChildFile ("Full.halvo");
    ASSERT_TRUE (fullFolder.createDirectory());
    ASSERT_TRUE (fullFolder.getChildFile ("inside.txt").replaceWithText ("keep"));
    EXPECT_FALSE (writeTextFileReplacing (fullFolder, "x"));
    EXPECT_EQ (fullFolder.getChildFile ("inside.txt").loadFileAsString(), "keep");

    // The folder the target should be in is a plain file.
    const auto plainFile = temp.folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("plain"));
    // The target's parent folder is a plain file, so the write must fail and leave that file
    // untouched.
    EXPECT_FALSE (writeTextFileReplacing (plainFile.getChildFile ("Pad.halvo"), "x"));
    EXPECT_EQ (plainFile.loadFileAsString(), "plain");

    // A parent folder that does not exist is not created.
    EXPECT_FALSE (writeTextFileReplacing (temp.folder.getChildFile ("missing").getChildFile ("Pad.halvo"), "x"));

    // Nothing new appeared: no temporary file was left next to any target.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
    EXPECT_EQ (fullFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

} // namespace

namespace
{

// A cut keeps whole UTF-8 characters only, so the result may be shorter than maxBytes. For
// example, "ab" followed by a two-byte character, cut to 3, gives "ab".
TEST (PresetFileNames, CutByBytesNeverInsideACharacter)
{
    const struct { std::string text; int maxBytes; std::string expected; } cases[] = {
        { "abcdef", 4, "abcd" },
        { "abc", 10, "abc" },
        { "ab\xc3\xa9", 3, "ab" },                             // "é" needs two bytes
        { "ab\xc3\xa9", 4, "ab\xc3\xa9" },
        { "\xe9\x9f\xb3\xe9\x9f\xb3", 5, "\xe9\x9f\xb3" },     // three-byte characters
        { "\xf0\x9f\x8e\xb9x", 3, "" },                        // a four-byte emoji does not fit
        { "abc", 0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (cutToUtf8Bytes (fromBytes (c.text), c.maxBytes)), c.expected) << c.text << " / " << c.maxBytes;
}

TEST (PresetFileNames, AStemDropsWhatFileNamesCannotHoldAndFitsItsBytes)
{
    // Characters that file names cannot hold are dropped first, and the bytes are cut after that.
    // "a:b*c" becomes "abc" and is then cut to 2 bytes, giving "ab".
    EXPECT_EQ (presetFileStem ("Lead/Bright?", 100), "LeadBright");
    EXPECT_EQ (presetFileStem ("a:b*c", 2), "ab");
    EXPECT_EQ (presetFileStem ("///", 100), "") << "nothing left";

    // The file system of the temporary folder takes names of some length: saved names fit it.
    ScopedTemporaryFolder temp;
    // The longest file name in bytes that the file system under this folder accepts.
    const auto limit = maxFileNameBytes (temp.folder);
    EXPECT_GE (limit, 64);
    const auto longest = temp.folder.getChildFile (juce::String::repeatedString ("x", limit));
    // A name of exactly the limit must still be writable, so any temporary name used beside it
    // must fit as well.
    EXPECT_TRUE (writeTextFileReplacing (longest, "fits"));
    EXPECT_EQ (longest.loadFileAsString(), "fits") << "the temporary name was cut to fit as well";
}

TEST (PresetFileWriting, AFailureSaysWhy)
{
    ScopedTemporaryFolder temp;
    const auto folder = temp.folder.getChildFile ("Pad.halvo");
    ASSERT_TRUE (folder.createDirectory());
    const auto plainFile = temp.folder.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("plain"));

    // Each failure carries a readable reason: a target that is a folder, a parent that is not a
    // folder, and a name of 5000 bytes, beyond the file system's limit.
    const struct { juce::File target; juce::String reason; } cases[] = {
        { folder, folder.getFullPathName() + " is a folder" },
        { plainFile.getChildFile ("Pad.halvo"), "the folder " + plainFile.getFullPathName() + " does not exist" },
        { temp.folder.getChildFile (juce::String::repeatedString ("x", 5000)),
          "the file name is longer than the " + juce::String (maxFileNameBytes (temp.folder)) + " bytes the file system takes" },
    };
    for (const auto& c : cases)
    {
        const auto result = writeTextFileReplacing (c.target, "x");
        EXPECT_TRUE (result.failed());
        EXPECT_EQ (result.getErrorMessage(), c.reason);
    }
}

} // namespace
