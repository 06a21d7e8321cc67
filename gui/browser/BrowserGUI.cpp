/*
 * A browser panel with three modes (presets, MIDI clips and sound sources), each with its own item
 * list and category list. setMode copies the mode's lists into working copies and refills the
 * category column and the item grid. A filter string of "category:" and "title:" parts narrows the
 * grid, and the search box and category clicks rebuild that string and call setMode again. Per
 * mode, the panel remembers the filter, the selected rows and the last loaded item, and
 * reinstateSelections restores them. Loads, tag edits and list changes go out as action messages,
 * and tag editing runs through the replaceable showTagMenu and askForText callbacks.
 */
#include "gui/browser/BrowserGUI.h"

#include "gui/layout/LayoutBounds.h"
#include "gui/look/SkinSet.h"

namespace
{
juce::Rectangle<int> placeOf (const char* name)
{
    return quenrith::layout::bounds (quenrith::layout::entry (quenrith::layout::browser, name));
}

// One scroll step stands for nine item rows. setMode gives the scroll bar one unit per nine rows
// shown, capped at kMaxScrollColumns.
constexpr int kItemsPerScrollColumn = 9;

// Items shown / items of the mode, over the grid; the categories title over the column.
const juce::Colour kOverlayText = juce::Colours::white.withAlpha ((juce::uint8) 0xb3);
} // namespace

//==============================================================================
BrowserGUI::BrowserGUI()
{
    setLookAndFeel (&look);
    setWantsKeyboardFocus (true);

    addAndMakeVisible (background);
    // The background is added first so it sits behind the children. It passes clicks through to
    // the panel, so mouseDoubleClick still sees them.
    background.setInterceptsMouseClicks (false, false);

    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x7f));
    closeButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    closeButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    closeButton.setLookAndFeel (&juce::LookAndFeel::getDefaultLookAndFeel());
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    scrollBar.setAutoHide (false);
    // A 0..1 range with a window of 1 shows a single column until setMode sets the real limits.
    scrollBar.setRangeLimits (0.0, 1.0, juce::dontSendNotification);
    scrollBar.setCurrentRange (0.0, 1.0, juce::dontSendNotification);
    scrollBar.addListener (this);
    addAndMakeVisible (scrollBar);

    searchBox.setFont (quenrith::editorFont (10.0f));
    searchBox.setInputRestrictions (32);
    searchBox.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    searchBox.setTextToShowWhenEmpty ("Click here to search", textColour.withAlpha (kHintAlpha));
    searchBox.setColour (juce::TextEditor::textColourId, textColour);
    searchBox.setColour (juce::TextEditor::highlightedTextColourId, textColour);
    searchBox.setColour (juce::TextEditor::highlightColourId, textColour.withAlpha ((juce::uint8) 0x40));
    searchBox.setColour (juce::CaretComponent::caretColourId, textColour);
    searchBox.setIndents (4, 2);
    searchBox.addListener (this);
    // Returning false lets the text editor handle the key itself.
    searchBox.onNavigationKey = [this] (const juce::KeyPress& key)
    {
        // Up and down leave the text alone and walk the grid; the other keys edit the text.
        if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
            return handleNavigationKey (key);
        return false;
    };
    addAndMakeVisible (searchBox);

    addAndMakeVisible (categoryList);
    addAndMakeVisible (itemList);
    categoryList.selectedRow = 0;
    itemList.selectedRow = -1;
    categoryList.actions.addActionListener (this);
    itemList.actions.addActionListener (this);

    // The menu answers later, by which time the panel may be gone, so done runs only while the
    // SafePointer still holds it. Item ids are index plus 1, so the 0 of a dismissed menu matches
    // no item.
    showTagMenu = [safe = juce::Component::SafePointer<BrowserGUI> (this)] (const juce::StringArray& items,
                                                                           std::function<void (int)> done)
    {
        if (safe == nullptr)
            return;
        juce::PopupMenu menu;
        menu.setLookAndFeel (&safe->look);
        for (int i = 0; i < items.size(); ++i)
            menu.addItem (i + 1, items[i]);
        menu.showMenuAsync (juce::PopupMenu::Options(), [safe, done] (int result)
                            {
                                if (safe != nullptr)
                                    done (result);
                            });
    };

    askForText = [safe = juce::Component::SafePointer<BrowserGUI> (this)] (
                     const juce::String& title, const juce::String& message, const juce::String& confirm,
                     std::function<void (int, const juce::String&)> done)
    {
        if (safe == nullptr)
            return;
        // The shared pointer is captured by the modal callback, which makes that closure the
        // dialog's owner.
        auto window = std::make_shared<juce::AlertWindow> (title, message, juce::MessageBoxIconType::NoIcon, safe);
        window->setLookAndFeel (&safe->look);
        window->addTextEditor ("value", {});
        // A result of 1 means confirm (Return) and 2 means cancel (Escape).
        window->addButton (confirm, 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton ("Cancel", 2, juce::KeyPress (juce::KeyPress::escapeKey));
        auto* raw = window.get();
        // The keys go to the field at once (a modal dialog only takes them for itself).
        auto* field = raw->getTextEditor ("value");
        styleTextField (*field, raw->findColour (juce::AlertWindow::backgroundColourId));
        // The false argument keeps the modal manager from deleting the window, so the shared
        // pointer alone decides its lifetime.
        raw->enterModalState (true, juce::ModalCallbackFunction::create ([safe, window, done] (int result) mutable
                                                                          {
                                                                              const auto text = window->getTextEditorContents ("value");
                                                                              // Deleted after the modal manager has let go of it.
                                                                              juce::MessageManager::callAsync ([w = std::move (window)] {});
                                                                              if (safe != nullptr)
                                                                                  done (result, text);
                                                                          }),
                              false);
        field->grabKeyboardFocus();
    };

    setSize (kWidth, kHeight);
    startTimer (33);
}

