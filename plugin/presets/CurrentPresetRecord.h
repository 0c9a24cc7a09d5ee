#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace halvo
{

/** What the sound that plays is called: the preset it came from (its name, its author and its
    file), or a factory program (no file), or the fresh sound "Init". */
struct CurrentPreset
{
    juce::String name;
    juce::String author;   // empty when nobody is named
    juce::File file;       // none for a program or a sound that never came from a file

    /** The start-up sound, before anything was loaded. */
    static CurrentPreset fresh() { return { "Init", {}, {} }; }

    /** "Name  -  Author", or the name alone when there is no author. */
    juce::String displayText() const;

    bool operator== (const CurrentPreset& other) const
    {
        return name == other.name && author == other.author && file == other.file;
    }
    bool operator!= (const CurrentPreset& other) const { return ! operator== (other); }
};

/** The processor's record of its current preset, read and written from any thread but the
    audio thread (hosts save and restore states from threads of their own), and carried in the
    saved state as one "CURRENT_PRESET" element (name, author, file). */
class CurrentPresetRecord
{
public:
    static const juce::Identifier treeType;   // "CURRENT_PRESET"

    CurrentPreset get() const;
    void set (const CurrentPreset& preset);

    /** Moves with every set() that changed the record, so that a display can follow it. */
    uint32_t getChangeCount() const noexcept { return changes.load (std::memory_order_acquire); }

    /** Moves with every restore(), which the processor calls for each state it takes, and only
        for those: a loader that sees it stand still knows its state was refused. */
    uint32_t getRestoreCount() const noexcept { return restores.load (std::memory_order_acquire); }

    /** The record as the state's element. */
    juce::ValueTree toTree() const;

    /** Takes the record from a state's element; a state written before the record was kept has
        none, and then `withoutRecord` names the sound. The element's text is taken as it is:
        an empty or missing name also falls back to `withoutRecord`. */
    void restore (const juce::ValueTree& element, const CurrentPreset& withoutRecord);

private:
    mutable std::mutex lock;
    CurrentPreset current = CurrentPreset::fresh();
    std::atomic<uint32_t> changes { 0 };
    std::atomic<uint32_t> restores { 0 };
};

} // namespace halvo
