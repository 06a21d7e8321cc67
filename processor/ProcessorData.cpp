// The data directory, the data list and the preset tag database.
#include "engine/SafeText.h"
#include "processor/AppFolder.h"
#include "processor/DataListing.h"
#include "processor/PluginProcessor.h"

#include <atomic>

using namespace quenrith;

namespace
{
constexpr int kListingBufferBytes = 32768;

juce::File listingFile() { return getAppFile (kListingFile); }
juce::File databaseFile() { return getAppFile (kPresetDbFile); }

bool isPresetPath (const juce::String& path)
{
    return juce::File (path).getFileExtension().equalsIgnoreCase (".zv2");
}

juce::StringArray splitTags (const juce::String& text)
{
    // No quote characters; empty words between two commas are kept.
    return juce::StringArray::fromTokens (text, ",", "");
}

// Entry [name, tags] of the database, or nullptr.
juce::Array<juce::var>* findEntry (juce::var& db, const juce::String& name)
{
    if (auto* entries = db.getArray())
        for (auto& e : *entries)
            if (auto* pair = e.getArray(); pair != nullptr && pair->size() >= 2 && (*pair)[0].toString().equalsIgnoreCase (name))
                return pair;
    return nullptr;
}

void editTags (juce::Array<juce::var>& entry, const juce::String& tags, const juce::String& tagToRemove)
{
    auto words = splitTags (entry[1].toString());
    if (tagToRemove.isEmpty())
    {
        words.addArray (splitTags (tags));
    }
    else
    {
        for (int i = words.size(); --i >= 0;)
            if (words[i].equalsIgnoreCase (tagToRemove))
                words.remove (i);
    }
    words.removeDuplicates (true);
    entry.set (1, words.joinIntoString (","));
}

juce::var emptyArray() { return juce::var (juce::Array<juce::var>()); }

juce::var makeDbEntry (const juce::String& name)
{
    juce::Array<juce::var> pair;
    pair.add (name);
    pair.add (juce::String());
    return juce::var (pair);
}
} // namespace

//==============================================================================
juce::String ZorvaneV2AudioProcessor::getDataDir() const
{
    return readDataDirPointer (false);
}

// With a non-empty listing file the in-memory data list is searched (names ignoring case);
// without one the data directory is walked (names compared exactly).
juce::File ZorvaneV2AudioProcessor::findDataFile (const juce::String& fileName) const
{
    const auto directory = readDataDirPointer (true);
    const auto listing = listingFile();

    if (listing.existsAsFile() && listing.getSize() > 0)
    {
        const auto list = getDataList();
        for (const auto& entry : *list)
        {
            const juce::File file (entry[0].toString());
            if (file.getFileName().equalsIgnoreCase (fileName))
                return file;
        }
        return {};
    }

    const juce::File dir (directory);
    if (! juce::File::isAbsolutePath (directory) || ! dir.isDirectory())
        return {};

    for (const auto& entry : juce::RangedDirectoryIterator (dir, true, "*", juce::File::findFiles,
                                                            juce::File::FollowSymlinks::noCycles))
        if (entry.getFile().getFileName() == fileName)
            return entry.getFile();

    return {};
}

ZorvaneV2AudioProcessor::DataDirResult ZorvaneV2AudioProcessor::applyDataDirectory (const juce::String& chosenPath)
{
    DataDirResult result;
    if (! writeDataDirPointer (chosenPath))
    {
        result.title = "Error";
        result.message = "Error with permissions creating file!";
        return result;
    }

    // The chosen folder itself is searched: the data list still describes the previous folder,
    // so a lookup through it would accept a folder without its own initial preset.
    bool found = false;
    const juce::File dir (chosenPath);
    if (juce::File::isAbsolutePath (chosenPath) && dir.isDirectory())
    {
        for (const auto& entry : juce::RangedDirectoryIterator (dir, true, "*", juce::File::findFiles,
                                                                juce::File::FollowSymlinks::noCycles))
        {
            if (entry.getFile().getFileName().equalsIgnoreCase ("init.zv2"))
            {
                found = true;
                break;
            }
        }
    }

    if (! found)
    {
        getAppFile (kDataPointerFile).deleteFile();
        result.title = "Init preset not found!";
        result.message = "Searched path '" + chosenPath + "' found no init.zv2 file!";
        return result;
    }

    loadDataList();
    registerPresets();
    result.accepted = true;
    return result;
}

//==============================================================================
std::shared_ptr<const DataList> ZorvaneV2AudioProcessor::getDataList() const
{
    auto list = std::atomic_load (&dataList);
    if (list == nullptr)
    {
        static const auto empty = std::make_shared<const DataList>();
        return empty;
    }
    return list;
}

