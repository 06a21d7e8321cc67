#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

#include "gui/controls/ZorDropdown.h"
#include "processor/ParameterTexts.h"

namespace quenrith
{
// A drop-down built from one of the processor's value lists, so that the editor and a host's
// automation lane use the same words for the same stored value. Entries sharing a group become a
// sub-list. Item ids are the stored values, moved up to start at 1 when a list starts below (an
// id is never 0); lists of plain numbers (voice counts) number their items by position instead.
class ListedChoice
{
public:
    enum class Ids { byValue, byPosition };

    explicit ListedChoice (const std::vector<ValueText>& list, Ids ids = Ids::byValue);

    void fill (ZorDropdown&) const;
    void fill (juce::ComboBox&) const;

    // The item id that stands for a stored value; 0 when the list does not name it.
    int idOf (int value) const;
    // The stored value an item id stands for; nothing for ids the list does not hold.
    std::optional<int> valueOf (int id) const;

    // Selects the item of a stored (real) parameter value without notifying anyone; a value the
    // list does not name shows nothing selected.
    void show (ZorDropdown&, float storedValue) const;
    void show (juce::ComboBox&, float storedValue) const;

    const std::vector<ValueText>& entries() const noexcept { return *list; }

private:
    const std::vector<ValueText>* list;
    bool byPosition;
    int offset = 0;
};
} // namespace quenrith
