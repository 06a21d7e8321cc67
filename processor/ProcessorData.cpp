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

juce::var emptyArray() { return juce::var (juce::Array<juce::var>()); }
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
    // The walk and the listing's bytes first, under no lock.
    auto list = std::make_shared<DataList>();
    juce::MemoryOutputStream records (kListingBufferBytes);
    const auto directory = getDataDir();
    const juce::File dir (directory);
    if (juce::File::isAbsolutePath (directory) && dir.isDirectory())
    {
        for (const auto& item : juce::RangedDirectoryIterator (dir, true, "*", juce::File::findFiles,
                                                               juce::File::FollowSymlinks::noCycles))
        {
            auto entry = makeDataListEntry (item.getFile());
            const auto record = listingRecord (entry);
            records.write (record.toRawUTF8(), record.getNumBytesAsUTF8());
            records.writeByte (0);
            list->add (std::move (entry));
        }
    }

    // Every instance, in every process, writes the same listing for the same directory: it is
    // rewritten only when the directory changed, whole, and one instance at a time.
    {
        const AppFolderLock folder;
        const auto listing = listingFile();
        juce::MemoryBlock current;
        // An empty listing is compared by size alone (an empty block has no data to compare).
        const bool same = listing.existsAsFile() && listing.getSize() == (juce::int64) records.getDataSize()
                          && (records.getDataSize() == 0
                              || (listing.loadFileAsData (current) && current.matches (records.getData(), records.getDataSize())));
        if (! same)
            replaceFileAtomically (listing, records.getData(), records.getDataSize());
    }

    DataListComparer comparer;
    list->sort (comparer, false);
    const juce::ScopedLock sl (dataLock);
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
    const AppFolderLock folder;
    writeDatabaseFile (text);
}

void ZorvaneV2AudioProcessor::writeDatabaseFile (const juce::String& text)
{
    // As the framework's text writer stores it: every line ends in "\r\n".
    const auto stored = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    const auto file = databaseFile();
    juce::MemoryBlock current;
    if (file.existsAsFile() && file.loadFileAsData (current)
        && current.matches (stored.toRawUTF8(), stored.getNumBytesAsUTF8()))
        return; // unchanged: no rewrite
    replaceFileAtomically (file, stored.toRawUTF8(), stored.getNumBytesAsUTF8());
}

juce::var ZorvaneV2AudioProcessor::readDatabaseFile()
{
    juce::MemoryBlock bytes;
    databaseFile().loadFileAsData (bytes);
    return parsePresetDatabase (textFromBytes (static_cast<const char*> (bytes.getData()), bytes.getSize()));
}

void ZorvaneV2AudioProcessor::registerPresets()
{
    const auto presets = getPresets();
    // Read, merged and written back as one step among all instances: none loses another's tags.
    const AppFolderLock folder;
    const juce::ScopedLock sl (dataLock);

    if (databaseFile().existsAsFile())
    {
        // Anything but a JSON array (a damaged or hand-edited file) counts as an empty database.
        presetDB = readDatabaseFile();

        if (presets.isEmpty())
            return;

        if (presets.size() != presetDB.size())
        {
            for (const auto& path : presets)
            {
                const auto name = juce::File (path).getFileNameWithoutExtension();
                if (findPresetDbEntry (presetDB, name) == nullptr)
                    presetDB.append (makePresetDbEntry (name));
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
            presetDB.append (makePresetDbEntry (juce::File (path).getFileNameWithoutExtension()));
    }

    writeDatabaseFile (juce::JSON::toString (presetDB, false));
}

juce::StringArray ZorvaneV2AudioProcessor::getPresetTags (const juce::String& name) const
{
    const juce::ScopedLock sl (dataLock);
    auto& db = const_cast<juce::var&> (presetDB);
    if (auto* entry = findPresetDbEntry (db, name))
    {
        const auto text = (*entry)[1].toString();
        return text.isEmpty() ? juce::StringArray() : splitPresetTags (text);
    }
    return {};
}

void ZorvaneV2AudioProcessor::setPresetTags (juce::String target, juce::String tags, bool targetIsCategory,
                                             juce::String tagToRemove)
{
    const auto presets = getPresets();
    const AppFolderLock folder;
    const juce::ScopedLock sl (dataLock);

    // The file is what every instance shares: edits made meanwhile by another instance are the
    // base of this one (a missing or unreadable file leaves the database held here).
    if (databaseFile().existsAsFile())
        if (auto onDisk = readDatabaseFile(); onDisk.size() > 0 || presetDB.size() == 0)
            presetDB = onDisk;

    if (! targetIsCategory)
    {
        if (auto* entry = findPresetDbEntry (presetDB, target))
            editPresetTags (*entry, tags, tagToRemove);
    }
    else if (target.equalsIgnoreCase ("all"))
    {
        if (auto* entries = presetDB.getArray())
            for (auto& e : *entries)
                if (auto* pair = e.getArray(); pair != nullptr && pair->size() >= 2)
                    editPresetTags (*pair, tags, tagToRemove);
    }
    else
    {
        for (const auto& path : presets)
        {
            const juce::File file (path);
            if (! file.getParentDirectory().getFileName().equalsIgnoreCase (target))
                continue;
            if (auto* entry = findPresetDbEntry (presetDB, file.getFileNameWithoutExtension()))
                editPresetTags (*entry, tags, tagToRemove);
        }
    }

    writeDatabaseFile (juce::JSON::toString (presetDB, false));
}

juce::var ZorvaneV2AudioProcessor::getPresetDB() const
{
    const juce::ScopedLock sl (dataLock);
    return presetDB.clone();
}
