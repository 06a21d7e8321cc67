#pragma once

#include <juce_core/juce_core.h>

// Finding the factory data directory of an installed or built Quenrith, so that a first start
// has the factory sounds without the user choosing a folder.
namespace quenrith
{
// Where a factory data directory may be, in search order:
//  1. below the install prefix of the running plug-in or program, found from its own file
//     (PREFIX/bin/quenrith, PREFIX/lib/lv2/Quenrith.lv2/..., PREFIX/lib/vst3/Quenrith.vst3/...),
//     so that a moved or DESTDIR-staged install finds its own data;
//  2. $XDG_DATA_HOME (or ~/.local/share) + "/quenrith/data", the per-user install;
//  3. the install prefix this build was configured with + "/share/quenrith/data";
//  4. each folder of $XDG_DATA_DIRS (or /usr/local/share:/usr/share) + "/quenrith/data";
//  5. the data directory of the build tree the program was built in.
juce::Array<juce::File> factoryDataCandidates();

// Where the factory data usually is: the first candidate that holds it, else where this build
// installs it.
juce::File usualFactoryDataDir();

// A file of the factory data ("manual.html"), from the first candidate that has it; none when no
// candidate has it or the search is switched off (below).
juce::File findFactoryDataFile (const juce::String& relativePath);

// A factory data directory holds the initial sound at "presets/init.zv2".
bool isFactoryDataDir (const juce::File& dir);

// Without a "data.zv" (or with one that this search wrote and whose directory has since gone),
// points "data.zv" at the first factory data directory found and returns it; otherwise, or when
// none is found, changes nothing and returns an empty File. A pointer the user chose is never
// replaced. Setting QUENRITH_NO_DATA_SEARCH (to anything but "" or "0") switches the search off:
// the tests use it to get a synth without any data directory.
juce::File adoptFactoryDataDir();
} // namespace quenrith
