#pragma once

#include <juce_core/juce_core.h>

namespace quenrith
{
// One entry per file below the data directory: [full path, name without extension, folder name].
using DataList = juce::Array<juce::var>;

// Sort order of the data list: file names without extension, natural order ignoring case
// (runs of digits compare by value, so "wave2" comes before "wave10").
struct DataListComparer
{
    static int compareElements (const juce::var& first, const juce::var& second)
    {
        const auto a = juce::File (first[0].toString()).getFileNameWithoutExtension();
        const auto b = juce::File (second[0].toString()).getFileNameWithoutExtension();
        return a.compareNatural (b, false);
    }
};

inline juce::var makeDataListEntry (const juce::File& file)
{
    juce::Array<juce::var> entry;
    entry.add (file.getFullPathName());
    entry.add (file.getFileNameWithoutExtension());
    entry.add (file.getParentDirectory().getFileName());
    return juce::var (entry);
}
} // namespace quenrith
