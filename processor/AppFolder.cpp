// The application folder and its configuration files.
#include "processor/AppFolder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    // An unset variable and one of only spaces both give an empty string, so either one falls
    // back.
    return juce::SystemStats::getEnvironmentVariable (name, {}).trim();
}
} // namespace

juce::String getAppFolderPath()
{
    // QUENRITH_APP_DIR names the folder itself (tests and portable set-ups use it).
    juce::String path = environmentPath ("QUENRITH_APP_DIR");
    if (path.isNotEmpty())
    {
        // The trailing '/' lets callers append file names directly.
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
        // For example, XDG_DATA_HOME=/data gives "/data/" followed by the fixed subfolder path;
        // when it is unset, the home folder's .local/share is used.
        path = root + "FernwickAudio/Quenrith/";
    }

    // This runs on every call, including calls through getAppFolder and getAppFile; a failure is
    // not reported, and the path is returned anyway.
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

//==============================================================================
AppFolderLock::AppFolderLock()
{
    const auto path = getAppFolderPath() + ".lock";
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    fd = ::open (path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Without a lock file (a read-only folder) nothing can be written there anyway.
    if (fd >= 0)
        while (::flock (fd, LOCK_EX) != 0 && errno == EINTR)
        {
        }
}

AppFolderLock::~AppFolderLock()
{
    if (fd >= 0)
        ::close (fd); // releases the lock
}

bool replaceFileAtomically (const juce::File& file, const void* bytes, size_t numBytes)
{
    // A name no other writer uses at the same time: process, then a counter within it.
    static std::atomic<unsigned> counter { 0 };
    // For example, "config.zv" written by process 4321 on its third call goes to
    // ".config.zv.tmp-4321-2". It sits in the same folder, so the rename stays within one file
    // system.
    const auto temporary = file.getSiblingFile ("." + file.getFileName() + ".tmp-" + juce::String ((int) ::getpid())
                                                + "-" + juce::String (counter.fetch_add (1)));
    const int fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    bool ok = true;
    const auto* p = static_cast<const char*> (bytes);
    size_t left = numBytes;
    while (ok && left > 0)
    {
        const auto n = ::write (fd, p, left);
        // An interruption by a signal retries the write; a zero or failed write ends the loop with
        // ok false.
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
        {
            p += n;
            left -= (size_t) n;
        }
    }
    // fsync and close run even after a failed write, so the descriptor is always closed, and the
    // data reaches the disk before the rename makes it visible.
    ok = ::fsync (fd) == 0 && ok;
    ok = ::close (fd) == 0 && ok;
    ok = ok && ::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
        ::unlink (temporary.getFullPathName().toRawUTF8());
    return ok;
}

bool replaceFileAtomically (const juce::File& file, const juce::String& text, const char* lineEnd)
{
    // CRLF becomes LF first so that it is not doubled: "a\r\nb\n" with "\r\n" gives "a\r\nb\r\n".
    const auto converted = text.replace ("\r\n", "\n").replace ("\n", lineEnd);
    return replaceFileAtomically (file, converted.toRawUTF8(), converted.getNumBytesAsUTF8());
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
            // The key may appear anywhere in a line. The search is case-sensitive but the removal
            // ignores case, so "x DATA_DIR=/d" yields "x /d".
            if (! line.contains (kDataDirKey))
                continue;
            found = line.replace (kDataDirKey, "", true);
            any = true;
            if (! lastLineWins)
                break;
        }

        // A key line with nothing after the key returns an empty path rather than the default.
        if (any)
            return found;
    }

    return folder + "data/";
}

bool writeDataDirPointer (const juce::String& path)
{
    // The text holds no line feed, so no line end is written.
    return replaceFileAtomically (getAppFile (kDataPointerFile), juce::String (kDataDirKey) + path);
}

int readThemeIndex()
{
    const auto config = getAppFile (kConfigFile);
    if (! config.existsAsFile())
        return 0;

    const auto tokens = juce::StringArray::fromTokens (config.loadFileAsString(), "=", "");
    // The token before '=' is not checked. A missing value, or one followed by other characters
    // such as a line break, gives -1 from indexOf.
    return themeValues().indexOf (tokens[1]);
}

int readOptionsThemeIndex()
{
    const auto config = getAppFile (kConfigFile);
    if (! config.existsAsFile() && ! replaceFileAtomically (config, juce::String ("THEME=WHITE")))
        return -1;

    juce::StringArray lines;
    config.readLines (lines);
    const auto tokens = juce::StringArray::fromTokens (lines[0], "=", "");
    // An empty file gives an empty first line and so -1, while "THEME=" with no value gives 1.
    if (tokens[0] != "THEME")
        return -1;
    return tokens[1].equalsIgnoreCase ("WHITE") ? 0 : 1;
}

juce::String writeTheme (int index)
{
    // Out-of-range indexes are clamped, so -3 writes "WHITE" and 7 writes "DARK"; the value is
    // returned even when the write fails.
    const juce::String value = themeValues()[juce::jlimit (0, 1, index)];
    replaceFileAtomically (getAppFile (kConfigFile), "THEME=" + value);
    return value;
}
} // namespace quenrith
