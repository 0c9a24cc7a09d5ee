/*
 * Keeps the processor's current preset behind a mutex and converts it to and from one saved-state
 * element. Each set() that really changes the value moves a change counter; each restore() moves a
 * restore counter, even when it falls back.
 */
#include "presets/CurrentPresetRecord.h"

namespace halvo
{

namespace
{
    const juce::Identifier nameProperty { "name" };
    const juce::Identifier authorProperty { "author" };
    const juce::Identifier fileProperty { "file" };
} // namespace

const juce::Identifier CurrentPresetRecord::treeType { "CURRENT_PRESET" };

juce::String CurrentPreset::displayText() const
{
    return author.isEmpty() ? name : name + "  -  " + author;
}

CurrentPreset CurrentPresetRecord::get() const
{
    // A copy is returned under the lock, so a caller's name, author and file always come from one
    // set().
    const std::scoped_lock hold (lock);
    return current;
}

void CurrentPresetRecord::set (const CurrentPreset& preset)
{
    const std::scoped_lock hold (lock);
    // An identical preset leaves the change counter still, so a display following it does not
    // refresh for nothing.
    if (preset == current)
        return;

    current = preset;
    changes.fetch_add (1, std::memory_order_release);
}

juce::ValueTree CurrentPresetRecord::toTree() const
{
    // One snapshot feeds all three properties; three separate reads could mix two presets.
    const auto preset = get();
    juce::ValueTree tree (treeType);
    tree.setProperty (nameProperty, preset.name, nullptr);
    tree.setProperty (authorProperty, preset.author, nullptr);
    tree.setProperty (fileProperty, preset.file.getFullPathName(), nullptr);
    return tree;
}

void CurrentPresetRecord::restore (const juce::ValueTree& element, const CurrentPreset& withoutRecord)
{
    // Counted before the element is checked, so a fallback restore still counts.
    restores.fetch_add (1, std::memory_order_release);

    const auto name = element.getProperty (nameProperty).toString();
    // A wrong element type or an empty name means the element is not used; `withoutRecord` names
    // the sound instead.
    if (! element.hasType (treeType) || name.isEmpty())
    {
        set (withoutRecord);
        return;
    }

    // Only an absolute path names a file: anything else would be taken relative to wherever
    // the host happens to run.
    const auto path = element.getProperty (fileProperty).toString();
    set ({ name, element.getProperty (authorProperty).toString(),
           juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File() });
}

} // namespace halvo