void BrowserGUI::styleTextField (juce::TextEditor& field, juce::Colour dialogBackground)
{
    // The dialog's field takes its outline from the combo boxes, which have none here: without
    // its own colours it is invisible. Light text on a darker box, outlined.
    field.setColour (juce::TextEditor::backgroundColourId, dialogBackground.withAlpha (1.0f).darker (0.6f));
    field.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    field.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xFF9A9A9A));
    field.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF46AFFF));
    field.setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    field.applyColourToAllText (juce::Colours::white);
}

BrowserGUI::~BrowserGUI()
{
    categoryList.actions.removeActionListener (this);
    itemList.actions.removeActionListener (this);
    scrollBar.removeListener (this);
    searchBox.removeListener (this);
    closeButton.removeListener (this);
    // Both look-and-feel pointers are cleared so that no component is left pointing at the look
    // member as it is destroyed.
    closeButton.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

void BrowserGUI::applyTheme (const quenrith::SkinSet& skin)
{
    using quenrith::skin::Id;
    // The panel image keeps its own size and is pinned to the top-left corner.
    background.setImage (skin[Id::browserPanel], juce::RectanglePlacement::doNotResize | juce::RectanglePlacement::xLeft
                                                     | juce::RectanglePlacement::yTop);
    searchIcon = skin[Id::searchIcon];
    itemList.dragIcon = skin[Id::dragIcon];
    repaint();
}

//==============================================================================
juce::Array<bfData>& BrowserGUI::listOfMode (int m)
{
    // Any mode other than preset or MIDI maps to sound sources.
    return m == kPresetMode ? presetList : m == kMidiMode ? midiList : soundSourceList;
}

juce::StringArray& BrowserGUI::categoriesOfMode (int m)
{
    return m == kPresetMode ? presetCategories : m == kMidiMode ? midiCategories : soundSourceCategories;
}

// For example, "category:SAMPLES:Drums,title:kick snare" gives category "Drums" and title "kick
// snare", and "category:All" gives no category. Parts are split at commas, so a title containing a
// comma is cut there.
BrowserGUI::Filter BrowserGUI::parseFilter (const juce::String& filter)
{
    Filter result;
    for (const auto& part : juce::StringArray::fromTokens (filter, ",", ""))
    {
        const auto tokens = juce::StringArray::fromTokens (part, ":", "");
        if (tokens.isEmpty())
            continue;
        if (tokens[0].containsIgnoreCase ("title"))
            result.title = tokens[1]; // "" when there is no second token
        if (tokens[0].containsIgnoreCase ("category"))
        {
            // The last token: a prefixed sound-source category gives its bare folder name.
            result.category = tokens[tokens.size() - 1];
            if (result.category.equalsIgnoreCase ("all"))
                result.category.clear();
        }
    }
    return result;
}

bool BrowserGUI::matchesUpperWords (const juce::String& upperText, const juce::StringArray& upperWords)
{
    // An empty word list never matches.
    if (upperWords.isEmpty())
        return false;

    // Empty words count as found. With five words, 4 found gives 0.8, which fails; with six words,
    // 5 found gives about 0.83, which passes.
    int found = 0;
    for (const auto& word : upperWords)
        if (word.isEmpty() || upperText.contains (word))
            ++found;

    // Up to five words must all occur; from six on, one may be missing.
    return (float) found / (float) upperWords.size() > 0.8f;
}

namespace
{
// Words in capitals without duplicates (equal ignoring case).
juce::StringArray upperWordsOf (juce::StringArray words)
{
    for (auto& w : words)
        w = w.toUpperCase();
    // The words are already upper-case, so a case-sensitive removal drops words that were equal
    // ignoring case.
    words.removeDuplicates (false);
    return words;
}

bool sameText (const juce::String& a, const juce::String& b) noexcept
{
    // Strings sharing one buffer hold the same text; the cache's copy keeps it from changing.
    return a.getCharPointer() == b.getCharPointer();
}

bool sameTexts (const juce::StringArray& a, const juce::StringArray& b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (! sameText (a[i], b[i]))
            return false;
    return true;
}
} // namespace

bool BrowserGUI::containsWords (const juce::String& text, juce::StringArray words)
{
    return matchesUpperWords (text.toUpperCase(), upperWordsOf (std::move (words)));
}

// Refreshes this mode's cache of upper-cased names and tags, sized to the mode's list. Entries
// whose strings still share a buffer with the item are left alone, so repeated searches upper-case
// only the items that changed.
const std::vector<BrowserGUI::SearchKey>& BrowserGUI::searchKeysOf (int m)
{
    const auto& list = listOfMode (m);
    auto& keys = searchKeys[m];
    keys.resize ((size_t) list.size());
    for (int i = 0; i < list.size(); ++i)
    {
        const auto& item = list.getReference (i);
        auto& key = keys[(size_t) i];
        if (! sameText (key.name, item.name))
        {
            key.name = item.name;
            key.upperName = item.name.toUpperCase();
        }
        if (! sameTexts (key.tags, item.tags))
        {
            key.tags = item.tags;
            // All tags are searched together as one comma-joined string.
            key.upperTags = item.tags.joinIntoString (",").toUpperCase();
        }
    }
    return keys;
}

void BrowserGUI::addUniqueCat (juce::String category, int, juce::String prefix)
{
    // Only "All" can match here, since every other entry carries a prefix.
    for (const auto& existing : soundSourceCategories)
        if (existing.equalsIgnoreCase (category))
            return;
    // This check is exact, so prefixed names differing only in case are both added.
    soundSourceCategories.addIfNotAlreadyThere (prefix.isEmpty() ? category : prefix + ":" + category);
}

void BrowserGUI::setMode (int newMode, juce::String filter)
{
    // Out-of-range modes are clamped, for example 5 becomes 2.
    mode = juce::jlimit (0, 2, newMode);
    // These are copies, so the rows filtered below line up with the cache built from the mode's
    // list.
    workingList = listOfMode (mode);
    workingCategories = categoriesOfMode (mode);
    // Only MIDI clips can be dragged out of the grid.
    itemList.externalDragEnabled = mode == kMidiMode;

    workingCategories.sortNatural();
    categoryList.clearRows();

    // The grid starts at its first column whenever its rows change.
    itemList.firstVisibleRow = 0;

    // With no items, the category column stays empty too.
    if (workingList.isEmpty())
    {
        itemList.clearRows();
        scrollBar.setRangeLimits (0.0, 1.0, juce::sendNotificationAsync);
        scrollBar.setCurrentRange (0.0, 1.0, juce::sendNotificationAsync);
        repaint();
        return;
    }

    for (const auto& category : workingCategories)
        categoryList.AddList (category, {}, {});
    itemList.clearRows();

    if (filter.isEmpty())
    {
        for (const auto& item : workingList)
            itemList.AddList (item.name, item.path, item.category);
    }
    else
    {
        const auto parsed = parseFilter (filter);
        const auto words = upperWordsOf (juce::StringArray::fromTokens (parsed.title, " ", ""));
        const bool hasTitle = parsed.title.isNotEmpty();
        const bool hasCategory = parsed.category.isNotEmpty();
        const auto& keys = searchKeysOf (mode);

        for (int i = 0; i < workingList.size(); ++i)
        {
            const auto& item = workingList.getReference (i);
            // The category is compared with the item's own category, ignoring case.
            if (hasCategory && ! item.category.equalsIgnoreCase (parsed.category))
                continue;
            if (hasTitle)
            {
                // The working list is a copy of the mode's list, so the keys line up with it.
                const auto& key = keys[(size_t) i];
                // The name is tried first; tags are tried only when the item has any.
                if (! matchesUpperWords (key.upperName, words)
                    && ! (key.tags.size() > 0 && matchesUpperWords (key.upperTags, words)))
                    continue;
            }
            itemList.AddList (item.name, item.path, item.category);
        }
    }

    const int shown = itemList.getNumRows();
    // For example, 8 rows give 1 column, 9 rows give 1 and 30 rows give 3, never more than
    // kMaxScrollColumns.
    const int columns = shown < kItemsPerScrollColumn ? 1 : juce::jmin (shown / kItemsPerScrollColumn, kMaxScrollColumns);
    scrollBar.setRangeLimits (0.0, (double) columns, juce::sendNotificationAsync);
    scrollBar.setCurrentRange (0.0, 1.0, juce::sendNotificationAsync);
    repaint();
}

juce::String BrowserGUI::selectedCategoryName()
{
    if (categoryList.getNumRows() == 0 || categoryList.selectedRow < 0)
        return {};
    // A remembered row past the end, left from a longer list, is pulled back to the last row.
    categoryList.selectedRow = juce::jmin (categoryList.selectedRow, categoryList.getNumRows() - 1);
    return categoryList.getRow (categoryList.selectedRow)->name;
}

void BrowserGUI::setLoadedItem (int forMode, const juce::String& path, const juce::String& name)
{
    // Modes outside the slot count are ignored.
    if (juce::isPositiveAndBelow (forMode, kNumSlots))
    {
        loadedPaths[forMode] = path;
        loadedNames[forMode] = name;
    }
}

void BrowserGUI::reinstateSelections()
{
    // The first call fills the category column with the remembered filter, so the remembered
    // category row can be read from it. The second call applies a filter rebuilt from that row and
    // the search text.
    setMode (mode, rememberedFilters[mode]);

    const auto& filter = rememberedFilters[mode];
    if (filter.containsIgnoreCase ("title:"))
        searchBox.setText (filter.fromFirstOccurrenceOf ("title:", false, true), false);
    else
        searchBox.setText ({}, false);

    categoryList.selectedRow = rememberedCategorySelections[mode];
    itemList.selectedRow = rememberedItemSelections[mode];
    categoryList.thumbPosition = 0;
    categoryList.firstVisibleRow = 0;

    // The search shown is the search applied: the grid narrowed by it within the category.
    auto applied = "category:" + selectedCategoryName();
    if (searchBox.getText().isNotEmpty())
        applied << ",title:" << searchBox.getText();
    setMode (mode, applied);
    rememberedFilters[mode] = applied;

    highlightLoadedItem();
    scrollToSelection();
}

// The item loaded last stays highlighted: the remembered row counts in the list as it was when
// the item was chosen (perhaps narrowed by a search), so the row is looked up again.
void BrowserGUI::highlightLoadedItem()
{
    const auto& path = loadedPaths[mode];
    const auto& name = loadedNames[mode];
    if (path.isEmpty() && name.isEmpty())
        return;

    // The path decides when there is one; the name is used only when no path was stored.
    auto matches = [&] (const cList::Row* row)
    { return row != nullptr && (path.isNotEmpty() ? row->path == path : row->name == name); };

    if (matches (itemList.getRow (itemList.selectedRow)))
        return;
    for (int i = 0; i < itemList.getNumRows(); ++i)
        if (matches (itemList.getRow (i)))
        {
            itemList.selectedRow = i;
            rememberedItemSelections[mode] = i;
            return;
        }
}

//==============================================================================
int BrowserGUI::columnForScrollStart (double start) const noexcept
{
    // The start is cut down to a whole column. With N columns of items above the cap M, start s
    // maps to column s × N / M rounded down; for example, N = 2M maps start 3 to column 6.
    const int column = (int) start;
    const int columnsOfItems = itemList.getNumRows() / kItemsPerScrollColumn;
    if (columnsOfItems <= kMaxScrollColumns)
        return column;
    return (int) ((juce::int64) column * columnsOfItems / kMaxScrollColumns);
}

double BrowserGUI::scrollStartForColumn (int column) const noexcept
{
    const int columnsOfItems = itemList.getNumRows() / kItemsPerScrollColumn;
    if (columnsOfItems <= kMaxScrollColumns)
        return (double) column;
    // This rounds up, so mapping the result back lands on or after the wanted column.
    return std::ceil ((double) column * kMaxScrollColumns / columnsOfItems);
}

void BrowserGUI::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    // The user's scrolling takes the keys away from the search box; the grid following a new
    // search does not.
    if (! searchBox.hasKeyboardFocus (false) || bar->isMouseOverOrDragging())
    {
        juce::Component::unfocusAllComponents();
        if (isShowing())
            grabKeyboardFocus();
    }

    // Other scroll bars only move the focus.
    if (bar != &scrollBar)
        return;
    // Rows per column are recomputed from the grid's current height.
    itemList.rowsPerColumn = itemList.getHeight() / cList::kRowHeight;
    itemList.firstVisibleRow = columnForScrollStart (newRangeStart) * itemList.rowsPerColumn;
    itemList.repaint();
}

