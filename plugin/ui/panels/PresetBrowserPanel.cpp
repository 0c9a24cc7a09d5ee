/*
 * Runs the preset browser over the manager's catalogue. `filtered` holds copies of the manager's
 * entries that pass the favourites switch, the tag filter and the search; every row index from the
 * list or the mouse refers to it. Catalogue changes come through manager.onListChanged: they
 * rebuild at once while the panel is visible, or mark the lists stale for the next open(). Loading
 * goes through loadRow to manager.load and then onLoad. Saving reads the fields, may wait on an
 * asynchronous replace dialog, then writes through writePreset, rebuilds, selects the new file and
 * calls onSaved.
 */
#include "ui/panels/PresetBrowserPanel.h"

#include "ui/style/Brand.h"
#include "ui/style/Drawing.h"
#include "ui/widgets/ControlBinding.h"

namespace halvo
{
namespace
{
    // catalogueChanged compares the status label's text with this same string to know the reading
    // note is still up, so both uses must share it.
    const juce::String readingText ("Reading presets...");

    juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

    void styleField (juce::TextEditor& field, const juce::String& hint)
    {
        field.setMultiLine (false);
        // With Return not starting a new line, Return goes to the field's onReturnKey callback,
        // which the constructor sets to load or save.
        field.setReturnKeyStartsNewLine (false);
        field.setColour (juce::TextEditor::backgroundColourId, brand::displayBg);
        field.setColour (juce::TextEditor::textColourId, brand::textWhite);
        field.setColour (juce::TextEditor::outlineColourId, brand::separator);
        field.setColour (juce::TextEditor::focusedOutlineColourId, brand::accentGoldDim);
        field.setTextToShowWhenEmpty (hint, brand::textGreyDim);
        field.setFont (brand::font (13.0f));
    }

    /** The text the search looks in: name, author and tags, lower-cased. */
    juce::String searchableText (const PresetInfo& info)
    {
        // The fields are joined with spaces and searched as one substring, so the query "bass jo"
        // matches a preset named "Bass" by an author "Jo".
        return (info.name + " " + info.author + " " + info.tags.joinIntoString (" ")).toLowerCase();
    }
} // namespace

PresetBrowserPanel::PresetBrowserPanel (PresetManager& presetManager, std::function<void (const PresetInfo&)> loaded,
                                        std::function<void (const PresetInfo&)> saved)
    : manager (presetManager), onLoad (std::move (loaded)), onSaved (std::move (saved))
{
    ControlBinding::styleLabel (titleLabel, brand::accentGold, brand::font (14.0f, true), "PRESET BROWSER");
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (titleLabel);

    for (auto* button : { &closeButton, &saveButton })
    {
        ControlBinding::styleButton (*button, brand::accentGold, brand::textWhite);
        addAndMakeVisible (*button);
    }
    for (auto* button : { &favouritesOnlyButton, &favButton })
    {
        // Each toggle is styled with its own constructed text, so the labels stay "FAVOURITES" and
        // "FAV".
        ControlBinding::styleToggle (*button, button->getButtonText());
        addAndMakeVisible (*button);
    }
    closeButton.onClick = [this] { close(); };
    saveButton.onClick = [this] { saveFromFields(); };
    // The favourites switch, typing in the search and picking a tag all rebuild `filtered` at
    // once.
    favouritesOnlyButton.onClick = [this] { rebuildFiltered(); };

    styleField (searchBox, "Search presets...");
    searchBox.onTextChange = [this] { rebuildFiltered(); };
    searchBox.onReturnKey = [this] { loadFromSearchField(); };
    searchBox.onEscapeKey = [this] { close(); };
    // The listener sends the field's up and down keys to keyPressed (key, origin), so the
    // selection moves while focus stays in the search field.
    searchBox.addKeyListener (this);
    addAndMakeVisible (searchBox);

    styleField (nameBox, "New preset name");
    styleField (tagsBox, "tags, comma, separated");
    styleField (authorBox, "author");
    // The author is filled in once here; writePreset clears the name and tags after a save but
    // leaves the author for the next one.
    authorBox.setText (PresetManager::userAuthor(), false);
    for (auto* field : { &nameBox, &tagsBox, &authorBox })
    {
        // Return in the name, tags or author field saves, just as the SAVE button does.
        field->onReturnKey = [this] { saveFromFields(); };
        addAndMakeVisible (*field);
    }

    ControlBinding::styleChoiceBox (tagFilter, brand::textWhite);
    tagFilter.onChange = [this] { rebuildFiltered(); };
    addAndMakeVisible (tagFilter);

    // The panel is its own model, so getNumRows and the row callbacks read `filtered`.
    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, brand::displayBg);
    list.setColour (juce::ListBox::outlineColourId, brand::separator);
    list.setOutlineThickness (1);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, brand::accentGoldDim);
    addAndMakeVisible (list);

    ControlBinding::styleLabel (statusLabel, brand::textGrey, brand::font (12.0f), {});
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (statusLabel);

    setWantsKeyboardFocus (true);

    // The lists are made when the browser opens: an editor that is never browsed never
    // builds them, however large the collection.
    manager.onListChanged = [this] { catalogueChanged(); };
}

