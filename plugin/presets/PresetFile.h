#pragma once

#include <juce_core/juce_core.h>

namespace halvo
{

/** What one preset file holds once read. `ok` is true only for a file that is a preset: a
    JSON object whose "format" is right and whose "name" and "state" are both non-empty. The
    other members are filled as far as the file got, so a caller can still see what an
    unusable file claimed to be. */
struct PresetFileContents
{
    bool ok = false;
    juce::String name;
    juce::String author;
    juce::String state;      // still Base64 text; decoded only when the preset is loaded
    juce::StringArray tags;
    bool favourite = false;
};

namespace presetfile
{
    inline constexpr const char* formatTag = "HALVO-SYNTH-PRESET";
    inline constexpr int formatVersion = 1;
    inline constexpr const char* extension = ".halvo";
    inline constexpr const char* defaultAuthor = "HALVO Audio";

    /** A real preset is a few tens of kilobytes; anything past this is not read at all. */
    inline constexpr juce::int64 maxFileBytes = 8 * 1024 * 1024;

    /** Deeper nesting than this is refused before JSON parsing (the parser recurses once per
        level). A preset itself nests two levels. */
    inline constexpr int maxNestingDepth = 64;

    /** The longest file name Linux file systems take, in bytes, when the folder cannot say. */
    inline constexpr int fallbackMaxFileNameBytes = 255;

    /** How many bytes longer than its target's stem the temporary name of a replacing write
        may be: a leading dot, "_saving", up to eight hexadecimal digits, a number against a
        clash and ".tmp". A preset's stem leaves this much room under the file name limit. */
    inline constexpr int temporaryNameExtraBytes = 1 + 7 + 8 + 4 + 4;
} // namespace presetfile

/** The complete text of a preset file: members "format", "version", "name", "author", "tags",
    "favourite", "state" in that order, one per line (and one tag per line), two spaces of
    indent per level, CR LF after every line including the last. An empty author is written
    as the default author. Non-ASCII text stays raw UTF-8; only what JSON demands is escaped. */
juce::String writePresetText (const juce::String& name,
                              const juce::String& author,
                              const juce::StringArray& tags,
                              bool favourite,
                              const juce::String& stateBase64);

/** Checks and reads the text of a preset file. Accepts any JSON layout and member order and
    ignores unknown members; refuses nesting deeper than presetfile::maxNestingDepth. */
PresetFileContents parsePresetText (const juce::String& text);

/** Reads one file: it must be an existing regular file of at most presetfile::maxFileBytes of
    UTF-8 text (a leading byte-order mark is skipped), then parsePresetText decides. Never
    blocks on special files and never throws. */
PresetFileContents readPresetFile (const juce::File& file);

/** Standard Base64 ("A-Za-z0-9+/", '=' padding, no line breaks). */
juce::String encodePresetState (const juce::MemoryBlock& data);

/** Strict decoding: the length must be a multiple of four, only the alphabet may appear, and
    '=' only as the final one or two characters. White space is not valid. Returns false (and
    leaves `result` empty) for anything else. */
bool decodePresetState (const juce::String& base64, juce::MemoryBlock& result);

/** True when the state text is one decodePresetState accepts and holds something: the check a
    file passes before it is listed, without decoding it. */
bool isLoadablePresetState (const juce::String& base64);

/** Replaces `target` as a whole: the text goes to a temporary file beside it, which then
    takes its place, so a failed write leaves an existing file as it was. Fails, saying why in
    words for the user, when the target's folder does not exist, the target is a directory or
    the system refuses the write (no permission, no space, a name too long). */
juce::Result writeTextFileReplacing (const juce::File& target, const juce::String& text);

/** The longest file name, in bytes, the file system of this folder (or of its nearest
    existing parent) takes. */
int maxFileNameBytes (const juce::File& folder);

/** The text cut to at most maxBytes of UTF-8, never inside a character. */
juce::String cutToUtf8Bytes (const juce::String& text, int maxBytes);

/** The file name (without extension) a preset of this name is stored under: the characters
    a file name cannot hold (and the few that trouble other systems) removed, then cut to
    maxBytes of UTF-8. Empty when nothing is left. */
juce::String presetFileStem (const juce::String& presetName, int maxBytes);

} // namespace halvo
