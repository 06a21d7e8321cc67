#pragma once

#include <juce_core/juce_core.h>

// One browser entry: a data file of the current kind.
struct bfData
{
    juce::String name;      // file name without extension
    juce::String path;      // full path
    juce::String category;  // name of the folder that holds the file
    juce::StringArray tags; // preset tags (preset mode only)
};

// One wave-menu entry.
struct menuData
{
    int id = 0;
    juce::String name;     // file name without extension, or "CUSTOM WAVETABLE"
    juce::String path;     // full path ("" for the custom wavetable)
    juce::String category; // name of the folder that holds the file
};
