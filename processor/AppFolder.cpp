// The application folder and its configuration files.
#include "processor/AppFolder.h"

namespace quenrith
{
namespace
{
const juce::StringArray& themeValues()
{
    static const juce::StringArray values { "WHITE", "DARK" };
    return values;
}

juce::String environmentPath (const char* name)
{
    return juce::SystemStats::getEnvironmentVariable (name, {}).trim();
}
} // namespace

juce::String getAppFolderPath()
{
    // QUENRITH_APP_DIR names the folder itself (tests and portable set-ups use it).
    juce::String path = environmentPath ("QUENRITH_APP_DIR");
    if (path.isNotEmpty())
    {
        if (! path.endsWithChar ('/'))
            path << '/';
    }
    else
    {
        juce::String root = environmentPath ("XDG_DATA_HOME");
        if (root.isEmpty())
            root = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + "/.local/share";
        if (! root.endsWithChar ('/'))
            root << '/';
        path = root + "FernwickAudio/Quenrith/";
    }

    juce::File (path).createDirectory(); // a no-op when it exists
    return path;
}

juce::File getAppFolder()
{
    return juce::File (getAppFolderPath());
}

juce::File getAppFile (const juce::String& fileName)
{
    return juce::File (getAppFolderPath() + fileName);
}

juce::String readDataDirPointer (bool lastLineWins)
{
    const auto folder = getAppFolderPath();
    const juce::File pointer (folder + kDataPointerFile);

    if (pointer.existsAsFile())
    {
        juce::StringArray lines;
        pointer.readLines (lines);

        juce::String found;
        bool any = false;
        for (const auto& line : lines)
        {
            if (! line.contains (kDataDirKey))
                continue;
            found = line.replace (kDataDirKey, "", true);
            any = true;
            if (! lastLineWins)
                break;
        }

        if (any)
            return found;
    }

    return folder + "data/";
}

bool writeDataDirPointer (const juce::String& path)
{
    const auto pointer = getAppFile (kDataPointerFile);
    pointer.deleteFile();
    if (! pointer.create().wasOk())
        return false;
    return pointer.replaceWithText (juce::String (kDataDirKey) + path, false, false, "\r\n");
}

int readThemeIndex()
{
    const auto config = getAppFile (kConfigFile);
    if (! config.existsAsFile())
        return 0;

    const auto tokens = juce::StringArray::fromTokens (config.loadFileAsString(), "=", "");
    return themeValues().indexOf (tokens[1]);
}

int readOptionsThemeIndex()
{
    const auto config = getAppFile (kConfigFile);
    if (! config.existsAsFile() && ! config.replaceWithText ("THEME=WHITE", false, false, "\r\n"))
        return -1;

    juce::StringArray lines;
    config.readLines (lines);
    const auto tokens = juce::StringArray::fromTokens (lines[0], "=", "");
    if (tokens[0] != "THEME")
        return -1;
    return tokens[1].equalsIgnoreCase ("WHITE") ? 0 : 1;
}

juce::String writeTheme (int index)
{
    const juce::String value = themeValues()[juce::jlimit (0, 1, index)];
    const auto config = getAppFile (kConfigFile);
    if (config.deleteFile())
        config.replaceWithText ("THEME=" + value, false, false, "\r\n");
    return value;
}
} // namespace quenrith
