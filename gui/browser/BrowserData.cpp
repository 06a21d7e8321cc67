/*
 * Turns the processor's data list into browser and menu entries. It reads the first element of
 * each entry as a file path and splits it into name, parent folder and extension, and the
 * extension decides which list and category list the file joins. populate walks the whole list
 * once and gives every entry an id. updatePresets walks it again for ".zv2" files only, after
 * emptying the preset list. Preset tags come from the function that indexTags returns, which keeps
 * its own shared copy of the index.
 */
#include "gui/browser/BrowserData.h"

#include <memory>
#include <unordered_map>

namespace quenrith::browserdata
{
namespace
{
// The id goes up for every entry, so an entry's id is 100 plus its position: the third entry gets
// 102 even if the first two are of no known kind.
constexpr int kFirstDataId = 100;

struct FileFacts
{
    juce::String path, name, folder, extension;
};

// Only element 0 of the entry is read. For example, "/x/Bass/Deep.zv2" gives name "Deep", folder
// "Bass" and extension ".zv2", with the dot and the case as written.
FileFacts factsOf (const juce::var& entry)
{
    const auto path = entry[0].toString();
    const juce::File file (path);
    return { path, file.getFileNameWithoutExtension(), file.getParentDirectory().getFileName(), file.getFileExtension() };
}

bool containsIgnoringCase (const juce::StringArray& list, const juce::String& s)
{
    for (const auto& e : list)
        if (e.equalsIgnoreCase (s))
            return true;
    return false;
}

bfData presetEntry (const FileFacts& f, const TagLookup& tagsOf)
{
    // Without a tag lookup, a preset gets an empty tag list.
    return { f.name, f.path, f.folder, tagsOf != nullptr ? tagsOf (f.name) : juce::StringArray() };
}
} // namespace

TagLookup indexTags (const juce::var& presetDatabase)
{
    // The returned lambda captures the shared pointer, so the map lives as long as any copy of the
    // lookup does.
    auto index = std::make_shared<std::unordered_map<juce::String, juce::String>>();
    if (auto* entries = presetDatabase.getArray())
    {
        index->reserve ((size_t) entries->size());
        for (const auto& e : *entries)
            if (auto* pair = e.getArray(); pair != nullptr && pair->size() >= 2)
                index->emplace ((*pair)[0].toString().toLowerCase(), (*pair)[1].toString()); // keeps the first
    }
    return [index] (const juce::String& name)
    {
        const auto found = index->find (name.toLowerCase());
        // A missing name and empty tag text both give an empty list, not a list holding one empty
        // token.
        if (found == index->end() || found->second.isEmpty())
            return juce::StringArray();
        return juce::StringArray::fromTokens (found->second, ",", "");
    };
}

void addCategory (juce::StringArray& categories, const juce::String& folder)
{
    if (! containsIgnoringCase (categories, folder))
        categories.add (folder);
}

void populate (const DataList& list, BrowserGUI& browser, MenuEntries& menus, const TagLookup& tagsOf,
               const WaveFileAdder& addWaveFile)
{
    int id = kFirstDataId;
    for (const auto& entry : list)
    {
        const auto f = factsOf (entry);
        // The id is taken before the extension is checked, so entries of unknown kinds still use
        // up an id.
        const int entryId = id++;

        if (f.extension == ".zi2")
        {
            browser.soundSourceList.add ({ f.name, f.path, f.folder, {} });
            // The sound-source category is stored as "SAMPLES:" plus the folder, unless the bare
            // folder name is already a category.
            browser.addUniqueCat (f.folder, 0, "SAMPLES");
            menus.samples.add ({ entryId, f.name, f.path, f.folder });
        }
        else if (f.extension == ".zvw")
        {
            // The wave adder hears of the file before its browser and menu entries exist.
            if (addWaveFile != nullptr)
                addWaveFile (entryId, f.path);
            browser.soundSourceList.add ({ f.name, f.path, f.folder, {} });
            browser.addUniqueCat (f.folder, 0, "WAVES");
            menus.waves.add ({ entryId, f.name, f.path, f.folder });
        }
        else if (f.extension == ".mid")
        {
            // Clips lying directly in a folder named "midi", in any case, add no category.
            if (! f.folder.equalsIgnoreCase ("midi"))
                addCategory (browser.midiCategories, f.folder);
            browser.midiList.add ({ f.name, f.path, f.folder, {} });
        }
        else if (f.extension == ".zv2")
        {
            if (! f.folder.equalsIgnoreCase ("presets"))
                addCategory (browser.presetCategories, f.folder);
            browser.presetList.add (presetEntry (f, tagsOf));
        }
    }
}

void updatePresets (const DataList& list, BrowserGUI& browser, const TagLookup& tagsOf)
{
    // clearQuick empties the list but keeps its storage. Categories are not cleared, so folders
    // added by earlier calls stay.
    browser.presetList.clearQuick();
    for (const auto& entry : list)
    {
        const auto f = factsOf (entry);
        if (f.extension != ".zv2")
            continue;
        if (! f.folder.equalsIgnoreCase ("presets"))
            addCategory (browser.presetCategories, f.folder);
        browser.presetList.add (presetEntry (f, tagsOf));
    }

    // Categories are sorted only here; populate leaves them in the order it added them.
    for (auto* categories : { &browser.soundSourceCategories, &browser.midiCategories, &browser.presetCategories })
        categories->sortNatural();
}
} // namespace quenrith::browserdata
