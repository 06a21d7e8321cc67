// Standard MIDI File import as an arpeggiator clip, then the export of what was read.
#include "FuzzSupport.h"
#include "arp/ArpFiles.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryInputStream in (data, size, false);
    const auto clip = quenrith::readMidiClip (in);
    (void) quenrith::clipToMidiData (clip);
    (void) quenrith::ConvertNotes (clip);
    return 0;
}
