/*
 * Maps a value list's stored values to drop-down item ids and back, fills a ZorDropdown or
 * ComboBox with its entries, and selects the item for a stored parameter value. The constructor
 * fixes the numbering once, either by position or by value moved up by offset. fill, show and
 * valueOf all go through idOf, so they always agree. The list is held by pointer, so it must
 * outlive this object.
 */
#include "gui/editor/ListedChoice.h"

#include "processor/ParameterTable.h"

namespace quenrith
{
ListedChoice::ListedChoice (const std::vector<ValueText>& l, Ids ids) : list (&l), byPosition (ids == Ids::byPosition)
{
    jassert (! l.empty());
    // Example: a list whose first value is -2 gets offset 3, so -2 becomes id 1 and 0 becomes id
    // 3. A list starting at 1 or above keeps offset 0.
    if (! byPosition && l.front().value < 1)
        offset = 1 - l.front().value;
}

int ListedChoice::idOf (int value) const
{
    // This is a linear search, and the first entry holding the value wins.
    for (size_t k = 0; k < list->size(); ++k)
        if ((*list)[k].value == value)
            return byPosition ? (int) k + 1 : value + offset;
    return 0;
}

std::optional<int> ListedChoice::valueOf (int id) const
{
    // Inverts idOf by trying each entry. An id of 0 or below never matches, so a dismissed menu
    // (id 0) gives nothing.
    for (size_t k = 0; k < list->size(); ++k)
        if (idOf ((*list)[k].value) == id && id > 0)
            return (*list)[k].value;
    return std::nullopt;
}

void ListedChoice::fill (ZorDropdown& d) const
{
    // A sub-list's items take consecutive ids from its first, as the values of a group run.
    for (size_t k = 0; k < list->size();)
    {
        const auto& first = (*list)[k];
        if (first.group.isEmpty())
        {
            d.addItemList ({ first.text }, idOf (first.value));
            ++k;
            continue;
        }
        juce::StringArray texts;
        size_t end = k;
        for (; end < list->size() && (*list)[end].group == first.group; ++end)
        {
            // addSubList receives only the group's first id, so the group's ids must run on from
            // it, one per entry.
            jassert (idOf ((*list)[end].value) == idOf (first.value) + (int) (end - k));
            texts.add ((*list)[end].text);
        }
        d.addSubList (first.group, texts, idOf (first.value));
        k = end;
    }
}

void ListedChoice::fill (juce::ComboBox& box) const
{
    for (const auto& item : *list)
        box.addItem (item.text, idOf (item.value));
}

void ListedChoice::show (ZorDropdown& d, float storedValue) const
{
    d.clearSelection();
    // Selection is by index, id - 1: id 3 selects the third item.
    if (const int id = idOf (wholeValue (storedValue)); id > 0)
        d.setSelectedItemIndex (id - 1, false);
}

void ListedChoice::show (juce::ComboBox& box, float storedValue) const
{
    // An unnamed value gives id 0, which leaves the box with nothing selected.
    box.setSelectedId (idOf (wholeValue (storedValue)), juce::dontSendNotification);
}
} // namespace quenrith