void BrowserGUI::scrollToSelection()
{
    // The minimum of 1 avoids dividing by zero before the grid has a height.
    const int rowsPerColumn = juce::jmax (1, itemList.getHeight() / cList::kRowHeight);
    if (! juce::isPositiveAndBelow (itemList.selectedRow, itemList.getNumRows()))
        return;
    const int column = itemList.selectedRow / rowsPerColumn;
    const int first = itemList.firstVisibleRow / rowsPerColumn;
    if (column >= first && column < first + cList::kGridColumns)
        return;
    // The grid scrolls as little as it can: moving back puts the column first, and moving forward
    // puts it in the last visible grid column.
    const int wanted = column < first ? column : column - cList::kGridColumns + 1;
    // Set synchronously, so that the grid shows the row before the next paint.
    scrollBar.setCurrentRangeStart (scrollStartForColumn (wanted), juce::dontSendNotification);
    itemList.rowsPerColumn = rowsPerColumn;
    itemList.firstVisibleRow = columnForScrollStart (scrollBar.getCurrentRangeStart()) * rowsPerColumn;
    itemList.repaint();
}

void BrowserGUI::moveSelection (int delta)
{
    const int count = itemList.getNumRows();
    if (count == 0)
        return;
    const int current = itemList.selectedRow;
    // A missing selection such as -1 goes to row 0, and moves stop at the first and last rows.
    itemList.selectedRow = juce::isPositiveAndBelow (current, count) ? juce::jlimit (0, count - 1, current + delta) : 0;
    scrollToSelection();
    itemList.repaint();
}

