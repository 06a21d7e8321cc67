// "preset.zv", the data-directory listing read when it cannot be rewritten.
#include "FuzzSupport.h"
#include "processor/DataListing.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    auto list = quenrith::readListing (in);
    quenrith::DataListComparer comparer;
    list.sort (comparer, false);
    for (const auto& entry : list)
        (void) quenrith::listingRecord (entry);
    return 0;
}
