#include "gui/browser/BrowserData.h"

namespace quenrith::browserdata
{
namespace
{
constexpr int kFirstDataId = 100;

struct FileFacts
{
    juce::String path, name, folder, extension;
};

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
    return { f.name, f.path, f.folder, tagsOf != nullptr ? tagsOf (f.name) : juce::StringArray() };
}
} // namespace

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
        const int entryId = id++;

        if (f.extension == ".zi2")
        {
            browser.soundSourceList.add ({ f.name, f.path, f.folder, {} });
            browser.addUniqueCat (f.folder, 0, "SAMPLES");
            menus.samples.add ({ entryId, f.name, f.path, f.folder });
        }
        else if (f.extension == ".zvw")
        {
            if (addWaveFile != nullptr)
                addWaveFile (entryId, f.path);
            browser.soundSourceList.add ({ f.name, f.path, f.folder, {} });
            browser.addUniqueCat (f.folder, 0, "WAVES");
            menus.waves.add ({ entryId, f.name, f.path, f.folder });
        }
        else if (f.extension == ".mid")
        {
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

    for (auto* categories : { &browser.soundSourceCategories, &browser.midiCategories, &browser.presetCategories })
        categories->sortNatural();
}
} // namespace quenrith::browserdata