bool BrowserGUI::handleNavigationKey (const juce::KeyPress& key)
{
    // Left and right move by one column's worth of rows.
    const int rowsPerColumn = juce::jmax (1, itemList.getHeight() / cList::kRowHeight);
    if (key.isKeyCode (juce::KeyPress::upKey))
        moveSelection (-1);
    else if (key.isKeyCode (juce::KeyPress::downKey))
        moveSelection (1);
    else if (key.isKeyCode (juce::KeyPress::leftKey))
        moveSelection (-rowsPerColumn);
    else if (key.isKeyCode (juce::KeyPress::rightKey))
        moveSelection (rowsPerColumn);
    else
        return false;
    return true;
}

bool BrowserGUI::keyPressed (const juce::KeyPress& key)
{
    if (handleNavigationKey (key))
        return true;
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        // Loads like a double-click on the selected cell.
        if (itemList.getRow (itemList.selectedRow) != nullptr)
            itemList.actions.sendActionMessage (cList::kMultiListChange);
        // Return is consumed even when no cell is selected.
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        // Escape hides the panel; it is not deleted.
        setVisible (false);
        return true;
    }
    return false;
}

//==============================================================================
void BrowserGUI::resized()
{
    background.setBounds (getLocalBounds());
    closeButton.setBounds (placeOf ("close"));
    scrollBar.setBounds (placeOf ("scrollBar"));
    searchBox.setBounds (placeOf ("search"));
    // The lists run down to 45 and 60 pixels above the panel's bottom.
    categoryList.setBounds (placeOf ("categories").withHeight (getHeight() - 45));
    itemList.setBounds (placeOf ("items").withHeight (getHeight() - 60));
}

