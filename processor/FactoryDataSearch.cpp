// The search for the factory data directory on a first start.
#include "processor/FactoryDataSearch.h"
#include "processor/AppFolder.h"

#include <dlfcn.h>

#ifndef QUENRITH_INSTALLED_DATA_DIR
 #define QUENRITH_INSTALLED_DATA_DIR ""
#endif
#ifndef QUENRITH_BUILD_DATA_DIR
 #define QUENRITH_BUILD_DATA_DIR ""
#endif

namespace quenrith
{
namespace
{
// In the application folder beside "data.zv": the path this search last wrote there. Only a
// pointer equal to it may be replaced when its directory goes (a removed build tree or package).
constexpr const char* kSearchedPointerFile = "datasearch.zv";
constexpr const char* kDataBelowShare = "quenrith/data";
// Folders between an install prefix and the deepest of our binaries
// (PREFIX/lib/vst3/Quenrith.vst3/Contents/x86_64-linux/Quenrith.so).
constexpr int kMaxLevelsBelowPrefix = 5;

juce::String environment (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {}).trim();
}

juce::File absoluteFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// The file of the code running now: the plug-in's shared object inside a host, else the program.
juce::Array<juce::File> runningModuleFiles()
{
    juce::Array<juce::File> files;
    Dl_info info {};
    if (dladdr (reinterpret_cast<const void*> (&runningModuleFiles), &info) != 0 && info.dli_fname != nullptr)
        files.add (absoluteFile (juce::String::fromUTF8 (info.dli_fname)));
    // For a program started through PATH dladdr may only know its bare name.
    files.add (juce::File ("/proc/self/exe").getLinkedTarget());
    return files;
}

bool isDataSearchSwitchedOff()
{
    const auto value = environment ("QUENRITH_NO_DATA_SEARCH");
    if (value.isNotEmpty() && value != "0")
        return true;
    // JUCE's LV2 helper makes an instance while the plug-in is built, to write the bundle's
    // description: no first start, and no reason to write into the builder's application folder.
    return juce::File ("/proc/self/exe").getLinkedTarget().getFileName() == "juce_lv2_helper";
}

void addCandidate (juce::Array<juce::File>& list, const juce::File& dir)
{
    if (dir != juce::File() && ! list.contains (dir))
        list.add (dir);
}
} // namespace

juce::Array<juce::File> factoryDataCandidates()
{
    juce::Array<juce::File> list;

    for (const auto& module : runningModuleFiles())
    {
        if (module == juce::File())
            continue;
        auto dir = module.getParentDirectory();
        for (int level = 0; level < kMaxLevelsBelowPrefix && dir.getParentDirectory() != dir; ++level)
        {
            dir = dir.getParentDirectory();
            if (const auto data = dir.getChildFile ("share").getChildFile (kDataBelowShare); isFactoryDataDir (data))
            {
                addCandidate (list, data);
                break;
            }
        }
    }

    auto dataHome = absoluteFile (environment ("XDG_DATA_HOME"));
    if (dataHome == juce::File())
        dataHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    addCandidate (list, dataHome.getChildFile (kDataBelowShare));

    addCandidate (list, absoluteFile (QUENRITH_INSTALLED_DATA_DIR));

    auto dataDirs = environment ("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";
    for (const auto& dir : juce::StringArray::fromTokens (dataDirs, ":", ""))
        if (const auto share = absoluteFile (dir); share != juce::File())
            addCandidate (list, share.getChildFile (kDataBelowShare));

    addCandidate (list, absoluteFile (QUENRITH_BUILD_DATA_DIR));
    return list;
}

juce::File usualFactoryDataDir()
{
    for (const auto& dir : factoryDataCandidates())
        if (isFactoryDataDir (dir))
            return dir;
    return absoluteFile (QUENRITH_INSTALLED_DATA_DIR);
}

juce::File findFactoryDataFile (const juce::String& relativePath)
{
    if (isDataSearchSwitchedOff())
        return {};
    for (const auto& dir : factoryDataCandidates())
        if (const auto file = dir.getChildFile (relativePath); file.existsAsFile())
            return file;
    return {};
}

bool isFactoryDataDir (const juce::File& dir)
{
    return dir.getChildFile ("presets").getChildFile ("init.zv2").existsAsFile();
}

juce::File adoptFactoryDataDir()
{
    if (isDataSearchSwitchedOff())
        return {};

    // Read and written as one step among all instances and processes (AppFolder.h).
    const AppFolderLock folder;
    const auto marker = getAppFile (kSearchedPointerFile);
    if (getAppFile (kDataPointerFile).exists())
    {
        const auto current = readDataDirPointer (false);
        const bool searchWroteIt = marker.existsAsFile() && marker.loadFileAsString() == current;
        if (! searchWroteIt || absoluteFile (current).isDirectory())
            return {};
    }

    for (const auto& dir : factoryDataCandidates())
    {
        if (! isFactoryDataDir (dir))
            continue;
        const auto path = dir.getFullPathName();
        if (! writeDataDirPointer (path))
            return {};
        replaceFileAtomically (marker, path, "\n");
        return dir;
    }
    return {};
}
} // namespace quenrith