PresetBrowserPanel::~PresetBrowserPanel()
{
    // The callback is cleared first, so the manager can no longer reach catalogueChanged on a
    // panel being destroyed.
    manager.onListChanged = nullptr;
    searchBox.removeKeyListener (this);
    // A question still open would answer into a panel that is gone.
    if (pendingQuestion != nullptr)
        delete pendingQuestion.getComponent();
    // The list outlives this body as a member, so it is detached from the model before the model
    // goes away.
    list.setModel (nullptr);
}

//==============================================================================
void PresetBrowserPanel::open()
{
    // listsAreStale starts true, so the first open builds the lists. It is also true after
    // catalogue changes that arrived while the panel was hidden.
    if (listsAreStale)
        refreshLists();
    // Until the manager has scanned, the reading note shows; catalogueChanged clears it once a
    // scan has finished.
    showStatus (manager.hasScanned() ? juce::String() : readingText, false);

    // Files changed by hand or by another program since the last look show up when the
    // catalogue's thread has been through the folders; only changed files are read again.
    manager.scanInBackground();

    setVisible (true);
    toFront (false);
    // Focus can only go to a showing component; if the parent is hidden, the panel is made visible
    // without taking focus.
    if (isShowing())
        searchBox.grabKeyboardFocus();
}

void PresetBrowserPanel::close()
{
    setVisible (false);
    // The window takes the keys back, so that space records and the computer keys play.
    if (auto* parent = getParentComponent(); parent != nullptr && parent->getWantsKeyboardFocus() && parent->isShowing())
        parent->grabKeyboardFocus();
}

void PresetBrowserPanel::refreshLists()
{
    listsAreStale = false;
    // The tag filter is rebuilt first because rebuildFiltered reads its selection.
    refreshTagFilter();
    rebuildFiltered();
}

void PresetBrowserPanel::catalogueChanged()
{
    if (! isVisible())
    {
        // While hidden, only the flag is set; open() does the rebuild.
        listsAreStale = true;
        return;
    }

    refreshLists();
    // Only the reading note is cleared here, so a failure message on the status line stays.
    if (statusLabel.getText() == readingText && manager.hasScanned())
        showStatus ({}, false);
}

void PresetBrowserPanel::showStatus (const juce::String& text, bool isFailure)
{
    statusLabel.setColour (juce::Label::textColourId, isFailure ? brand::recordingRed : brand::accentGold);
    statusLabel.setText (text, juce::dontSendNotification);
}

void PresetBrowserPanel::refreshTagFilter()
{
    // The old choice is kept by text. Clearing and refilling without notification keeps onChange
    // from rebuilding the list halfway.
    const auto previous = tagFilter.getText();
    tagFilter.clear (juce::dontSendNotification);
    // ID 1 is "All categories" and tags take IDs from 2, which is why rebuildFiltered treats an ID
    // above 1 as a tag.
    tagFilter.addItem ("All categories", 1);

    // One entry per tag whatever its letter case, spelled as the list first spells it.
    juce::StringArray tags;
    for (const auto& info : manager.getPresets())
        for (const auto& tag : info.tags)
            tags.addIfNotAlreadyThere (tag, true);
    tags.sort (true);

    int id = 2;
    for (const auto& tag : tags)
        tagFilter.addItem (tag, id++);

    // The previous choice is found again ignoring case; if its tag no longer exists, selection
    // falls back to ID 1, "All categories".
    int selected = 1;
    for (int i = 0; i < tagFilter.getNumItems(); ++i)
        if (tagFilter.getItemText (i).equalsIgnoreCase (previous))
        {
            selected = tagFilter.getItemId (i);
            break;
        }
    tagFilter.setSelectedId (selected, juce::dontSendNotification);
}