void BrowserGUI::paintOverChildren (juce::Graphics& g)
{
    const auto search = searchBox.getBounds();
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x33));
    g.fillRect (search);

    if (searchIcon.isValid())
    {
        // 0xcc / 255 gives an opacity of 0.8.
        g.setOpacity ((float) 0xcc / 255.0f);
        g.drawImage (searchIcon, juce::Rectangle<float> ((float) search.getRight() - 18.0f, (float) search.getY() + 2.0f, 12.0f, 12.0f),
                     juce::RectanglePlacement::centred);
        g.setOpacity (1.0f);
    }

    g.setColour (kOverlayText);
    g.setFont (countFont.get (*this));
    g.drawText (getCountText(),
                placeOf ("count").withX (getWidth() - 150), juce::Justification::centred, false);
    const auto tags = selectedTags();
    if (! tags.isEmpty())
        g.drawText ("TAGS: " + tags.joinIntoString (", "), placeOf ("tags"), juce::Justification::centredLeft, true);
    g.setFont (titleFont.get (*this));
    g.drawText ("Categories", placeOf ("categoriesTitle"), juce::Justification::centred, false);
    g.drawText (getItemsTitle(), placeOf ("itemsTitle"), juce::Justification::centredLeft, false);
}

juce::String BrowserGUI::getItemsTitle() const
{
    return mode == kMidiMode ? "MIDI Clips" : mode == kSoundSourceMode ? "Waves & Samples" : "Presets";
}

