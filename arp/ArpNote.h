#pragma once

// Records shared by the arpeggiator engine, its files and its editors.

// One pattern step or one clip event, as the engine plays it.
struct arp_note
{
    int note = 0;              // MIDI note (pattern: recomputed while the step plays)
    bool playing = false;      // pattern: a note-on was sent and not yet ended; clip: the event is a note-on
    float velocity = 0.0f;     // 0..1
    int position = 0;          // clip: event time in ticks from the clip start
    int ticksPerQuarter = 0;   // clip: the clip's resolution
    int octave = 0;            // pattern: octave offset
    int semitone = 0;          // pattern: semitone offset
    bool stepOn = false;       // pattern: the step plays a note
    float gate = 0.0f;         // pattern: note length as a fraction of the step
};

// One event of the note viewer and of a pattern file's clip section.
struct ArpNote
{
    int note = 0;              // MIDI note; for other events their first data byte
    bool noteOn = false;       // false for note-offs and every other event
    float velocity = 0.0f;     // 0..1
    int position = 0;          // ticks from the clip start
    int ticksPerQuarter = 0;   // the clip's resolution

    bool operator== (const ArpNote& o) const noexcept
    {
        return note == o.note && noteOn == o.noteOn && velocity == o.velocity
               && position == o.position && ticksPerQuarter == o.ticksPerQuarter;
    }
};
