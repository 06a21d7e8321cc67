// "preset.zv", the data-directory listing read when it cannot be rewritten.
#include "FuzzTarget.h"
#include "processor/DataListing.h"

QUENRITH_FUZZ_TARGET (listing)
{
    juce::MemoryInputStream in (data, size, false);
    auto list = quenrith::readListing (in);
    quenrith::DataListComparer comparer;
    list.sort (comparer, false);
    for (const auto& entry : list)
        (void) quenrith::listingRecord (entry);
}
