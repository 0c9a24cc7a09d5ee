#pragma once

#include "presets/PresetManager.h"
#include "ui/panels/EditorPanel.h"

#include <functional>
#include <vector>

namespace halvo
{

/** The preset browser, lying over the body when open: the catalogue with a search that
    filters as you type, a tag filter and a favourites-only switch; a star per row that toggles
    without loading; a click or Enter loads, up and down move through the list, Escape closes.
    Below, the save row stores the current sound under a name with tags and a favourite flag,
    asking first (without blocking) when that would replace a preset file of the user's.

    A file that cannot be read never shows: the catalogue leaves it out. */
class PresetBrowserPanel final : public EditorPanel,
                                 public juce::ListBoxModel,
                                 private juce::KeyListener
{
public:
    static constexpr int rowHeight = 26;

    /** onLoad runs after a preset was loaded, with its entry. */
    PresetBrowserPanel (PresetManager& manager, std::function<void (const PresetInfo&)> onLoad);
    ~PresetBrowserPanel() override;

    /** Rescans the folders and shows the panel at the front with the search field focused. */
    void open();
    void close();

    void refreshTagFilter();
    void rebuildFiltered();
    void loadRow (int row);

    /** The save row's flow: a blank name does nothing; a name whose file already exists in the
        user folder asks whether to replace it first. */
    void saveFromFields();

    const std::vector<PresetInfo>& getFiltered() const noexcept { return filtered; }
    juce::TextEditor& getSearchBox() noexcept        { return searchBox; }
    juce::ComboBox& getTagFilter() noexcept          { return tagFilter; }
    juce::TextButton& getFavouritesOnlyButton() noexcept { return favouritesOnlyButton; }
    juce::ListBox& getList() noexcept                { return list; }
    juce::TextEditor& getNameBox() noexcept          { return nameBox; }
    juce::TextEditor& getTagsBox() noexcept          { return tagsBox; }
    juce::TextButton& getFavButton() noexcept        { return favButton; }
    juce::TextButton& getSaveButton() noexcept       { return saveButton; }
    juce::TextButton& getCloseButton() noexcept      { return closeButton; }

    /** The text of a row's tag column: "[FACTORY]  " for a factory preset, then the tags
        joined with " / ". */
    static juce::String tagColumnText (const PresetInfo&);
    /** The tags of a comma list: each trimmed, blank ones dropped, order kept. */
    static juce::StringArray parseTags (const juce::String& commaList);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;

private:
    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;
    void refreshAll();
    void writePreset (const juce::String& name, const juce::StringArray& tags, bool favourite);
    /** An asynchronous "Replace preset?" dialog; the answer comes later (true to replace). */
    void askToReplace (const juce::String& name, std::function<void (bool)> answer);
    /** Moves the list's selection by delta rows (from none: to the first or the last). */
    void moveSelection (int delta);

    PresetManager& manager;
    std::function<void (const PresetInfo&)> onLoad;

    juce::Label titleLabel;
    juce::TextButton closeButton { "CLOSE" };
    juce::TextEditor searchBox;
    juce::ComboBox tagFilter;
    juce::TextButton favouritesOnlyButton { "FAVOURITES" };
    juce::ListBox list;
    juce::TextEditor nameBox, tagsBox;
    juce::TextButton favButton { "FAV" };
    juce::TextButton saveButton { "SAVE" };

    std::vector<PresetInfo> filtered;
    juce::Component::SafePointer<juce::AlertWindow> pendingQuestion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserPanel)
};

} // namespace halvo
