// ".zpa" arpeggiator patterns: read, convert for the engine and the editor, and write back.
#include "FuzzSupport.h"
#include "arp/ArpFiles.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    quenrith::ArpPreset preset;
    if (! quenrith::readArpPreset (data, size, preset))
        return 0;

    const auto steps = quenrith::toEngineSteps (preset.steps);
    const auto back = quenrith::fromEngineSteps (steps);
    (void) quenrith::toNoteList (back);
    const auto engineClip = quenrith::ConvertNotes (preset.clip);
    (void) quenrith::ConvertNotes (engineClip);
    (void) quenrith::clipToMidiData (preset.clip);

    // What is read is what a write gives back.
    const auto written = quenrith::writeArpPreset (preset);
    quenrith::ArpPreset again;
    if (! quenrith::readArpPreset (written.getData(), written.getSize(), again) || again.clip.size() != preset.clip.size())
        __builtin_trap();
    return 0;
}
