// quenrith-make-factory DIR: writes the whole factory data directory into DIR.
// Files it writes are replaced; anything else in DIR (the user's own presets) is left alone.
#include "tools/factory/Factory.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quenrith-make-factory OUTPUT_DIR\n");
        return 2;
    }

    // The generator's processor must not read or write the user's application folder, nor start
    // from the factory data of an earlier run: its sounds are built from the parameter defaults.
    ::setenv ("QUENRITH_NO_DATA_SEARCH", "1", 1);
    const auto appDir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("quenrith-factory-" + juce::String (juce::Time::currentTimeMillis()));
    ::setenv ("QUENRITH_APP_DIR", appDir.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto dataDir = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    if (! dataDir.createDirectory())
    {
        std::fprintf (stderr, "quenrith-make-factory: cannot create %s\n", dataDir.getFullPathName().toRawUTF8());
        return 1;
    }

    using namespace quenrith::factory;
    const int waves = writeWaves (dataDir);
    const int instruments = writeInstruments (dataDir);
    const int clipsAndPatterns = writeClipsAndPatterns (dataDir);
    const int presets = writePresets (dataDir);
    const bool chain = writeDefaultEffectChain (dataDir);
    appDir.deleteRecursively();

    std::printf ("factory data in %s: %d waves, %d instruments, %d clips and patterns, %d presets, effect chain %s\n",
                 dataDir.getFullPathName().toRawUTF8(), waves, instruments, clipsAndPatterns, presets, chain ? "ok" : "FAILED");
    const bool complete = waves == (int) makeWaves().size() && instruments == 2
                          && clipsAndPatterns == (int) (makeClips().size() + makePatterns().size()) && chain && presets > 0;
    return complete ? 0 : 1;
}
