#pragma once

#include <functional>

#include "gui/browser/BrowserGUI.h"
#include "processor/DataList.h"

// Filling the browser's lists and the wave menus' entries from the processor's data list. The
// editor's populateData and updatePresets are these, with the processor's tag database and wave
// list plugged in.
namespace quenrith::browserdata
{
// The wave menus' entries: ".zvw" and ".zi2" files in data-list order.
struct MenuEntries
{
    juce::Array<menuData> waves, samples;
};

using TagLookup = std::function<juce::StringArray (const juce::String& presetName)>;
using WaveFileAdder = std::function<void (int id, const juce::String& path)>;

// Walks the list with ids counting from 100 (one per entry, whatever its kind) and adds sound
// sources, MIDI clips and presets to the browser and waves and samples to the menu entries.
// Extensions are compared exactly. Nothing is cleared first.
void populate (const DataList& list, BrowserGUI& browser, MenuEntries& menus, const TagLookup& tagsOf,
               const WaveFileAdder& addWaveFile);

// Rebuilds the browser's preset list from the list (categories are kept and extended), then sorts
// the three category lists in natural order ignoring case.
void updatePresets (const DataList& list, BrowserGUI& browser, const TagLookup& tagsOf);

// getPresetTags over a copy of the preset database ([name, tags] pairs), answered from an index
// built once: the first entry whose name equals ignoring case, its tag text split at ",". Filling
// the browser asks once per preset, which would otherwise walk the database each time.
TagLookup indexTags (const juce::var& presetDatabase);

// Adds a folder to a category list unless an entry equals it ignoring case.
void addCategory (juce::StringArray& categories, const juce::String& folder);
} // namespace quenrith::browserdata
