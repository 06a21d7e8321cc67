// Standard MIDI File import as an arpeggiator clip, then the export of what was read.
#include "FuzzTarget.h"
#include "arp/ArpFiles.h"

QUENRITH_FUZZ_TARGET (midi_clip)
{
    juce::MemoryInputStream in (data, size, false);
    const auto clip = quenrith::readMidiClip (in);
    (void) quenrith::clipToMidiData (clip);
    (void) quenrith::ConvertNotes (clip);
}