void PresetBrowserPanel::rebuildFiltered()
{
    // Both the query and searchableText are lower-cased, so the search ignores case; an empty
    // query lets every preset through.
    const auto query = searchBox.getText().trim().toLowerCase();
    const bool favouritesOnly = favouritesOnlyButton.getToggleState();
    const auto tag = tagFilter.getSelectedId() > 1 ? tagFilter.getText() : juce::String();

    // The row under the selection stays selected while it is still listed.
    const auto selectedFile = juce::isPositiveAndBelow (list.getSelectedRow(), (int) filtered.size())
                                  ? filtered[(size_t) list.getSelectedRow()].file : juce::File();

    // The selection is remembered by file, not by index. If row 3 "Pad" becomes row 0 once the
    // query narrows, it is still reselected.
    filtered.clear();
    for (const auto& info : manager.getPresets())
    {
        if (favouritesOnly && ! info.favourite)
            continue;
        if (tag.isNotEmpty() && ! info.tags.contains (tag, true))
            continue;
        if (query.isNotEmpty() && ! searchableText (info).contains (query))
            continue;
        filtered.push_back (info);
    }

    // updateContent comes before selecting, so the list knows the new row count.
    list.updateContent();
    int reselect = -1;
    // If a file matched more than once, the last match would be reselected.
    for (size_t i = 0; i < filtered.size(); ++i)
        if (filtered[i].file == selectedFile)
            reselect = (int) i;
    // The third argument makes the reselected row replace any others; the second keeps the list
    // from scrolling to it.
    if (reselect >= 0)
        list.selectRow (reselect, true, true);
    else
        list.deselectAllRows();
    list.repaint();
}

void PresetBrowserPanel::loadRow (int row)
{
    // This also ignores -1, which returnKeyPressed passes when nothing is selected.
    if (! juce::isPositiveAndBelow (row, (int) filtered.size()))
        return;

    // A copy, because refreshLists below rebuilds `filtered`.
    const auto info = filtered[(size_t) row];
    if (! manager.load (info.file))
    {
        showStatus ("Could not load " + quoted (info.name) + ": the file is damaged or gone.", true);
        refreshLists();
        return;
    }

    showStatus ({}, false);
    if (onLoad)
        onLoad (info);
}

void PresetBrowserPanel::loadFromSearchField()
{
    const int selected = list.getSelectedRow();
    // If nothing is selected and the search has narrowed the list to one preset, Enter loads that
    // one. With two or more presets listed it does nothing.
    if (selected >= 0)
        loadRow (selected);
    else if (filtered.size() == 1)
        loadRow (0);
}

//==============================================================================
juce::StringArray PresetBrowserPanel::parseTags (const juce::String& commaList)
{
    juce::StringArray tags;
    // Splitting " Bass, ,pad,bass " gives "Bass" and "pad" once trimming, blank removal and the
    // case-blind repeat check below have run.
    tags.addTokens (commaList, ",", {});
    tags.trim();
    tags.removeEmptyStrings (true);

    juce::StringArray once;
    for (const auto& tag : tags)
        once.addIfNotAlreadyThere (tag, true);
    return once;
}

void PresetBrowserPanel::saveFromFields()
{
    const auto name = nameBox.getText().trim();
    if (name.isEmpty())
    {
        showStatus ("Type a name to save the current sound under.", true);
        return;
    }

    const auto tags = parseTags (tagsBox.getText());
    const auto author = authorBox.getText().trim();
    const bool favourite = favButton.getToggleState();

    // A name with no user file yet is written at once; only an existing file leads to the
    // question.
    if (! manager.userFileFor (name).existsAsFile())
    {
        writePreset (name, tags, author, favourite);
        return;
    }

    // The fields are read now: what is saved is what was asked about.
    juce::Component::SafePointer<PresetBrowserPanel> self (this);
    // The SafePointer lets an answer that arrives after the panel is deleted do nothing.
    askToReplace (name, [self, name, tags, author, favourite] (bool replace)
    {
        // Cancel or Escape answers false, so nothing is written.
        if (self != nullptr && replace)
            self->writePreset (name, tags, author, favourite);
    });
}

