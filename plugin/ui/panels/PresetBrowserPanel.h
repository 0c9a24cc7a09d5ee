#pragma once

#include "presets/PresetManager.h"
#include "ui/panels/EditorPanel.h"

#include <functional>
#include <vector>

namespace halvo
{

/** The preset browser, lying over the body when open: the catalogue with a search that
    filters as you type, a tag filter and a favourites-only switch; a star per row that toggles
    without loading; a click or Enter loads (Enter in the search field loads the one preset
    left when nothing is selected), up and down move through the list, Escape closes. Below,
    a status line says what the last action did or why it failed, and the save row stores the
    current sound under a name with tags, an author (the login name until changed) and a
    favourite flag, asking first (without blocking) when that would replace a preset file of
    the user's.

    The list follows the shared catalogue: opening the browser shows what has been read and
    asks for a fresh look at the folders in the background; what changes arrives by itself.
    A file that would not load never shows: the catalogue leaves it out. Tags compare without
    regard to case; the filter offers each tag once, in the first spelling the list shows. */
class PresetBrowserPanel final : public EditorPanel,
                                 public juce::ListBoxModel,
                                 private juce::KeyListener
{
public:
    static constexpr int rowHeight = 26;

    /** onLoad runs after a preset was loaded, onSaved after the current sound was saved, each
        with the preset's entry. */
    PresetBrowserPanel (PresetManager& manager, std::function<void (const PresetInfo&)> onLoad,
                        std::function<void (const PresetInfo&)> onSaved = {});
    ~PresetBrowserPanel() override;

    /** Shows the panel at the front with the search field focused, listing what the catalogue
        has read, and asks it to look at the folders again in the background. */
    void open();
    void close();

    void refreshTagFilter();
    void rebuildFiltered();
    void loadRow (int row);

    /** The save row's flow: a blank name is refused with a word; a name whose file already
        exists in the user folder asks whether to replace it first. */
    void saveFromFields();

    /** Puts a line of news on the status line, in red when something failed. */
    void showStatus (const juce::String& text, bool isFailure);

    const std::vector<PresetInfo>& getFiltered() const noexcept { return filtered; }
    juce::TextEditor& getSearchBox() noexcept        { return searchBox; }
    juce::ComboBox& getTagFilter() noexcept          { return tagFilter; }
    juce::TextButton& getFavouritesOnlyButton() noexcept { return favouritesOnlyButton; }
    juce::ListBox& getList() noexcept                { return list; }
    juce::TextEditor& getNameBox() noexcept          { return nameBox; }
    juce::TextEditor& getTagsBox() noexcept          { return tagsBox; }
    juce::TextEditor& getAuthorBox() noexcept        { return authorBox; }
    juce::TextButton& getFavButton() noexcept        { return favButton; }
    juce::TextButton& getSaveButton() noexcept       { return saveButton; }
    juce::TextButton& getCloseButton() noexcept      { return closeButton; }
    juce::Label& getStatusLabel() noexcept           { return statusLabel; }

    /** The text of a row's tag column: "[FACTORY]  " for a factory preset or "[USER]  " for
        one of the user's, then the tags joined with " / ". */
    static juce::String tagColumnText (const PresetInfo&);
    /** The tags of a comma list: each trimmed, blank ones and repeats (in any letter case)
        dropped, order and first spelling kept. */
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
    /** The tag filter and the list made again from the manager's listing. */
    void refreshLists();
    void catalogueChanged();
    /** Enter in the search field: the selected row, or the only one listed. */
    void loadFromSearchField();
    void writePreset (const juce::String& name, const juce::StringArray& tags, const juce::String& author, bool favourite);
    void toggleFavourite (const PresetInfo& info);
    /** An asynchronous "Replace preset?" dialog; the answer comes later (true to replace). */
    void askToReplace (const juce::String& name, std::function<void (bool)> answer);
    /** Moves the list's selection by delta rows (from none: to the first or the last). */
    void moveSelection (int delta);
    void selectFile (const juce::File& file);

    PresetManager& manager;
    std::function<void (const PresetInfo&)> onLoad, onSaved;

    juce::Label titleLabel;
    juce::TextButton closeButton { "CLOSE" };
    juce::TextEditor searchBox;
    juce::ComboBox tagFilter;
    juce::TextButton favouritesOnlyButton { "FAVOURITES" };
    juce::ListBox list;
    juce::Label statusLabel;
    juce::TextEditor nameBox, tagsBox, authorBox;
    juce::TextButton favButton { "FAV" };
    juce::TextButton saveButton { "SAVE" };

    std::vector<PresetInfo> filtered;
    bool listsAreStale = true;
    juce::Component::SafePointer<juce::AlertWindow> pendingQuestion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowserPanel)
};

} // namespace halvo
