/*
 * Gives each fuzz process a temporary folder named from USER and a random 64-bit hex value, made
 * on first call and deleted at exit. writeSeed stores seed bytes under a per-target subfolder, and
 * writeScratchFile overwrites one named file in the scratch folder.
 */
#include "FuzzFiles.h"

#include <cstdlib>

namespace quenrith::fuzz
{
juce::File scratchFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("quenrith-fuzz-" + juce::String (juce::SystemStats::getEnvironmentVariable ("USER", "u"))
                                    + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        f.createDirectory();
        if (juce::SystemStats::getEnvironmentVariable ("QUENRITH_APP_DIR", {}).isEmpty())
            ::setenv ("QUENRITH_APP_DIR", f.getChildFile ("app").getFullPathName().toRawUTF8(), 1);
        // atexit takes only a captureless function, so the path reaches it through this static.
        static juce::File toRemove;
        toRemove = f;
        std::atexit ([] { toRemove.deleteRecursively(); });
        return f;
    }();
    return folder;
}

void writeSeed (const juce::File& root, const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto dir = root.getChildFile (target);
    dir.createDirectory();
    dir.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
}

juce::File writeScratchFile (const juce::String& name, const uint8_t* data, size_t size)
{
    auto file = scratchFolder().getChildFile (name);
    juce::FileOutputStream out (file);
    if (out.openedOk())
    {
        // FileOutputStream appends to an existing file, so rewinding and truncating make each call
        // replace the old contents.
        out.setPosition (0);
        out.truncate();
        out.write (data, size);
        out.flush();
    }
    return file;
}
} // namespace quenrith::fuzz