void PresetBrowserPanel::writePreset (const juce::String& name, const juce::StringArray& tags, const juce::String& author,
                                      bool favourite)
{
    // `written` tests as a bool and carries `error` on failure and `file` on success.
    const auto written = manager.save (name, tags, favourite, author);
    if (! written)
    {
        // Nothing was written: the fields stay as they are, for another try.
        showStatus ("Could not save " + quoted (name) + ": " + written.error + ".", true);
        return;
    }

    // After a successful save the name, tags and favourite flag reset; the author stays.
    nameBox.clear();   // (clearing also forgets the field's undo history)
    tagsBox.clear();
    favButton.setToggleState (false, juce::dontSendNotification);
    // The lists are rebuilt before selecting, so the new file's row exists in `filtered`; if the
    // filters hide it, nothing gets selected.
    refreshLists();
    selectFile (written.file);
    showStatus ("Saved " + quoted (name) + ".", false);

    // onSaved gets the catalogue's own entry for the written file; if that file is not listed,
    // onSaved is not called.
    if (onSaved)
        for (const auto& info : manager.getPresets())
            if (info.file == written.file)
            {
                onSaved (info);
                break;
            }
}

void PresetBrowserPanel::toggleFavourite (const PresetInfo& info)
{
    // The favourite flag is flipped from the clicked entry's value. The lists are rebuilt whether
    // or not the write worked.
    if (const auto written = manager.setFavourite (info, ! info.favourite); ! written)
        showStatus ("Could not mark " + quoted (info.name) + ": " + written.error + ".", true);
    else
        showStatus ({}, false);

    refreshLists();
}

// If no listed row holds the file, the selection stays as it was.
void PresetBrowserPanel::selectFile (const juce::File& file)
{
    for (size_t i = 0; i < filtered.size(); ++i)
        if (filtered[i].file == file)
        {
            list.selectRow ((int) i);
            return;
        }
}

void PresetBrowserPanel::askToReplace (const juce::String& name, std::function<void (bool)> answer)
{
    // One question at a time (a dismissed one is deleted a moment after its answer).
    if (pendingQuestion != nullptr && pendingQuestion->isCurrentlyModal())
        return;

    auto* window = new juce::AlertWindow ("Replace preset?",
                                          "A preset named \"" + name + "\" already exists in your presets. Replace it?",
                                          juce::MessageBoxIconType::QuestionIcon, this);
    window->addButton ("Replace", 1, juce::KeyPress (juce::KeyPress::returnKey));
    window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    pendingQuestion = window;
    // Result 1 comes from Replace or Return, and 0 from Cancel or Escape. The final `true` deletes
    // the window when it is dismissed, which turns pendingQuestion back to null.
    window->enterModalState (true, juce::ModalCallbackFunction::create ([answer] (int result) { answer (result == 1); }), true);
}

//==============================================================================
juce::String PresetBrowserPanel::tagColumnText (const PresetInfo& info)
{
    // A factory preset tagged Bass and Dark gives "[FACTORY]  Bass / Dark".
    return (info.isFactory ? "[FACTORY]  " : "[USER]  ") + info.tags.joinIntoString (" / ");
}

int PresetBrowserPanel::getNumRows()
{
    return (int) filtered.size();
}

void PresetBrowserPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, (int) filtered.size()))
        return;

    const auto& info = filtered[(size_t) row];
    if (selected)
        g.fillAll (drawing::withAlphaByte (brand::accentGoldDim, 0x4C));
    g.setColour (brand::separatorSoft);
    g.fillRect (0, height - 1, width, 1);

    // An 8-pixel margin is kept each side. At width 400: content 384, star 22, rest 362, name min
    // (162, 220) = 162, and the tags start at 192 with 200 pixels.
    const int content = std::max (0, width - 16);
    const int star = std::min (content, 22);
    drawing::text (g, info.favourite ? juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x85")) : juce::String (juce::CharPointer_UTF8 ("\xe2\x98\x86")),
                   { 8, 0, star, height }, info.favourite ? brand::accentGold : drawing::withAlphaByte (brand::textGreyDim, 0x80),
                   brand::font (15.0f, true), juce::Justification::centred);

    const int rest = content - star;
    const int nameWidth = std::min (rest * 45 / 100, 220);
    drawing::text (g, info.name, { 30, 0, nameWidth, height }, brand::textWhite, brand::font (13.0f, true),
                   juce::Justification::centredLeft, true);
    drawing::text (g, tagColumnText (info), { 30 + nameWidth, 0, std::max (0, rest - nameWidth), height }, brand::textGrey,
                   brand::font (10.5f), juce::Justification::centredLeft, true);
}