juce::StringArray BrowserGUI::selectedTags() const
{
    // Tags are found by path in the full preset list, so they show even when a search narrows the
    // grid; the first match is used.
    const auto* row = itemList.getRow (itemList.selectedRow);
    if (mode != kPresetMode || row == nullptr)
        return {};
    for (const auto& item : presetList)
        if (item.path == row->path)
            return item.tags;
    return {};
}

void BrowserGUI::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Only left-button double-clicks that start more than 250 pixels from the panel's left edge
    // send the change message.
    if (e.mods.isLeftButtonDown() && e.getMouseDownX() > 250)
        changes.sendChangeMessage();
}

void BrowserGUI::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}

void BrowserGUI::textEditorTextChanged (juce::TextEditor&)
{
    // Each keystroke rebuilds the whole filter from the selected category and the search text.
    const auto filter = "category:" + selectedCategoryName() + ",title:" + searchBox.getText();
    rememberedFilters[mode] = filter;
    setMode (mode, filter);
    repaint();
}

//==============================================================================
void BrowserGUI::sendTagMessage (bool add, const juce::String& text, bool parent, const juce::String& name)
{
    // The message is a JSON array of four strings, such as
    // ["Type:addTags","warm","List:Child","Deep Pad"].
    juce::Array<juce::var> elements;
    elements.add (add ? "Type:addTags" : "Type:removeTags");
    elements.add (text);
    elements.add (parent ? "List:Parent" : "List:Child");
    elements.add (name);
    actions.sendActionMessage (juce::JSON::toString (juce::var (elements), false));
}

