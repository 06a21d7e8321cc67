#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// JUCE's message manager exists for the whole run, on the test thread. Processors start without
// the search for a factory data directory (a fresh application folder would otherwise point itself
// at the build's data), unless the caller's environment says otherwise; the tests of the search
// switch it on themselves.
int main (int argc, char** argv)
{
    ::setenv ("QUENRITH_NO_DATA_SEARCH", "1", 0);
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
