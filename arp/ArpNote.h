#pragma once

// One arpeggiator record: a pattern step (octave, semitone, velocity, gate, stepOn) or a MIDI
// clip event (note, playing = note-on flag, velocity, position, ticksPerQuarter).
struct arp_note
{
    int note = 0;
    bool playing = false;
    float velocity = 0.0f;   // 0..1
    int position = 0;        // ticks from the clip start
    int ticksPerQuarter = 0;
    int octave = 0;
    int semitone = 0;
    bool stepOn = false;
    float gate = 0.0f;       // fraction of the step
};