void ZorvaneV2AudioProcessor::loadDataList()
{
    const juce::ScopedLock sl (dataLock);
    auto list = std::make_shared<DataList>();

    const auto directory = getDataDir();
    const auto listing = listingFile();
    listing.deleteFile();

    if (listing.exists())
    {
        // The listing could not be replaced: fall back to what it holds.
        juce::FileInputStream in (listing);
        if (in.openedOk())
            *list = readListing (in);
    }
    else
    {
        juce::FileOutputStream out (listing, kListingBufferBytes);
        const juce::File dir (directory);

        if (juce::File::isAbsolutePath (directory) && dir.isDirectory())
        {
            for (const auto& item : juce::RangedDirectoryIterator (dir, true, "*", juce::File::findFiles,
                                                                   juce::File::FollowSymlinks::noCycles))
            {
                const auto file = item.getFile();
                auto entry = makeDataListEntry (file);
                list->add (entry);

                if (out.openedOk())
                {
                    const auto record = listingRecord (entry);
                    out.write (record.toRawUTF8(), record.getNumBytesAsUTF8());
                    out.writeByte (0);
                }
            }
        }
        out.flush();
    }

    DataListComparer comparer;
    list->sort (comparer, false);
    std::atomic_store (&dataList, std::shared_ptr<const DataList> (std::move (list)));
}

juce::StringArray ZorvaneV2AudioProcessor::getPresets() const
{
    juce::StringArray presets;
    const auto list = getDataList();
    for (const auto& entry : *list)
        if (isPresetPath (entry[0].toString()))
            presets.add (entry[0].toString());
    return presets;
}

//==============================================================================
void ZorvaneV2AudioProcessor::createPresetDB (const juce::String& text)
{
    const auto file = databaseFile();
    file.deleteFile();
    if (file.create().wasOk())
        file.replaceWithText (text, false, false, "\r\n");
}

void ZorvaneV2AudioProcessor::registerPresets()
{
    const juce::ScopedLock sl (dataLock);
    const auto file = databaseFile();
    const auto presets = getPresets();

    if (file.existsAsFile())
    {
        // Anything but a JSON array (a damaged or hand-edited file) counts as an empty database.
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        presetDB = parsePresetDatabase (textFromBytes (static_cast<const char*> (bytes.getData()), bytes.getSize()));

        if (presets.isEmpty())
            return;

        if (presets.size() != presetDB.size())
        {
            for (const auto& path : presets)
            {
                const auto name = juce::File (path).getFileNameWithoutExtension();
                if (findEntry (presetDB, name) == nullptr)
                    presetDB.append (makeDbEntry (name));
            }
        }
    }
    else
    {
        if (presets.isEmpty())
            return;
        if (! presetDB.isArray())
            presetDB = emptyArray();
        for (const auto& path : presets)
            presetDB.append (makeDbEntry (juce::File (path).getFileNameWithoutExtension()));
    }

    createPresetDB (juce::JSON::toString (presetDB, false));
}

juce::StringArray ZorvaneV2AudioProcessor::getPresetTags (const juce::String& name) const
{
    const juce::ScopedLock sl (dataLock);
    auto& db = const_cast<juce::var&> (presetDB);
    if (auto* entry = findEntry (db, name))
    {
        const auto text = (*entry)[1].toString();
        return text.isEmpty() ? juce::StringArray() : splitTags (text);
    }
    return {};
}

void ZorvaneV2AudioProcessor::setPresetTags (juce::String target, juce::String tags, bool targetIsCategory,
                                             juce::String tagToRemove)
{
    const juce::ScopedLock sl (dataLock);

    if (! targetIsCategory)
    {
        if (auto* entry = findEntry (presetDB, target))
            editTags (*entry, tags, tagToRemove);
    }
    else if (target.equalsIgnoreCase ("all"))
    {
        if (auto* entries = presetDB.getArray())
            for (auto& e : *entries)
                if (auto* pair = e.getArray(); pair != nullptr && pair->size() >= 2)
                    editTags (*pair, tags, tagToRemove);
    }
    else
    {
        for (const auto& path : getPresets())
        {
            const juce::File file (path);
            if (! file.getParentDirectory().getFileName().equalsIgnoreCase (target))
                continue;
            if (auto* entry = findEntry (presetDB, file.getFileNameWithoutExtension()))
                editTags (*entry, tags, tagToRemove);
        }
    }

    createPresetDB (juce::JSON::toString (presetDB, false));
}

juce::var ZorvaneV2AudioProcessor::getPresetDB() const
{
    const juce::ScopedLock sl (dataLock);
    return presetDB.clone();
}
