// Every input that ever made a fuzz target fail, replayed through that target on every run: the
// files under fuzz/regressions/<target>/. A failed check of a target aborts the test; the last
// "replaying" line names the input.
#include <gtest/gtest.h>

#include "FuzzTarget.h"

#include <juce_core/juce_core.h>
#include <algorithm>
#include <cstdio>

TEST (FuzzRegressions, EveryInputReplaysThroughItsTarget)
{
    const juce::File root (QUENRITH_FUZZ_REGRESSIONS_DIR);
    ASSERT_TRUE (root.isDirectory()) << root.getFullPathName();
    const auto& targets = quenrith::fuzz::targets();

    int replayed = 0;
    for (const auto& folder : root.findChildFiles (juce::File::findDirectories, false))
    {
        const auto name = folder.getFileName();
        const auto target = std::find_if (targets.begin(), targets.end(),
                                          [&] (const quenrith::fuzz::Target& t) { return name == t.name; });
        ASSERT_NE (target, targets.end()) << "fuzz/regressions/" << name << " names no fuzz target";

        auto files = folder.findChildFiles (juce::File::findFiles, false);
        files.sort();
        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
            std::fprintf (stderr, "replaying %s/%s\n", name.toRawUTF8(), file.getFileName().toRawUTF8());
            target->run (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
            ++replayed;
        }
    }
    EXPECT_GT (replayed, 0);
}
