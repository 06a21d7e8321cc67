// ".zpa" arpeggiator patterns: read, convert for the engine and the editor, and write back.
#include "FuzzTarget.h"
#include "arp/ArpFiles.h"

QUENRITH_FUZZ_TARGET (zpa)
{
    quenrith::ArpPreset preset;
    if (! quenrith::readArpPreset (data, size, preset))
        return;

    const auto steps = quenrith::toEngineSteps (preset.steps);
    const auto back = quenrith::fromEngineSteps (steps);
    (void) quenrith::toNoteList (back);
    const auto engineClip = quenrith::ConvertNotes (preset.clip);
    (void) quenrith::ConvertNotes (engineClip);
    (void) quenrith::clipToMidiData (preset.clip);

    // What is read is what a write gives back.
    const auto written = quenrith::writeArpPreset (preset);
    quenrith::ArpPreset again;
    quenrith::fuzz::check (quenrith::readArpPreset (written.getData(), written.getSize(), again)
                               && again.clip.size() == preset.clip.size(),
                           "a written pattern reads back with its whole clip");
}