void PresetBrowserPanel::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    if (! juce::isPositiveAndBelow (row, (int) filtered.size()))
        return;

    // Clicks from x 30 onward, right of the star column, load; clicks at or left of x 29 toggle
    // the favourite.
    if (event.x > 29)
    {
        loadRow (row);
        return;
    }

    const auto clicked = filtered[(size_t) row];   // a copy: the list is made again after the write
    toggleFavourite (clicked);
}

void PresetBrowserPanel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    loadRow (row);
}

void PresetBrowserPanel::returnKeyPressed (int lastRowSelected)
{
    loadRow (lastRowSelected);
}

//==============================================================================
void PresetBrowserPanel::moveSelection (int delta)
{
    const int count = (int) filtered.size();
    if (count == 0)
        return;

    const int current = list.getSelectedRow();
    // From no selection, down picks the first row and up the last. Otherwise the move is clamped:
    // with 5 rows, down from row 4 stays on 4.
    const int target = current < 0 ? (delta > 0 ? 0 : count - 1) : juce::jlimit (0, count - 1, current + delta);
    list.selectRow (target);
}

bool PresetBrowserPanel::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // From the search field: up and down walk the list, so that typing and choosing need no
    // mouse. Return and Escape come through the field's own callbacks.
    if (key == juce::KeyPress::upKey || key == juce::KeyPress::downKey)
    {
        moveSelection (key == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    // Other keys are left to the search field, so typing still goes into it.
    return false;
}

bool PresetBrowserPanel::keyPressed (const juce::KeyPress& key)
{
    // This handles Escape when the panel itself has focus; Escape in the search field goes through
    // its onEscapeKey.
    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    return false;
}

//==============================================================================
void PresetBrowserPanel::resized()
{
    auto area = getLocalBounds().reduced (14);
    const int w = area.getWidth();

    auto top = area.removeFromTop (28);
    titleLabel.setBounds (top.removeFromLeft (200));
    closeButton.setBounds (top.removeFromRight (80).reduced (0, 2));
    area.removeFromTop (8);

    auto filters = area.removeFromTop (28).reduced (0, 1);
    // The search takes half the inner width; the favourites switch takes 120 pixels on the right,
    // and the tag filter fills the gap.
    searchBox.setBounds (filters.removeFromLeft (w / 2));
    filters.removeFromLeft (8);
    favouritesOnlyButton.setBounds (filters.removeFromRight (120));
    filters.removeFromRight (8);
    tagFilter.setBounds (filters);
    area.removeFromTop (8);

    // Pieces are cut from the right. With a 600-pixel row: save 90, fav 60, author 438 / 5 = 87,
    // tags 345 / 2 = 172, and the name gets the last 167.
    auto saveRow = area.removeFromBottom (30).reduced (0, 1);
    saveButton.setBounds (saveRow.removeFromRight (90));
    saveRow.removeFromRight (6);
    favButton.setBounds (saveRow.removeFromRight (60));
    saveRow.removeFromRight (6);
    authorBox.setBounds (saveRow.removeFromRight (saveRow.getWidth() / 5));
    saveRow.removeFromRight (6);
    tagsBox.setBounds (saveRow.removeFromRight (saveRow.getWidth() / 2));
    saveRow.removeFromRight (6);
    nameBox.setBounds (saveRow);
    area.removeFromBottom (4);
    // The status line sits just above the save row; the list takes all the height left between the
    // filters and the status line.
    statusLabel.setBounds (area.removeFromBottom (20));
    area.removeFromBottom (4);

    list.setBounds (area);
}

void PresetBrowserPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xFF121212));
    g.fillRoundedRectangle (bounds, 8.0f);
    g.setColour (brand::accentGoldDim);
    g.drawRoundedRectangle (bounds.reduced (0.5f), 8.0f, 1.4f);
}

} // namespace halvo