void BrowserGUI::openTagMenu (bool forCategory)
{
    // Tags exist only for presets.
    if (mode != kPresetMode || showTagMenu == nullptr)
        return;

    // The target is the selection of the right click, whatever happens while the dialog is open.
    juce::String name;
    if (forCategory)
        name = selectedCategoryName();
    else if (auto* row = itemList.getRow (itemList.selectedRow))
        name = row->name;
    else
        return;

    const juce::StringArray items = forCategory ? juce::StringArray { "Add 'Tags'", "Remove 'Tags'" }
                                                : juce::StringArray { "Add 'Tag'", "Remove 'Tag'" };
    auto safe = juce::Component::SafePointer<BrowserGUI> (this);
    showTagMenu (items, [safe, forCategory, name] (int id)
                 {
                     // Id 1 means add and id 2 means remove; anything else, including the 0 of a
                     // dismissed menu, does nothing.
                     if (safe == nullptr || (id != 1 && id != 2) || safe->askForText == nullptr)
                         return;
                     const bool add = id == 1;
                     safe->askForText (add ? "Add Tags" : "Remove Tags",
                                       add ? "Add tags here" : "Type in the tag name to remove it.",
                                       add ? "Add" : "Remove",
                                       [safe, add, forCategory, name] (int result, const juce::String& text)
                                       {
                                           // Only a confirmed dialog with non-empty text sends the
                                           // message.
                                           if (safe != nullptr && result == 1 && text.isNotEmpty())
                                               safe->sendTagMessage (add, text, forCategory, name);
                                       });
                 });
}

void BrowserGUI::actionListenerCallback (const juce::String& message)
{
    if (message == cList::kScrollWheel)
    {
        // The grid only hears the wheel while the mouse is over it.
        scrollBar.setCurrentRangeStart (scrollBar.getCurrentRangeStart() - itemList.wheelStep, juce::sendNotificationAsync);
    }
    else if (message == cList::kRightClickOnSelected)
    {
        openTagMenu (true);
    }
    else if (message == cList::kMultiRightClickOnSelected)
    {
        openTagMenu (false);
    }
    else if (message == cList::kMultiListChange)
    {
        // A double-click on an empty cell chooses nothing.
        auto* row = itemList.getRow (itemList.selectedRow);
        if (row == nullptr)
            return;
        // Rows are remembered only when an item is loaded; selections made without loading are not
        // kept.
        rememberedCategorySelections[mode] = categoryList.selectedRow;
        rememberedItemSelections[mode] = itemList.selectedRow;
        currentSelection = { row->name, row->path, row->category, {} };
        setLoadedItem (mode, row->path, row->name);
        actions.sendActionMessage (mode == kMidiMode ? kPlayMidi : mode == kSoundSourceMode ? kLoadOsc : kLoadPreset);
    }
    else if (message == cList::kSingleListChange)
    {
        actions.sendActionMessage (kChangeList);
        itemList.clearRows();
        itemList.resetView();
        searchBox.setText ({}, true);
        // After a category click, the filter is that category alone, since the search box has just
        // been cleared.
        const auto category = "category:" + selectedCategoryName();
        setMode (mode, category);
        rememberedFilters[mode] = category;
    }
}
